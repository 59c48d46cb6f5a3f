// A file system for the tests whose folders answer slowly or never:
//
//   slow/   `names` files slow<N>.bas, each read of the folder held `delay_ms`
//   stuck/  its reads never come back (until the file system is unmounted)
//   frozen/ even opening it never comes back, as on a mount whose server is
//           gone but whose names the kernel still knows
//   fast/   a few files, at once
//
//   filedlg_slow_folders MOUNTPOINT NAMES DELAY_MS
//
// Runs in the foreground until it is killed or unmounted; "ready" is
// written to standard output once the mount answers.
#define FUSE_USE_VERSION 31

#include <fuse.h>
#include <fuse_lowlevel.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

namespace {

int g_names = 0;
int g_delay_ms = 0;
const char* const kRootNames[] = {"slow", "stuck", "frozen", "fast"};
const char* const kFastNames[] = {"alpha.bas", "beta.bas", "notes.txt"};

enum class Folder { None, Root, Slow, Stuck, Frozen, Fast };

Folder FolderOf(std::string_view path) {
  if (path == "/") return Folder::Root;
  if (path == "/slow") return Folder::Slow;
  if (path == "/stuck") return Folder::Stuck;
  if (path == "/frozen") return Folder::Frozen;
  if (path == "/fast") return Folder::Fast;
  return Folder::None;
}

bool IsSlowName(std::string_view name) {
  if (name.size() < 9 || name.substr(0, 4) != "slow" || name.substr(name.size() - 4) != ".bas") {
    return false;
  }
  const std::string digits(name.substr(4, name.size() - 8));
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const long n = std::strtol(digits.c_str(), nullptr, 10);
  return n >= 1 && n <= g_names && std::to_string(n) == digits;
}

bool IsFile(std::string_view path) {
  if (path.rfind("/slow/", 0) == 0) return IsSlowName(path.substr(6));
  if (path.rfind("/fast/", 0) == 0) {
    for (const char* name : kFastNames) {
      if (path.substr(6) == name) return true;
    }
  }
  return false;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  if (FolderOf(path) != Folder::None) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
  }
  if (!IsFile(path)) return -ENOENT;
  st->st_mode = S_IFREG | 0644;
  st->st_nlink = 1;
  return 0;
}

// Until the file system is told to end: then the caller hears EIO.
int NeverAnswer() {
  fuse_session* session = fuse_get_session(fuse_get_context()->fuse);
  while (!fuse_session_exited(session)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -EIO;
}

int OpenDir(const char* path, fuse_file_info*) {
  const Folder folder = FolderOf(path);
  if (folder == Folder::None) return -ENOENT;
  return folder == Folder::Frozen ? NeverAnswer() : 0;
}

// Offsets are entry numbers plus one, so a read can go on where the last
// one stopped.
int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info*,
            fuse_readdir_flags) {
  const Folder folder = FolderOf(path);
  if (folder == Folder::None) return -ENOENT;
  if (folder == Folder::Stuck || folder == Folder::Frozen) return NeverAnswer();
  if (folder == Folder::Slow) std::this_thread::sleep_for(std::chrono::milliseconds(g_delay_ms));
  int count = 0;
  if (folder == Folder::Root) count = static_cast<int>(std::size(kRootNames));
  if (folder == Folder::Slow) count = g_names;
  if (folder == Folder::Fast) count = static_cast<int>(std::size(kFastNames));
  for (off_t i = offset; i < count; ++i) {
    std::string name;
    if (folder == Folder::Root) name = kRootNames[i];
    if (folder == Folder::Slow) name = "slow" + std::to_string(i + 1) + ".bas";
    if (folder == Folder::Fast) name = kFastNames[i];
    struct stat st {};
    st.st_mode = folder == Folder::Root ? S_IFDIR : S_IFREG;
    if (fill(buffer, name.c_str(), &st, i + 1, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  return 0;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 0;
  // Every read of a folder goes to us: no cached pages to hide the delay.
  config->kernel_cache = 0;
  std::printf("ready\n");
  std::fflush(stdout);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s MOUNTPOINT NAMES DELAY_MS\n", argv[0]);
    return 2;
  }
  g_names = std::atoi(argv[2]);
  g_delay_ms = std::atoi(argv[3]);
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.opendir = OpenDir;
  operations.readdir = ReadDir;
  operations.init = Init;
  // auto_unmount: the mount goes with the process, however it ends.
  char* fuse_argv[] = {argv[0],
                       const_cast<char*>("-f"),
                       const_cast<char*>("-o"),
                       const_cast<char*>("auto_unmount,max_threads=16"),
                       argv[1],
                       nullptr};
  return fuse_main(5, fuse_argv, &operations, nullptr);
}
