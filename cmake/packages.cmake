# The libraries the kit's code is built with, found in one place for the whole kit and for the
# converter built on its own (tbpconv/): libpng, giflib and CLI11 from Debian, or in a
# WebAssembly build the same built for it (web/deps.cmake); GoogleTest where the tests are
# built; SDL2 and X11 where the window host is. A library one folder alone may use (libjpeg,
# minizip, tinyxml2) is found in that folder, with the option that asks for it.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/../web/deps.cmake)
else()
  find_package(PNG REQUIRED)
  find_package(GIF REQUIRED)
  find_package(CLI11 REQUIRED)
  if(KIT_TESTS)
    find_package(GTest REQUIRED)
  endif()
endif()
if(KIT_WINDOW)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  find_package(X11 REQUIRED)
endif()
