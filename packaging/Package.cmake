# The Debian package velmora, made by CPack from the project's own install rules: `cpack -G DEB` in
# the build folder. Included last, so that every install component of the project is known.
#
# CPack rather than a debian/ folder: the package's contents are exactly what `cmake --install`
# installs, whatever later install rules add, without a second list of files to keep in step, and
# the package builds from the build folder the tests already use.
#
# lintian (tests/package/LintianTest.sh) finds no error and no warning. Its remaining infos, left:
# hardening-no-bindnow and hardening-no-fortify-functions (the project builds with its own flags,
# not dpkg-buildflags), binary-has-unneeded-section .comment (CPack strips only debug sections).
include(GNUInstallDirs)
set(velmora_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/velmora)

# Files only the Debian package carries (component debian, left out of a plain `cmake --install`).
# Debian wants the changelog and the manual page compressed with gzip -9n (no name, no time stamp).
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(velmora_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${velmora_changelog_gz}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${CMAKE_BINARY_DIR}/packaging/changelog ${velmora_changelog_gz}
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(velmora_package_files ALL DEPENDS ${velmora_changelog_gz})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${velmora_changelog_gz}
  DESTINATION ${velmora_doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides RENAME velmora
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers <developers@velmora.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories in the package are 0755 whatever the umask of the machine that builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# One package of every install component there is, the Debian-only files included.
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://velmora.org/)
# The libraries come from dpkg-shlibdeps. Without a General MIDI soundfont every note is silent,
# which leaves nothing to train: a dependency, Debian's FluidR3 first, as the tests hear it. The
# dialog's Japanese labels need a CJK font; another one installed may serve instead. Qt SQL loads
# its SQLite driver as a plug-in, which dpkg-shlibdeps cannot see: without it a kept history would
# live in memory only. TimGM6mb mends the notes FluidR3 sounds wrong (docs/pitch-survey.md); without
# it the game plays them from a related instrument.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm | sf2-soundfont-gm | sf3-soundfont-gm, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, timgm6mb-soundfont")
# CPack puts the summary first and indents the long description itself (an empty line: " .").
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ear-training game for absolute pitch")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmora hides a question note, one of the thirteen notes from middle C to the
C above, and sounds it on a General MIDI instrument. The player listens,
presses keys on a one-octave keyboard picture to hear them, and asks for the
verdict: correct, higher or lower.

The question's and the keyboard's instruments are chosen separately from the
128 General MIDI programs, or at random for every question. The notes are
played by an embedded FluidSynth synthesizer. The user interface is in
Japanese or English, as the desktop's language asks.")
include(CPack)
