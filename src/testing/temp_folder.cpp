#include "testing/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace testing_support {

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& parent) {
  std::string pattern = (std::filesystem::path(parent) / "filedlg-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << strerror(errno);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::operator/(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

std::string TempFolder::File(std::string_view relative, std::string_view content) const {
  const std::filesystem::path path = *this / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

std::string TempFolder::Folder(std::string_view relative) const {
  const std::filesystem::path path = *this / relative;
  std::filesystem::create_directories(path);
  return path.string();
}

namespace {

// Room for the files with a tenth to spare: other runs share the folder.
bool HasRoomFor(const char* folder, std::uintmax_t files, std::uintmax_t bytes) {
  if (access(folder, W_OK | X_OK) != 0) return false;
  struct statvfs room {};
  if (statvfs(folder, &room) != 0) return false;
  const std::uintmax_t free_bytes = static_cast<std::uintmax_t>(room.f_bavail) * room.f_frsize;
  return room.f_favail >= files + files / 10 && free_bytes >= bytes + bytes / 10;
}

}  // namespace

std::string FastScratchParent(std::uintmax_t files, std::uintmax_t bytes) {
  if (HasRoomFor("/dev/shm", files, bytes)) return "/dev/shm";
  return std::filesystem::temp_directory_path().string();
}

}  // namespace testing_support
