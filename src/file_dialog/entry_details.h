// What a list shows beside a name: its kind, size and modified time, read
// with lstat (and stat for a link) only for the entries asked for, once each
// per listing.
// Nothing here opens an entry, so a FIFO or a device cannot block it.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/folder_listing.h"
#include "file_dialog/parallel_blocks.h"

namespace file_dialog {

enum class EntryKind : std::uint8_t {
  Unknown,  // could not be looked up (gone meanwhile, or no permission)
  File,
  Executable,
  Folder,
  LinkToFolder,
  LinkToFile,
  BrokenLink,
  Fifo,
  Socket,
  Device,
};

// Folders, FIFOs, sockets and devices have no size worth showing.
bool KindHasSize(EntryKind kind);
bool KindIsFolder(EntryKind kind);

struct EntryDetails {
  std::uint64_t size = 0;        // a link's target's
  std::int64_t modified_ns = 0;  // since the epoch; a link's target's
  EntryKind kind = EntryKind::Unknown;
};

// dir_fd is an open folder; name is one of its entries.
EntryDetails LookUpEntry(int dir_fd, std::string_view name);

// Everything the line under the list says about the selected entry.
struct FullDetails {
  int error = 0;  // why it could not be looked up
  EntryDetails entry;
  mode_t mode = 0;           // type and permissions; a link's target's
  std::string owner, group;  // names, or the numbers when they have none
  std::string link_target;   // where a link points, as it is written
  unsigned device_major = 0, device_minor = 0;
};

FullDetails LookUpFullDetails(int dir_fd, std::string_view name);

// How an entry is looked up; tests count the calls.
using EntryLookUp = std::function<EntryDetails(int dir_fd, std::string_view name)>;

// Entry details by listing index, each looked up once per listing and
// shared by the orders and the details shown. Keeps its own handle on the
// folder, so a name is found where it was listed even if the folder is
// renamed meanwhile.
class DetailsCache {
 public:
  explicit DetailsCache(EntryLookUp look_up = LookUpEntry) : look_up_(std::move(look_up)) {}
  ~DetailsCache();
  DetailsCache(const DetailsCache&) = delete;
  DetailsCache& operator=(const DetailsCache&) = delete;

  // Starts over for a folder listed with count entries; 0 or the errno.
  int Reset(const std::string& folder, std::size_t count);
  // More entries were listed after the first count.
  void Grow(std::size_t count) { count_ = std::max(count_, count); }
  int folder_fd() const { return fd_; }
  EntryDetails Get(std::uint32_t index, std::string_view name);
  // How many entries are known.
  std::size_t looked_up() const { return known_.load(std::memory_order_relaxed); }
  // Without looking up: what is known, else nothing.
  std::optional<EntryDetails> Known(std::uint32_t index) const;
  // What was looked up elsewhere, for the same listing.
  void Put(std::uint32_t index, const EntryDetails& details);
  // Looks up the entries index_of(0 .. count) that are not known yet,
  // spread over the cores; false if progress stopped it first (what was
  // looked up stays known).
  bool LookUpAll(std::size_t count, const std::function<std::uint32_t(std::size_t)>& index_of,
                 const FolderListing& listing, const ProgressReport& progress = {},
                 ProgressPacing pacing = {});

 private:
  static constexpr std::size_t kSlotsPerChunk = 1 << 14;
  // In columns, 17 bytes an entry; made only where an entry is looked up,
  // so a screen of a million costs one chunk.
  struct Chunk {
    std::uint64_t size[kSlotsPerChunk];
    std::int64_t modified_ns[kSlotsPerChunk];
    std::uint8_t kind[kSlotsPerChunk];  // 0: not looked up, else 1 + the kind
  };
  Chunk& ChunkOf(std::uint32_t index);
  void Store(std::uint32_t index, const EntryDetails& details);

  EntryLookUp look_up_;
  int fd_ = -1;
  std::size_t count_ = 0;
  std::atomic<std::size_t> known_{0};
  std::vector<std::unique_ptr<Chunk>> chunks_;
};

}  // namespace file_dialog
