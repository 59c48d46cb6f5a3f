# The dialog model's speed on large folders (Google Benchmark); run on demand.
find_package(benchmark QUIET)
if(NOT benchmark_FOUND)
  message(STATUS "filedlg_bench: Google Benchmark not found (Debian: libbenchmark-dev); skipped")
  return()
endif()

file(GLOB_RECURSE FILEDLG_BENCH_SOURCES CONFIGURE_DEPENDS src/*_bench.cpp)
add_executable(filedlg_bench ${FILEDLG_BENCH_SOURCES})
target_link_libraries(filedlg_bench PRIVATE filedlg_core benchmark::benchmark)
