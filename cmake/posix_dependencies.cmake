# Libraries the POSIX platform layer builds on.
find_package(PkgConfig REQUIRED)
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
target_link_libraries(filedlg_core PUBLIC PkgConfig::NCURSESW)

# GTK 3's headers for the desktop dialog's types; the library itself is
# loaded at run time, so the program runs where GTK is not installed. The
# target is for what links GTK: the tests' GTK module.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
target_include_directories(filedlg_core SYSTEM PRIVATE ${GTK3_INCLUDE_DIRS})
target_link_libraries(filedlg_core PUBLIC ${CMAKE_DL_LIBS})
