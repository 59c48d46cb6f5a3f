// The benchmarks' large folders: 1,000 to 3,000,000 files with names like
// people have, made once under $FILEDLG_BENCH_DIR (default /tmp/filedlg_bench).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace testing_support {

inline std::string BenchRoot() {
  const char* dir = std::getenv("FILEDLG_BENCH_DIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp/filedlg_bench";
}

// Names like people have: several stems, numbers, mixed case and extensions.
inline std::string BenchName(std::size_t i) {
  static const char* const kForms[] = {"prog%zu.bas",     "Report %zu.TXT", "IMG_%07zu.jpg",
                                       "data_%zu_v2.csv", "notes-%zu.txt",  "Chapter%zu.BAS"};
  unsigned long mixed = (i * 2654435761UL) % 1000003UL;
  char name[64];
  std::snprintf(name, sizeof name, kForms[mixed % 6], (mixed / 6) * 8 + i % 8);
  return std::to_string(i % 10) + name;
}

// Makes the folder once; a marker says it is complete.
inline std::string BenchFolder(std::size_t files) {
  std::string root = BenchRoot();
  std::string folder = root + "/" + std::to_string(files) + "/";
  std::string marker = folder + ".complete";
  if (access(marker.c_str(), F_OK) == 0) return folder;
  mkdir(root.c_str(), 0755);
  mkdir(folder.c_str(), 0755);
  std::fprintf(stderr, "making %zu files in %s...\n", files, folder.c_str());
  for (std::size_t i = 0; i < 20; ++i) mkdir((folder + "folder" + std::to_string(i)).c_str(), 0755);
  for (std::size_t i = 0; i < files; ++i) {
    int fd = open((folder + BenchName(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  std::ofstream{marker};
  return folder;
}

}  // namespace testing_support
