#include "file_dialog/listing/entry_details.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace file_dialog {
namespace {

// Entry names are not NUL-terminated where they are kept.
class CName {
 public:
  explicit CName(std::string_view name) : ok_(!name.empty() && name.size() <= NAME_MAX) {
    if (ok_) {
      std::memcpy(text_, name.data(), name.size());
      text_[name.size()] = '\0';
    }
  }
  bool ok() const { return ok_; }
  const char* get() const { return text_; }

 private:
  bool ok_;
  char text_[NAME_MAX + 1];
};

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

EntryKind KindOfTarget(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISFIFO(mode)) return EntryKind::Fifo;
  if (S_ISSOCK(mode)) return EntryKind::Socket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryKind::Device;
  if (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return EntryKind::Executable;
  return EntryKind::File;
}

// The entry's own status, and the target's for a link that has one.
struct Looked {
  struct stat own;
  std::optional<struct stat> target;
};

std::optional<Looked> Look(int dir_fd, const CName& name) {
  if (!name.ok()) return std::nullopt;
  Looked looked;
  if (fstatat(dir_fd, name.get(), &looked.own, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (S_ISLNK(looked.own.st_mode)) {
    struct stat target;
    if (fstatat(dir_fd, name.get(), &target, 0) == 0) looked.target = target;
  }
  return looked;
}

std::uint8_t MarksOf(const struct stat& st) {
  using namespace entry_marks;
  std::uint8_t marks = 0;
  if (st.st_mode & S_ISUID) marks |= kSetuid;
  if (st.st_mode & S_ISGID) marks |= kSetgid;
  if (st.st_mode & S_ISVTX) marks |= kSticky;
  if (st.st_mode & S_IWOTH) marks |= kOtherWritable;
  if (S_ISREG(st.st_mode) && st.st_nlink > 1) marks |= kManyLinks;
  return marks;
}

EntryDetails DetailsOf(const Looked& looked) {
  EntryDetails details;
  if (!S_ISLNK(looked.own.st_mode)) {
    details.size = static_cast<std::uint64_t>(looked.own.st_size);
    details.modified_ns = Nanoseconds(looked.own.st_mtim);
    details.kind = KindOfTarget(looked.own.st_mode);
    details.marks = MarksOf(looked.own);
    return details;
  }
  details.modified_ns = Nanoseconds(looked.own.st_mtim);
  details.kind = EntryKind::BrokenLink;
  if (!looked.target) return details;
  const struct stat& t = *looked.target;
  details.size = static_cast<std::uint64_t>(t.st_size);
  details.modified_ns = Nanoseconds(t.st_mtim);
  details.kind = S_ISDIR(t.st_mode) ? EntryKind::LinkToFolder : EntryKind::LinkToFile;
  details.marks = MarksOf(t);
  details.target = KindOfTarget(t.st_mode);
  return details;
}

// A user's or group's name from the system's database; its number when it
// has none there.
template <class Entry, class Id>
std::string DatabaseName(Id id, int (*look_up)(Id, Entry*, char*, std::size_t, Entry**),
                         char* Entry::*name) {
  std::vector<char> buffer(1024);
  for (;;) {
    Entry entry;
    Entry* found = nullptr;
    int error = look_up(id, &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    return found != nullptr ? std::string(found->*name) : std::to_string(id);
  }
}

std::string LinkTarget(int dir_fd, const CName& name) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t length = readlinkat(dir_fd, name.get(), target.data(), target.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

bool KindHasSize(EntryKind kind) {
  return kind == EntryKind::File || kind == EntryKind::Executable || kind == EntryKind::LinkToFile;
}

bool KindIsFolder(EntryKind kind) {
  return kind == EntryKind::Folder || kind == EntryKind::LinkToFolder;
}

EntryDetails LookUpEntry(int dir_fd, std::string_view name) {
  std::optional<Looked> looked = Look(dir_fd, CName(name));
  return looked ? DetailsOf(*looked) : EntryDetails{};
}

FullDetails LookUpFullDetails(int dir_fd, std::string_view name) {
  CName c_name(name);
  std::optional<Looked> looked = Look(dir_fd, c_name);
  FullDetails full;
  if (!looked) {
    full.error = c_name.ok() ? errno : (name.empty() ? ENOENT : ENAMETOOLONG);
    return full;
  }
  full.entry = DetailsOf(*looked);
  const struct stat& shown = looked->target ? *looked->target : looked->own;
  full.mode = shown.st_mode;
  full.owner = DatabaseName(shown.st_uid, getpwuid_r, &passwd::pw_name);
  full.group = DatabaseName(shown.st_gid, getgrgid_r, &group::gr_name);
  if (S_ISLNK(looked->own.st_mode)) full.link_target = LinkTarget(dir_fd, c_name);
  if (S_ISCHR(shown.st_mode) || S_ISBLK(shown.st_mode)) {
    full.device_major = major(shown.st_rdev);
    full.device_minor = minor(shown.st_rdev);
  }
  return full;
}

FolderHandle::~FolderHandle() {
  if (fd >= 0) close(fd);
}

int DetailsCache::Reset(const std::string& folder, std::size_t count) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int error = fd < 0 ? errno : 0;
  Reset(fd, count);
  return error;
}

void DetailsCache::Reset(int folder_fd, std::size_t count) {
  asked_.clear();
  slots_.clear();
  details_.clear();
  folder_.reset();
  if (folder_fd >= 0) folder_ = std::make_shared<const FolderHandle>(folder_fd);
  count_ = folder_ ? count : 0;
}

void DetailsCache::LookUpElsewhere(LookUps* look_ups, std::string where, Found found) {
  look_ups_ = look_ups;
  where_ = std::move(where);
  found_ = std::move(found);
}

std::uint32_t& DetailsCache::SlotOf(std::uint32_t index) {
  const std::size_t chunk = index / kSlotsPerChunk;
  if (chunk >= slots_.size()) slots_.resize(chunk + 1);
  if (!slots_[chunk]) slots_[chunk] = std::make_unique<std::uint32_t[]>(kSlotsPerChunk);
  return slots_[chunk][index % kSlotsPerChunk];
}

EntryDetails DetailsCache::Get(std::uint32_t index, std::string_view name) {
  if (index >= count_) return {};
  std::uint32_t& slot = SlotOf(index);
  if (slot == 0 && look_ups_ == nullptr) {
    details_.push_back(LookUpEntry(folder_->fd, name));
    slot = static_cast<std::uint32_t>(details_.size());
  }
  if (slot == 0) Ask(index, name);
  if (slot != kAsked) return details_[slot - 1];
  Asked& asked = asked_.at(index);
  asked.wanted = true;
  EntryDetails waiting;
  waiting.pending = true;
  waiting.no_answer = asked.ticket.waited() >= LookUps::kNoAnswerAfter;
  return waiting;
}

void DetailsCache::Ask(std::uint32_t index, std::string_view name) {
  auto answer = std::make_shared<EntryDetails>();
  // The mount point of a dead mount is its own file system, not the folder's.
  std::string where = where_ + std::string(name);
  LookUps::Ticket ticket = look_ups_->Post(
      where, LookUps::Kind::LookUp,
      [folder = folder_, name = std::string(name), answer](const LookUps::Stop&, unsigned) {
        *answer = LookUpEntry(folder->fd, name);
      },
      [this, index, answer](int error) { Put(index, error == 0 ? *answer : EntryDetails{}); });
  SlotOf(index) = kAsked;
  asked_[index].ticket = std::move(ticket);
}

void DetailsCache::Put(std::uint32_t index, const EntryDetails& details) {
  details_.push_back(details);
  SlotOf(index) = static_cast<std::uint32_t>(details_.size());
  asked_.erase(index);
  if (found_) found_(index, details);
}

void DetailsCache::DropUnwanted() {
  for (auto it = asked_.begin(); it != asked_.end();) {
    if (it->second.wanted) {
      it->second.wanted = false;
      ++it;
      continue;
    }
    SlotOf(it->first) = 0;
    it = asked_.erase(it);
  }
}

}  // namespace file_dialog
