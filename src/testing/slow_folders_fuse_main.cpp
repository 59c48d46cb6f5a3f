// A file system for the tests whose folders answer slowly, never, or only
// part way. NAMES and DELAY are each folder's own (FOLDER.names=N,
// FOLDER.delay_ms=N on the command line; 0 unless given):
//
//   slow/      NAMES files slow<N>.bas; each read of the folder waits DELAY
//   stuck/     its reads never come back (until the file system is unmounted)
//   frozen/    even opening it never comes back, as on a mount whose server
//              is gone but whose names the kernel still knows
//   fast/      a few files, at once
//   statslow/  NAMES files late<N>.bas, read at once; each look-up of one
//              (stat, lstat, access) waits DELAY
//   stathang/  NAMES files held<N>.bas, read at once; a look-up of any name
//              in it, there or not, never comes back
//   deadmount/ the folder gone/, whose look-up never comes back (a dead
//              mount point seen from its parent), and NAMES files near<N>.bas
//   eio/       NAMES files part<N>.bas, 500 a read, then the next read
//              fails with EIO
//   untyped/   NAMES folders dir<N> and NAMES files file<N>.bas, read
//              without their types (DT_UNKNOWN); each look-up waits DELAY
//
// A stat of a name is two calls here, each held DELAY: the kernel looks the
// name up, then asks for its attributes (neither is cached).
//
// The kernel takes the fresh look-ups and the reads of one folder one at a
// time here (it is not told that they may run in parallel): while a look-up
// hangs in stathang/ or deadmount/, a first look-up of any other name there,
// or a new read of the folder, waits behind it; and statslow/'s delays add
// up, one folder at a time.
//
// Making a folder waits as a look-up in its parent does (never in stuck/,
// frozen/ and stathang/), then fails: the file system is read-only.
//
//   filedlg_slow_folders MOUNTPOINT [FOLDER.names=N] [FOLDER.delay_ms=N]...
//
// Runs in the foreground until it is killed or unmounted; "ready" is
// written to standard output once the mount answers.
#define FUSE_USE_VERSION 312

#include <fuse.h>
#include <fuse_lowlevel.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

enum class Folder { Slow, Stuck, Frozen, Fast, StatSlow, StatHang, DeadMount, Eio, Untyped };
constexpr std::array<const char*, 9> kFolderNames = {
    "slow", "stuck", "frozen", "fast", "statslow", "stathang", "deadmount", "eio", "untyped"};
const char* const kFastNames[] = {"alpha.bas", "beta.bas", "notes.txt"};

struct Shape {
  int names = 0;
  int delay_ms = 0;
};
std::array<Shape, kFolderNames.size()> g_shapes;

const Shape& ShapeOf(Folder folder) { return g_shapes[static_cast<std::size_t>(folder)]; }

std::optional<Folder> TopFolder(std::string_view name) {
  for (std::size_t i = 0; i < kFolderNames.size(); ++i) {
    if (name == kFolderNames[i]) return static_cast<Folder>(i);
  }
  return std::nullopt;
}

// A path cut into its folder under the root and the rest below it.
struct Place {
  bool root = false;
  std::optional<Folder> folder;
  std::string_view entry;  // empty: the folder itself
  std::string_view below;  // what follows the entry, if anything
};

Place PlaceOf(std::string_view path) {
  Place place;
  if (path == "/") {
    place.root = true;
    return place;
  }
  path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  place.folder = TopFolder(path.substr(0, slash));
  if (slash == std::string_view::npos) return place;
  place.entry = path.substr(slash + 1);
  const std::size_t next = place.entry.find('/');
  if (next != std::string_view::npos) {
    place.below = place.entry.substr(next + 1);
    place.entry = place.entry.substr(0, next);
  }
  return place;
}

// Until the file system is told to end: then the caller hears EIO.
int NeverAnswer() {
  fuse_session* session = fuse_get_session(fuse_get_context()->fuse);
  while (!fuse_session_exited(session)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -EIO;
}

void Delay(Folder folder) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ShapeOf(folder).delay_ms));
}

// One name a folder lists, by its place in the listing.
struct Row {
  std::string name;
  bool folder = false;
};

int RowCount(Folder folder) {
  switch (folder) {
    case Folder::Fast:
      return static_cast<int>(std::size(kFastNames));
    case Folder::Stuck:
    case Folder::Frozen:
      return 0;
    case Folder::DeadMount:
      return ShapeOf(folder).names + 1;
    case Folder::Untyped:
      return 2 * ShapeOf(folder).names;
    default:
      return ShapeOf(folder).names;
  }
}

std::string Numbered(const char* prefix, int n, const char* tail = ".bas") {
  return prefix + std::to_string(n) + tail;
}

