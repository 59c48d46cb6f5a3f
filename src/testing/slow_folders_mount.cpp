#include "testing/slow_folders_mount.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "testing/child_process.h"

namespace testing_support {
namespace {

// Only guards against a hang.
constexpr auto kMountDeadline = std::chrono::seconds(20);

// The mount answers when its folder lies on another device than its parent.
bool Mounted(const std::string& path) {
  struct stat inside {
  }, parent{};
  return stat((path + "/slow").c_str(), &inside) == 0 &&
         stat((path + "/..").c_str(), &parent) == 0 && inside.st_dev != parent.st_dev;
}

void AddShape(std::vector<std::string>& argv, const char* folder, const FolderShape& shape) {
  argv.push_back(std::string(folder) + ".names=" + std::to_string(shape.names));
  argv.push_back(std::string(folder) + ".delay_ms=" + std::to_string(shape.delay_ms));
}

std::vector<std::string> Arguments(const std::string& exe, const std::string& path,
                                   const SlowFoldersShape& shape) {
  std::vector<std::string> argv = {exe, path};
  AddShape(argv, "slow", shape.slow);
  AddShape(argv, "statslow", shape.statslow);
  AddShape(argv, "stathang", shape.stathang);
  AddShape(argv, "deadmount", shape.deadmount);
  AddShape(argv, "eio", shape.eio);
  AddShape(argv, "untyped", shape.untyped);
  return argv;
}

SlowFoldersShape SlowOnly(int names, int delay_ms) {
  SlowFoldersShape shape;
  shape.slow = {names, delay_ms};
  return shape;
}

}  // namespace

SlowFoldersMount::SlowFoldersMount(int names, int delay_ms)
    : SlowFoldersMount(SlowOnly(names, delay_ms)) {}

SlowFoldersMount::SlowFoldersMount(const SlowFoldersShape& shape) : path_(place_.Folder("mount")) {
  const std::string exe = FILEDLG_SLOW_FOLDERS_EXE;
  if (exe.empty()) {
    unavailable_ = "built without libfuse3";
    return;
  }
  if (access("/dev/fuse", R_OK | W_OK) != 0) {
    unavailable_ = "no usable /dev/fuse";
    return;
  }
  ChildSpec spec;
  spec.argv = Arguments(exe, path_, shape);
  spec.errors = place_ / "fuse.log";
  // Its death unmounts the folder: a test killed on a timeout leaves none.
  spec.ends_with_caller = true;
  try {
    pid_ = StartChild(spec);
  } catch (const std::runtime_error& error) {
    unavailable_ = error.what();
    return;
  }
  const auto until = std::chrono::steady_clock::now() + kMountDeadline;
  while (!Mounted(path_)) {
    if (WaitChild(pid_, std::chrono::milliseconds(20))) {
      pid_ = -1;
      unavailable_ = "the file system would not mount: " + ReadWholeFile(place_ / "fuse.log");
      return;
    }
    if (std::chrono::steady_clock::now() > until) {
      unavailable_ = "the file system did not answer in time";
      return;
    }
  }
}

SlowFoldersMount::~SlowFoldersMount() {
  if (pid_ > 0) {
    // Asked to end, it answers the reads that wait with an error and goes;
    // its mount goes with it.
    kill(pid_, SIGTERM);
    if (!WaitChild(pid_, std::chrono::seconds(10))) KillChild(pid_);
  }
  const auto until = std::chrono::steady_clock::now() + kMountDeadline;
  while (Mounted(path_) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Never leave the folder's removal to walk into a mount still there.
  if (Mounted(path_)) umount2(path_.c_str(), MNT_DETACH);
}

}  // namespace testing_support
