find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE FILEDLG_TEST_SOURCES CONFIGURE_DEPENDS src/*_test.cpp)
list(FILTER FILEDLG_TEST_SOURCES EXCLUDE REGEX "_${FILEDLG_OTHER_PLATFORM}_test\\.cpp$")

# Support shared by tests: fakes, the pseudo-terminal driver and the like.
file(GLOB_RECURSE FILEDLG_TEST_SUPPORT CONFIGURE_DEPENDS src/testing/*.cpp)

add_executable(filedlg_tests ${FILEDLG_TEST_SOURCES} ${FILEDLG_TEST_SUPPORT})
target_link_libraries(filedlg_tests PRIVATE filedlg_core GTest::gtest GTest::gtest_main)
target_compile_definitions(filedlg_tests PRIVATE FILEDLG_EXE="$<TARGET_FILE:filedlg>")
add_dependencies(filedlg_tests filedlg)
gtest_discover_tests(filedlg_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# Driving the program in a pseudo-terminal and reading its screen back.
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
target_link_libraries(filedlg_tests PRIVATE PkgConfig::VTERM util)
