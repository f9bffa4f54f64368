# The libraries of a WebAssembly build: zlib, libpng and giflib built by web/deps.sh from the
# desktop's own Debian sources, and CLI11's headers. Included instead of find_package.
set(KIT_WEB_DEPS ${CMAKE_BINARY_DIR}/deps)
if(NOT EXISTS ${KIT_WEB_DEPS}/lib/.built)
  message(STATUS "Building zlib, libpng and giflib for WebAssembly into ${KIT_WEB_DEPS}")
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/web/deps.sh ${KIT_WEB_DEPS}
    RESULT_VARIABLE _deps_result)
  if(NOT _deps_result EQUAL 0)
    message(FATAL_ERROR "web/deps.sh failed")
  endif()
endif()

foreach(_lib IN ITEMS z png gif)
  add_library(kit_web_${_lib} STATIC IMPORTED)
  set_target_properties(kit_web_${_lib} PROPERTIES
    IMPORTED_LOCATION ${KIT_WEB_DEPS}/lib/lib${_lib}.a
    INTERFACE_INCLUDE_DIRECTORIES ${KIT_WEB_DEPS}/include)
endforeach()
add_library(PNG::PNG INTERFACE IMPORTED)
target_link_libraries(PNG::PNG INTERFACE kit_web_png kit_web_z)
add_library(GIF::GIF INTERFACE IMPORTED)
target_link_libraries(GIF::GIF INTERFACE kit_web_gif)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${KIT_WEB_DEPS}/include)

# The data folder the programs are built to look in is a path of the page's own file system
# (and of none under node, where the programs find their data beside them or in the folder).
if(CMAKE_INSTALL_PREFIX MATCHES "emscripten")
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
endif()

# node runs the programs, tools and tests; emcmake's default adds a flag that node 20 refuses.
find_program(KIT_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KIT_NODE} CACHE FILEPATH "runs the WebAssembly programs" FORCE)

# Debian's emcc runs its JavaScript optimiser under node with Debian's acorn, which node finds
# only through NODE_PATH: every link gets it, whatever the environment of the build.
if(DEFINED ENV{NODE_PATH})
  set(KIT_NODE_PATH "$ENV{NODE_PATH}")
else()
  set(KIT_NODE_PATH /usr/share/nodejs)
endif()
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=${KIT_NODE_PATH}")

# The programs end by throwing from the host's verbs, and CLI11 reports by throwing. Bulk
# memory makes every copy of a screen or a buffer one memory.copy instead of a loop in C
# (every browser since 2020 and node have it).
add_compile_options(-fexceptions -mbulk-memory)
add_link_options(-fexceptions -mbulk-memory -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
# A size-optimised build optimises for speed the code that runs every frame (the targets that
# set KIT_WEB_HOT, web/CMakeLists.txt) and for size the rest. emcc compiles for size wherever
# -Os stands on the line, so the configuration's own -Os gives way to each target's level. The
# page is linked for the smallest size (Binaryen's -Oz), the programs under node for speed.
if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  foreach(_lang IN ITEMS C CXX)
    string(REPLACE "-Os" "" CMAKE_${_lang}_FLAGS_MINSIZEREL "${CMAKE_${_lang}_FLAGS_MINSIZEREL}")
  endforeach()
  add_compile_options("$<IF:$<BOOL:$<TARGET_PROPERTY:KIT_WEB_HOT>>,-O2,-Os>")
  add_link_options("$<IF:$<BOOL:$<TARGET_PROPERTY:KIT_WEB_PAGE>>,-Oz,-O2>")
endif()
# Every executable but the page runs under node on the real file system, as its desktop twin
# does; the page sets KIT_WEB_PAGE on itself.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -O2 -c ${CMAKE_SOURCE_DIR}/web/node_umask.cpp
  -o ${KIT_WEB_DEPS}/node_umask.o RESULT_VARIABLE _umask_result)
if(NOT _umask_result EQUAL 0)
  message(FATAL_ERROR "cannot compile web/node_umask.cpp")
endif()
# Each runs in a worker thread that the main thread hands the signals to (web/node_worker.js).
add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:KIT_WEB_PAGE>>>:-sNODERAWFS=1;-sSINGLE_FILE=1;${KIT_WEB_DEPS}/node_umask.o;--pre-js=${CMAKE_SOURCE_DIR}/web/node_worker.js>")
