find_package(GTest REQUIRED)
include(GoogleTest)

# Includes run one way between the folders of src/.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layout.includes
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/check_includes.py ${CMAKE_SOURCE_DIR}/src)
set_tests_properties(layout.includes PROPERTIES LABELS buildd)

file(GLOB_RECURSE FILEDLG_TEST_SOURCES CONFIGURE_DEPENDS src/*_test.cpp)
list(FILTER FILEDLG_TEST_SOURCES EXCLUDE REGEX "_${FILEDLG_OTHER_PLATFORM}_test\\.cpp$")

# Support shared by tests: fakes, the pseudo-terminal driver and the like.
file(GLOB_RECURSE FILEDLG_TEST_SUPPORT CONFIGURE_DEPENDS src/testing/*.cpp)
list(FILTER FILEDLG_TEST_SUPPORT EXCLUDE REGEX "_(main|test|gtkmodule)\\.cpp$")

add_executable(filedlg_tests ${FILEDLG_TEST_SOURCES} ${FILEDLG_TEST_SUPPORT})
target_link_libraries(filedlg_tests PRIVATE filedlg_core GTest::gtest GTest::gtest_main)
target_compile_definitions(filedlg_tests PRIVATE FILEDLG_EXE="$<TARGET_FILE:filedlg>"
  FILEDLG_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(filedlg_tests filedlg)
# The suites a build daemon can run too (label buildd, which the Debian
# package's dh_auto_test runs): no terminal, pseudo-terminal, display, Wine,
# FUSE, strace or made locale, and no program run in a child process.
set(FILEDLG_BUILDD_SUITES
  CommandMatchTest FoldCommandTest SessionTest FailingTransfersTest FailureMessageTest
  FailureReportTest CutFolderAndNameTest ScenarioTextTest StartupReportTest ChildReportTest
  ChosenNameTest GtkWordsTest DialogRequestTest AskedTest BrowserDetailsTest FolderHistoryTest
  HomeFolderTest LookInTest NameResolutionTest DetailsCacheTest EntryDetailsTest
  FolderListingTest FolderReadAheadTest FolderReadThreadTest FolderListingAppendTest
  FolderReaderTest LookUps MountTable HoldsIgnoringCaseTest NameNarrowingTest ForEachBlockTest
  EntryOrderTest LazyOrderTest SortFrontTest SortTiedTest NaturalOrderTest KeyedOrderTest
  SortOrderRulesTest SortOrderTest NamePatternFoundTest NamePatternTest StartPlaceTest
  CursesSupportTest LineSessionTest ConsoleStreamsTest WindowsErrorFromErrnoTest
  LexicalFullPathTest LineEndsTest LineReaderTest TerminalTextTest SplitWindowsCommandLineTest
  DesktopChoiceTest DialogRecordTest KeyBindings AwaitedModelTest PlacesModelTest
  ReadingModelTest TerminalModelTest LineEdit InlineRegion CountTextTest KindMarkTest
  PermissionsTextTest SizeTextTest UtcTime MessageLinesTest ColorsWantedTest EntryColorsTest
  ParseSgrTest FieldWindowTest ShownTextTest Utf8)
list(TRANSFORM FILEDLG_BUILDD_SUITES REPLACE "(.+)" "\\1.*:*/\\1.*"
  OUTPUT_VARIABLE FILEDLG_BUILDD_FILTER)
list(JOIN FILEDLG_BUILDD_FILTER ":" FILEDLG_BUILDD_FILTER)
gtest_discover_tests(filedlg_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "${FILEDLG_BUILDD_FILTER}"
  PROPERTIES TIMEOUT 120 LABELS buildd)
gtest_discover_tests(filedlg_tests DISCOVERY_TIMEOUT 60
  TEST_FILTER "-Wine*:*AtAMillion*:${FILEDLG_BUILDD_FILTER}" PROPERTIES TIMEOUT 120)
# Cases over a million files: making and removing them alone takes a while
# on a loaded machine, more under the sanitizers.
gtest_discover_tests(filedlg_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "*AtAMillion*"
  PROPERTIES TIMEOUT 1200)

# Loaded into the desktop dialog's GTK under test, to show its file
# chooser's state on the X window.
add_library(filedlg_chooser_state MODULE src/testing/chooser_state_gtkmodule.cpp)
target_link_libraries(filedlg_chooser_state PRIVATE PkgConfig::GTK3)
target_include_directories(filedlg_chooser_state PRIVATE src)
add_dependencies(filedlg_tests filedlg_chooser_state)
target_compile_definitions(filedlg_tests PRIVATE
  FILEDLG_CHOOSER_STATE_MODULE="$<TARGET_FILE:filedlg_chooser_state>")

# Driving the program in a pseudo-terminal and reading its screen back.
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
target_link_libraries(filedlg_tests PRIVATE PkgConfig::VTERM util)

