# Libraries the POSIX platform layer builds on.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
target_link_libraries(filedlg_core PUBLIC PkgConfig::NCURSESW)
