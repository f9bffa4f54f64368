# The Debian package: what it holds beyond the programs and their data (manual pages, desktop
# entry, copyright, changelog) and how CPack lays it out. Included from the top CMakeLists.txt.
#   cmake --build BUILD && (cd BUILD && cpack)      # tintbench-kit_VERSION_ARCH.deb

set(KIT_PACKAGE_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(KIT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tintbench-kit)

# The changelog's newest entry names the version being packaged; cmake/version.cmake is the
# one home of that number, so the two must agree.
file(STRINGS ${KIT_PACKAGE_DIR}/changelog KIT_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT KIT_CHANGELOG_HEAD MATCHES "^tintbench-kit \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${KIT_CHANGELOG_HEAD}', "
    "not an entry for version ${PROJECT_VERSION}")
endif()

# The Debian copyright file: its own header, then the licence text of LICENSE (from its
# permission notice on), each line indented and blank lines as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE KIT_LICENSE)
string(FIND "${KIT_LICENSE}" "Permission is hereby granted" KIT_NOTICE_AT)
string(SUBSTRING "${KIT_LICENSE}" ${KIT_NOTICE_AT} -1 KIT_NOTICE)
string(STRIP "${KIT_NOTICE}" KIT_NOTICE)
string(REGEX REPLACE "\n\n" "\n.\n" KIT_NOTICE "${KIT_NOTICE}")
string(REGEX REPLACE "\n" "\n " KIT_NOTICE "${KIT_NOTICE}")
file(WRITE ${CMAKE_BINARY_DIR}/doc/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tintbench-kit
Upstream-Contact: tintbench kit developers <maintainers@tintbench-kit.invalid>

Files: *
Copyright: 2026 the tintbench kit developers
License: Expat
 ${KIT_NOTICE}
")

find_program(KIT_GZIP gzip REQUIRED)
find_program(KIT_HELP2MAN help2man)
# Dates in the manual pages come from the changelog, so that a build repeats to the byte.
file(STRINGS ${KIT_PACKAGE_DIR}/changelog KIT_CHANGELOG_TRAILER REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^.*>  " "" KIT_CHANGELOG_DATE "${KIT_CHANGELOG_TRAILER}")
execute_process(COMMAND date -d "${KIT_CHANGELOG_DATE}" +%s OUTPUT_VARIABLE KIT_SOURCE_DATE_EPOCH
  OUTPUT_STRIP_TRAILING_WHITESPACE)

set(KIT_DOC_FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${KIT_GZIP} -9n -c ${KIT_PACKAGE_DIR}/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${KIT_PACKAGE_DIR}/changelog
)

# A manual page for each program, from one source: its --help (where its options are declared)
# and packaging/man/NAME.h2m for what --help does not say.
set(KIT_MAN_PAGES)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
if(KIT_HELP2MAN)
  foreach(program tintbench driftwalk wavedrop tbpconv)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KIT_SOURCE_DATE_EPOCH}
        ${KIT_HELP2MAN} --no-info --include=${KIT_PACKAGE_DIR}/man/${program}.h2m
        --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${KIT_GZIP} -9nf ${page}
      DEPENDS ${program} ${KIT_PACKAGE_DIR}/man/${program}.h2m
      COMMENT "Making the manual page of ${program}"
      VERBATIM
    )
    list(APPEND KIT_MAN_PAGES ${page}.gz)
  endforeach()
else()
  message(WARNING "help2man not found: no manual pages (apt-get install help2man)")
endif()
add_custom_target(package_files ALL DEPENDS ${KIT_DOC_FILES} ${KIT_MAN_PAGES})

install(FILES ${KIT_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KIT_DOC_FILES} ${CMAKE_BINARY_DIR}/doc/copyright DESTINATION ${KIT_DOC_DIR})
install(FILES ${KIT_PACKAGE_DIR}/tintbench.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The palette types the desktop entry opens. Debian's shared-mime-info rebuilds its database
# by its own trigger on this folder, so the package needs no script of its own for it.
install(FILES ${KIT_PACKAGE_DIR}/tintbench-kit.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The package of an optimised build, as it ships: built, checked by lintian, unpacked and run.
if(KIT_TESTS AND KIT_HELP2MAN AND NOT KIT_SANITIZE AND NOT KIT_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_test(NAME package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package_test.sh ${CMAKE_BINARY_DIR}
    ${CMAKE_SOURCE_DIR})
  set_tests_properties(package PROPERTIES TIMEOUT 600)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tintbench-kit)
set(CPACK_PACKAGE_VENDOR "tintbench kit developers")
set(CPACK_PACKAGE_CONTACT "tintbench kit developers <maintainers@tintbench-kit.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VGA palette editor and palette demos for the 256-colour mode")
# The extended description; CPack puts the synopsis before it and a space before each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The tintbench kit brings back three small programs of the 256-colour VGA
mode, in a window on the desktop with sharp 4:3 scaling, exactly as they
behaved on a VGA:
 - tintbench, a palette editor driven by the mouse;
 - driftwalk, a random walk that leaves a trail in palette order;
 - wavedrop, a sine-wave band that scrolls down while the palette cycles.
.
tbpconv converts palettes between the kit's .tbp files and the formats of
other tools: JASC-PAL and RIFF .pal, GIMP .gpl, Adobe .act, Lospec .hex, raw
RGB and VGA tables, and PNG. A headless host runs every program from a
script, for tests and automation, and records what is shown as a GIF.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PRE_BUILD_SCRIPTS ${KIT_PACKAGE_DIR}/strip.cmake)
# The programs look for their data beside bin/ as well as where the build was configured to
# install it, so the package is laid out under /usr whatever the build's own prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
