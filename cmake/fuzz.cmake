# libFuzzer targets (src/**/*_fuzz.cpp), one executable each, over the product
# library built with coverage, AddressSanitizer and UndefinedBehaviorSanitizer.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "FILEDLG_FUZZ needs clang++ (libFuzzer)")
endif()

set(FILEDLG_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
target_compile_options(filedlg_core PRIVATE -fsanitize=fuzzer-no-link ${FILEDLG_FUZZ_SANITIZERS})
target_link_options(filedlg_core INTERFACE -fsanitize=address,undefined)

file(GLOB_RECURSE FILEDLG_FUZZ_SOURCES CONFIGURE_DEPENDS src/*_fuzz.cpp)
add_custom_target(fuzz_targets)
foreach(source ${FILEDLG_FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${FILEDLG_FUZZ_SANITIZERS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE filedlg_core)
  add_dependencies(fuzz_targets ${name})
endforeach()
