// What a list shows beside a name: its kind, size and modified time, read
// with lstat (and stat for a link) only for the entries asked for, once each.
// Nothing here opens an entry, so a FIFO or a device cannot block it.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "file_dialog/listing/look_ups.h"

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

// The bits of a mode that ls colours by, as EntryDetails::marks holds them.
namespace entry_marks {
constexpr std::uint8_t kSetuid = 1, kSetgid = 2, kSticky = 4, kOtherWritable = 8;
constexpr std::uint8_t kManyLinks = 16;  // a regular file with more than one link
}  // namespace entry_marks

struct EntryDetails {
  std::uint64_t size = 0;        // a link's target's
  std::int64_t modified_ns = 0;  // since the epoch; a link's target's
  EntryKind kind = EntryKind::Unknown;
  std::uint8_t marks = 0;                 // entry_marks; a link's target's
  EntryKind target = EntryKind::Unknown;  // what a link that leads somewhere leads to
  // Unknown as yet: asked for, and the answer not come; no_answer when it
  // has been waited for longer than a file system that answers takes.
  bool pending = false;
  bool no_answer = false;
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

// An open folder, closed when the last who looks in it lets go: a look-up
// still under way on another thread keeps it.
struct FolderHandle {
  explicit FolderHandle(int descriptor) : fd(descriptor) {}
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  const int fd;
};

// Entry details by listing index, looked up the first time each is asked
// for: here, or, once LookUpElsewhere is set, through the owner of the
// disk's calls, a call each, all at once, with the answer there when it
// comes. Keeps its own handle on the folder, so a name is found where it
// was listed even if the folder is renamed meanwhile.
class DetailsCache {
 public:
  DetailsCache() = default;
  DetailsCache(const DetailsCache&) = delete;
  DetailsCache& operator=(const DetailsCache&) = delete;

  // Starts over for a folder listed with count entries; 0 or the errno.
  int Reset(const std::string& folder, std::size_t count);
  // The same with the folder already open (the cache closes folder_fd);
  // -1: no folder, nothing can be looked up.
  void Reset(int folder_fd, std::size_t count);
  // From now on Get asks look_ups instead of looking; where: the folder.
  // found hears each answer as it comes.
  using Found = std::function<void(std::uint32_t index, const EntryDetails& details)>;
  void LookUpElsewhere(LookUps* look_ups, std::string where, Found found = {});
  // More entries were listed after the first count.
  void Grow(std::size_t count) { count_ = std::max(count_, count); }
  int folder_fd() const { return folder_ ? folder_->fd : -1; }
  const std::shared_ptr<const FolderHandle>& folder() const { return folder_; }
  EntryDetails Get(std::uint32_t index, std::string_view name);
  std::size_t looked_up() const { return details_.size(); }
  // Abandons what was asked for and not asked for again since the last
  // call: the rows scrolled past are not waited for.
  void DropUnwanted();
  std::size_t asked() const { return asked_.size(); }

 private:
  static constexpr std::size_t kSlotsPerChunk = 1 << 14;
  static constexpr std::uint32_t kAsked = static_cast<std::uint32_t>(-1);
  struct Asked {
    LookUps::Ticket ticket;
    bool wanted = true;
  };
  std::uint32_t& SlotOf(std::uint32_t index);
  void Ask(std::uint32_t index, std::string_view name);
  void Put(std::uint32_t index, const EntryDetails& details);

  std::shared_ptr<const FolderHandle> folder_;
  std::size_t count_ = 0;
  // Per entry: 0, kAsked, or 1 + its place in details_; in chunks made
  // only where an entry is looked up, so a screen of a million costs one.
  std::vector<std::unique_ptr<std::uint32_t[]>> slots_;
  std::vector<EntryDetails> details_;
  LookUps* look_ups_ = nullptr;
  std::string where_;
  Found found_;
  std::unordered_map<std::uint32_t, Asked> asked_;
};

}  // namespace file_dialog