Row RowAt(Folder folder, int i) {
  switch (folder) {
    case Folder::Slow:
      return {Numbered("slow", i + 1)};
    case Folder::Fast:
      return {kFastNames[i]};
    case Folder::StatSlow:
      return {Numbered("late", i + 1)};
    case Folder::StatHang:
      return {Numbered("held", i + 1)};
    case Folder::DeadMount:
      return i == 0 ? Row{"gone", true} : Row{Numbered("near", i)};
    case Folder::Eio:
      return {Numbered("part", i + 1)};
    case Folder::Untyped:
      return i % 2 == 0 ? Row{Numbered("dir", i / 2 + 1, ""), true}
                        : Row{Numbered("file", i / 2 + 1)};
    default:
      return {};
  }
}

// The number in prefix<N>tail, 1 to last, written without leading zeros.
std::optional<int> NumberIn(std::string_view name, std::string_view prefix, std::string_view tail,
                            int last) {
  if (name.size() <= prefix.size() + tail.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - tail.size()) != tail) {
    return std::nullopt;
  }
  const std::string digits(name.substr(prefix.size(), name.size() - prefix.size() - tail.size()));
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const long n = std::strtol(digits.c_str(), nullptr, 10);
  if (n < 1 || n > last || std::to_string(n) != digits) return std::nullopt;
  return static_cast<int>(n);
}

// Where a name stands in its folder's listing, if it is there.
std::optional<int> RowIndex(Folder folder, std::string_view name) {
  const int names = ShapeOf(folder).names;
  const auto at = [](std::optional<int> n, int step, int first) -> std::optional<int> {
    if (!n) return std::nullopt;
    return (*n - 1) * step + first;
  };
  switch (folder) {
    case Folder::Slow:
      return at(NumberIn(name, "slow", ".bas", names), 1, 0);
    case Folder::Fast:
      for (int i = 0; i < RowCount(folder); ++i) {
        if (name == kFastNames[i]) return i;
      }
      return std::nullopt;
    case Folder::StatSlow:
      return at(NumberIn(name, "late", ".bas", names), 1, 0);
    case Folder::StatHang:
      return at(NumberIn(name, "held", ".bas", names), 1, 0);
    case Folder::DeadMount:
      if (name == "gone") return 0;
      return at(NumberIn(name, "near", ".bas", names), 1, 1);
    case Folder::Eio:
      return at(NumberIn(name, "part", ".bas", names), 1, 0);
    case Folder::Untyped:
      if (auto dir = NumberIn(name, "dir", "", names)) return at(dir, 2, 0);
      return at(NumberIn(name, "file", ".bas", names), 2, 1);
    default:
      return std::nullopt;
  }
}

// What a look-up of a name in the folder waits for; false: it never answers.
bool WaitForLookUp(Folder folder, std::string_view entry) {
  switch (folder) {
    case Folder::StatHang:
      return false;
    case Folder::DeadMount:
      return entry != "gone";
    case Folder::StatSlow:
    case Folder::Untyped:
      Delay(folder);
      return true;
    default:
      return true;
  }
}

void FillFolder(struct stat* st) {
  st->st_mode = S_IFDIR | 0755;
  st->st_nlink = 2;
}

// Sizes and dates differ from row to row and from the names' order, so
// that each order by them is one of its own.
void FillRow(const Row& row, int i, struct stat* st) {
  if (row.folder) return FillFolder(st);
  st->st_mode = S_IFREG | 0644;
  st->st_nlink = 1;
  st->st_size = (static_cast<off_t>(i) * 7919) % 100003;
  st->st_mtime = 1700000000 - static_cast<time_t>((i * 104729L) % 99991) * 60;
}

// 0 when the place exists (st filled if given), or the error to answer.
int LookUp(const char* path, struct stat* st) {
  const Place place = PlaceOf(path);
  if (place.root) {
    if (st) FillFolder(st);
    return 0;
  }
  if (!place.folder) return -ENOENT;
  if (place.entry.empty()) {
    if (st) FillFolder(st);
    return 0;
  }
  if (!WaitForLookUp(*place.folder, place.entry)) return NeverAnswer();
  const std::optional<int> i = RowIndex(*place.folder, place.entry);
  if (!i) return -ENOENT;
  const Row row = RowAt(*place.folder, *i);
  if (!place.below.empty()) return row.folder ? -ENOENT : -ENOTDIR;  // its folders are empty
  if (st) FillRow(row, *i, st);
  return 0;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  return LookUp(path, st);
}

int Access(const char* path, int) {
  const Place place = PlaceOf(path);
  // Whether a file may be made in a folder is asked as a look-up in it.
  if (place.folder && place.entry.empty() && !WaitForLookUp(*place.folder, "")) {
    return NeverAnswer();
  }
  return LookUp(path, nullptr);
}

int MakeFolder(const char* path, mode_t) {
  const Place place = PlaceOf(path);
  if (!place.folder || place.entry.empty() || !place.below.empty()) return -EROFS;
  const Folder folder = *place.folder;
  if (folder == Folder::Stuck || folder == Folder::Frozen) return NeverAnswer();
  if (!WaitForLookUp(folder, place.entry)) return NeverAnswer();
  return -EROFS;
}

