#include "testing/disk_looks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "file_dialog/rules/path_checks.h"

namespace testing_support {
namespace {

std::mutex Lock;
std::vector<std::string> Looks;
bool Watching = false;

void Note(std::string_view call, const std::string& path) {
  const std::lock_guard<std::mutex> hold(Lock);
  Looks.push_back(std::string(call) + " " + path);
}

}  // namespace

DiskLooks::DiskLooks() {
  const std::lock_guard<std::mutex> hold(Lock);
  if (Watching) ADD_FAILURE() << "two DiskLooks at once";
  Watching = true;
  Looks.clear();
  file_dialog::WatchDiskLooks(Note);
}

DiskLooks::~DiskLooks() {
  file_dialog::WatchDiskLooks(nullptr);
  const std::lock_guard<std::mutex> hold(Lock);
  Watching = false;
  Looks.clear();
}

std::vector<std::string> DiskLooks::looks() const {
  const std::lock_guard<std::mutex> hold(Lock);
  return Looks;
}

std::size_t DiskLooks::Count(std::string_view call, std::string_view path) const {
  const std::lock_guard<std::mutex> hold(Lock);
  const std::string look = std::string(call) + " " + std::string(path);
  return static_cast<std::size_t>(std::count(Looks.begin(), Looks.end(), look));
}

std::vector<std::string> DiskLooks::Repeated() const {
  std::vector<std::string> sorted = looks();
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> repeated;
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i] == sorted[i - 1] && (repeated.empty() || repeated.back() != sorted[i])) {
      repeated.push_back(sorted[i]);
    }
  }
  return repeated;
}

::testing::AssertionResult EachLookOnce(const DiskLooks& looks,
                                        const std::vector<std::string>& paths) {
  std::string wrong;
  for (const std::string& path : paths) {
    const std::size_t count = looks.Count("stat", path);
    if (count != 1) wrong += "stat " + path + ": " + std::to_string(count) + " times\n";
  }
  for (const std::string& look : looks.Repeated()) wrong += look + ": more than once\n";
  if (wrong.empty()) return ::testing::AssertionSuccess();
  std::string all;
  for (const std::string& look : looks.looks()) all += "  " + look + "\n";
  return ::testing::AssertionFailure() << wrong << "looks:\n" << all;
}

}  // namespace testing_support
