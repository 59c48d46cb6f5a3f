find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE FILEDLG_TEST_SOURCES CONFIGURE_DEPENDS src/*_test.cpp)
list(FILTER FILEDLG_TEST_SOURCES EXCLUDE REGEX "_${FILEDLG_OTHER_PLATFORM}_test\\.cpp$")

add_executable(filedlg_tests ${FILEDLG_TEST_SOURCES})
target_link_libraries(filedlg_tests PRIVATE filedlg_core GTest::gtest GTest::gtest_main)
target_compile_definitions(filedlg_tests PRIVATE FILEDLG_EXE="$<TARGET_FILE:filedlg>")
add_dependencies(filedlg_tests filedlg)
gtest_discover_tests(filedlg_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