# The Windows program under Wine on a virtual X display. One prefix and one
# Xvfb per ctest run (fixtures); the cases share the display, so one at a time.
# Only in the plain native build, so that the sanitize build does not repeat it.
set(FILEDLG_WINE_DIR "${CMAKE_BINARY_DIR}/wine")
set(FILEDLG_WIN32_EXE "${CMAKE_SOURCE_DIR}/build/win32/filedlg.exe" CACHE FILEPATH
  "The Windows program that the Wine suite runs (the win32 preset builds it)")
# The release zip that the win32 build makes beside the .exe.
get_filename_component(FILEDLG_WIN32_DIR "${FILEDLG_WIN32_EXE}" DIRECTORY)
target_compile_definitions(filedlg_tests PRIVATE
  FILEDLG_WIN32_EXE="${FILEDLG_WIN32_EXE}"
  FILEDLG_WIN32_ZIP="${FILEDLG_WIN32_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}-win32.zip"
  FILEDLG_CMAKE="${CMAKE_COMMAND}"
  FILEDLG_WINE_DIR="${FILEDLG_WINE_DIR}")
add_executable(filedlg_wine_fixture src/testing/wine_fixture_main.cpp src/testing/wine_place.cpp
  src/testing/child_process.cpp)
target_include_directories(filedlg_wine_fixture PRIVATE src)
if(NOT FILEDLG_SANITIZE)
  add_test(NAME wine.setup COMMAND filedlg_wine_fixture setup "${FILEDLG_WINE_DIR}")
  add_test(NAME wine.cleanup COMMAND filedlg_wine_fixture cleanup "${FILEDLG_WINE_DIR}")
  set_tests_properties(wine.setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 900
    RESOURCE_LOCK wine_display)
  set_tests_properties(wine.cleanup PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 300
    RESOURCE_LOCK wine_display)
  gtest_discover_tests(filedlg_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "Wine*"
    PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine_display TIMEOUT 300)
endif()

# A FUSE file system whose folders answer slowly or never, for the cases of a
# dialog that must stay awake while it reads. Without libfuse3 they skip.
pkg_check_modules(FUSE3 IMPORTED_TARGET fuse3)
if(FUSE3_FOUND)
  add_executable(filedlg_slow_folders src/testing/slow_folders_fuse_main.cpp)
  target_link_libraries(filedlg_slow_folders PRIVATE PkgConfig::FUSE3)
  add_dependencies(filedlg_tests filedlg_slow_folders)
  target_compile_definitions(filedlg_tests PRIVATE
    FILEDLG_SLOW_FOLDERS_EXE="$<TARGET_FILE:filedlg_slow_folders>")
  # The drawn dialog's times on slow look-ups, on a pseudo-terminal over that
  # file system; built and run on demand.
  add_executable(filedlg_disk_waits_bench EXCLUDE_FROM_ALL src/testing/disk_waits_bench_main.cpp
    ${FILEDLG_TEST_SUPPORT})
  target_link_libraries(filedlg_disk_waits_bench PRIVATE filedlg_core GTest::gtest
    PkgConfig::VTERM util)
  get_target_property(FILEDLG_TEST_DEFINITIONS filedlg_tests COMPILE_DEFINITIONS)
  target_compile_definitions(filedlg_disk_waits_bench PRIVATE ${FILEDLG_TEST_DEFINITIONS})
  add_dependencies(filedlg_disk_waits_bench filedlg filedlg_slow_folders)
else()
  message(STATUS "filedlg_slow_folders: libfuse3 not found (Debian: libfuse3-dev); its cases skip")
  target_compile_definitions(filedlg_tests PRIVATE FILEDLG_SLOW_FOLDERS_EXE="")
endif()

# run.sh from a copied and then moved checkout. Not in the sanitize build,
# whose tests would only repeat it.
if(NOT FILEDLG_SANITIZE)
  add_test(NAME run_sh.copied_and_moved_checkout
    COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/run_from_copy_test.sh" "${CMAKE_SOURCE_DIR}"
      "${CMAKE_BINARY_DIR}")
  set_tests_properties(run_sh.copied_and_moved_checkout PROPERTIES TIMEOUT 1800)
endif()

# cmake --install: the program, the man page and the documents, nothing of
# the tests.
add_test(NAME install.layout
  COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/install_test.sh" "${CMAKE_BINARY_DIR}"
    "${CMAKE_SOURCE_DIR}")

# Every relative link and #anchor of README.md and docs/ leads somewhere. Not
# in the sanitize build, whose tests would only repeat it. (Debian's python3
# comes with libgtk-3-dev, whose GLib tools are written in it.)
if(NOT FILEDLG_SANITIZE)
  add_test(NAME docs.links COMMAND python3 "${CMAKE_SOURCE_DIR}/scripts/check_links.py")
  set_tests_properties(docs.links PROPERTIES LABELS buildd)
endif()
