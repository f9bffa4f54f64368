# Each library is one folder of the source tree, and its files include one another's and other
# libraries' headers by their path from the top ("machine/vga.h"). A library exports an include
# folder of its own that holds only its folder (a link to it), not the top of the tree: a file
# finds another library's headers only if its library links that library. The folder each
# target holds is also written down (kit_write_folders), so that tests/build_graph.sh can hold
# CMake's target graph to the table of tests/layering.sh.

get_filename_component(KIT_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# kit_folder(TARGET FOLDER [HEADERS OTHER]): TARGET is a library (or program, or test) of
# FOLDER, a path from the top of the tree. It exports FOLDER's headers itself, or, with HEADERS,
# links the target of the same folder that exports them: a header-only one where others take
# the headers without the code (the machine's, the entry's), so that a folder's headers have
# one include folder.
function(kit_folder target folder)
  cmake_parse_arguments(FOLDER "" "HEADERS" "" ${ARGN})
  if(NOT IS_DIRECTORY ${KIT_SOURCE_ROOT}/${folder})
    message(FATAL_ERROR "kit_folder(${target} ${folder}): no folder ${folder} in the tree")
  endif()
  set_property(GLOBAL APPEND PROPERTY KIT_FOLDERS "${target} ${folder}")
  get_target_property(type ${target} TYPE)
  if(FOLDER_HEADERS)
    target_link_libraries(${target} PUBLIC ${FOLDER_HEADERS})
    return()
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${KIT_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# kit_write_folders(FILE): a line "TARGET FOLDER" for each target kit_folder was given.
function(kit_write_folders file)
  get_property(lines GLOBAL PROPERTY KIT_FOLDERS)
  list(JOIN lines "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()