int OpenDir(const char* path, fuse_file_info*) {
  const Place place = PlaceOf(path);
  if (place.root) return 0;
  if (!place.folder) return -ENOENT;
  if (!place.entry.empty()) {
    struct stat st {};
    const int found = LookUp(path, &st);
    if (found != 0) return found;
    return S_ISDIR(st.st_mode) ? 0 : -ENOTDIR;
  }
  return *place.folder == Folder::Frozen ? NeverAnswer() : 0;
}

// Offsets are entry numbers plus one, so a read can go on where the last
// one stopped. The kernel asks once for each getdents64, with a buffer as
// big as that call's: eio/ hands out a batch a call, so that its names come
// over several calls before one fails.
constexpr off_t kEioBatch = 500;

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info*,
            fuse_readdir_flags) {
  const Place place = PlaceOf(path);
  if (!place.root && !place.folder) return -ENOENT;
  if (!place.entry.empty()) return 0;  // the folders inside are empty
  const std::optional<Folder> folder = place.folder;
  if (folder == Folder::Stuck || folder == Folder::Frozen) return NeverAnswer();
  if (folder == Folder::Slow) Delay(Folder::Slow);
  const int count = folder ? RowCount(*folder) : static_cast<int>(kFolderNames.size());
  if (folder == Folder::Eio && offset >= count) return -EIO;
  const off_t end = folder == Folder::Eio ? std::min<off_t>(count, offset + kEioBatch) : count;
  for (off_t i = offset; i < end; ++i) {
    const Row row = folder ? RowAt(*folder, static_cast<int>(i)) : Row{kFolderNames[i], true};
    struct stat st {};
    // A mode of 0 is what the kernel passes on as DT_UNKNOWN.
    if (folder != Folder::Untyped) st.st_mode = row.folder ? S_IFDIR : S_IFREG;
    if (fill(buffer, row.name.c_str(), &st, i + 1, static_cast<fuse_fill_dir_flags>(0)) != 0) {
      break;
    }
  }
  return 0;
}

void* Init(fuse_conn_info* connection, fuse_config* config) {
  config->use_ino = 0;
  // Every read of a folder and every look-up goes to us: nothing cached to
  // hide a delay or a hang.
  config->kernel_cache = 0;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  // Nor are attributes handed out with the names.
  connection->want &= ~FUSE_CAP_READDIRPLUS;
  // Look-ups in one folder go on beside one that hangs, as on a disk.
  if (connection->capable & FUSE_CAP_PARALLEL_DIROPS) {
    connection->want |= FUSE_CAP_PARALLEL_DIROPS;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return nullptr;
}

// FOLDER.names=N or FOLDER.delay_ms=N.
bool SetShape(std::string_view setting) {
  const std::size_t dot = setting.find('.');
  const std::size_t equals = setting.find('=');
  if (dot == std::string_view::npos || equals == std::string_view::npos || equals < dot) {
    return false;
  }
  const std::optional<Folder> folder = TopFolder(setting.substr(0, dot));
  const std::string_view field = setting.substr(dot + 1, equals - dot - 1);
  const std::string value(setting.substr(equals + 1));
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  if (!folder || value.empty() || *end != '\0' || n < 0 || n > 100000000) return false;
  Shape& shape = g_shapes[static_cast<std::size_t>(*folder)];
  if (field == "names") {
    shape.names = static_cast<int>(n);
  } else if (field == "delay_ms") {
    shape.delay_ms = static_cast<int>(n);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MOUNTPOINT [FOLDER.names=N] [FOLDER.delay_ms=N]...\n", argv[0]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    if (!SetShape(argv[i])) {
      std::fprintf(stderr, "%s: not a folder's setting: %s\n", argv[0], argv[i]);
      return 2;
    }
  }
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.access = Access;
  operations.mkdir = MakeFolder;
  operations.opendir = OpenDir;
  operations.readdir = ReadDir;
  operations.init = Init;
  // auto_unmount: the mount goes with the process, however it ends.
  fuse_args args = FUSE_ARGS_INIT(0, nullptr);
  for (const char* arg : std::initializer_list<const char*>{argv[0], "-o", "auto_unmount"})
    fuse_opt_add_arg(&args, arg);
  fuse* fs = fuse_new(&args, &operations, sizeof operations, nullptr);
  fuse_opt_free_args(&args);
  if (fs == nullptr) return 1;
  if (fuse_mount(fs, argv[1]) != 0) {
    fuse_destroy(fs);
    return 1;
  }
  fuse_session* session = fuse_get_session(fs);
  fuse_set_signal_handlers(session);
  // Each call that never answers holds a thread: room for many of them.
  fuse_loop_config* loop = fuse_loop_cfg_create();
  fuse_loop_cfg_set_max_threads(loop, 1000);
  const int result = fuse_loop_mt(fs, loop);
  fuse_loop_cfg_destroy(loop);
  fuse_remove_signal_handlers(session);
  fuse_unmount(fs);
  fuse_destroy(fs);
  return result == 0 ? 0 : 1;
}
