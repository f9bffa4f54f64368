# How every part of the kit is compiled, for the whole kit and for the converter built on its
# own (tbpconv/): the language, the warnings, the build's options, and the version the
# programs report. Included once, right after project().

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

option(KIT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KIT_TESTS "Build the tests" ON)
option(KIT_FUZZ "Build the libFuzzer targets (clang)" OFF)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(KIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Debian's hardening: position-independent executables, stack protector, checked string and
# memory functions, and a read-only table of relocations bound at start. The sanitizers and
# the fuzzers check more than these and do without them.
option(KIT_HARDEN "Build with Debian's hardening flags" ON)
if(KIT_HARDEN AND NOT KIT_SANITIZE AND NOT KIT_FUZZ AND NOT EMSCRIPTEN)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-D_FORTIFY_SOURCE=2)
  endif()
  add_link_options(-Wl,-z,relro,-z,now)
endif()

# Whole-program optimisation lets the screen layer's one-line operations inline into the
# programs' inner loops.
if(NOT KIT_SANITIZE AND NOT KIT_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT KIT_IPO OUTPUT KIT_IPO_ERROR)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ${KIT_IPO})
endif()

if(KIT_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# What a target that reports the version links: KIT_VERSION, as a string.
add_library(kit_version INTERFACE)
target_compile_definitions(kit_version INTERFACE KIT_VERSION="${KIT_VERSION}")

include(${CMAKE_CURRENT_LIST_DIR}/folders.cmake)
