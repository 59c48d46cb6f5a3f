#include "file_dialog/browser/folder_rows.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <new>
#include <span>

#include "file_dialog/browser/folder_error.h"
#include "file_dialog/listing/entries_look_up.h"
#include "file_dialog/listing/folder_listing.h"
#include "file_dialog/listing/name_narrowing.h"
#include "file_dialog/order/entry_order.h"
#include "file_dialog/rules/name_pattern.h"
#include "file_dialog/rules/name_resolution.h"
#include "text/ascii_case.h"
#include "text/name_display.h"

namespace file_dialog {
namespace {

constexpr std::size_t kDefaultScreenRows = 64;
// How long opening a folder in the background may keep the dialog waiting:
// a small folder is read whole within it and shown at once, complete; a big
// or slow one is shown as it comes.
constexpr auto kReadWait = std::chrono::milliseconds(5);

}  // namespace

struct FolderRows::State {
  FolderReading reading;
  std::string folder;
  FolderListing listing;
  SortOrder sort;
  EntryOrder all_folders, all_files;
  // While narrowed: the rows of those that hold the text, else unused.
  NameNarrowing narrowing;
  EntryOrder held_folders, held_files;
  DetailsCache details;
  std::size_t screen_rows = kDefaultScreenRows;
  std::string patterns;
  NamePattern pattern{""};
  bool typed_filter = false;
  bool show_hidden = false;
  std::string notice;
  // Why the folder shown was read only in part, if it was.
  std::string read_error;
  bool kinds_found = false;
  // The read under way, with the folders it may open; null when the folder
  // shown is read whole.
  std::unique_ptr<FolderReadThread> read;
  std::vector<std::string> read_candidates;
  bool read_opened = false;
  std::size_t names_read = 0;
  FolderListing arrived;
  // Looked up elsewhere (in the background only): rows waiting for their
  // keys before they join a keyed group, and an order being changed.
  struct Adding {
    EntriesLookUp look_up;
    bool folders = false;
  };
  std::vector<std::unique_ptr<Adding>> adding;
  struct Sorting {
    EntriesLookUp look_up;
    SortOrder order;
    bool folders_kept = false, files_kept = false;
    std::function<void()> before;
    std::function<void(bool)> then;
  };
  std::unique_ptr<Sorting> sorting;

  bool elsewhere() const { return reading.in_background; }
  bool Asks(const EntryOrder* group) const {
    return elsewhere() && group != nullptr && group->order().needs_details();
  }

  EntryOrder& folders() { return narrowing.active() ? held_folders : all_folders; }
  EntryOrder& files() { return narrowing.active() ? held_files : all_files; }
  const EntryOrder& folders() const { return narrowing.active() ? held_folders : all_folders; }
  const EntryOrder& files() const { return narrowing.active() ? held_files : all_files; }

  // The rows on screen when the orders began to be made again, shown as
  // they were until that ends: drawing meanwhile must not touch rows whose
  // keys are still being looked up.
  struct FrozenRows {
    std::size_t first = 0, rows = 0, files = 0;
    std::vector<ListEntry> shown;
    std::vector<std::optional<std::uint32_t>> entries;
    bool Holds(std::size_t index) const { return index >= first && index - first < shown.size(); }
  };
  std::optional<FrozenRows> frozen;

  std::size_t parent_rows() const { return folder == "/" || narrowing.active() ? 0 : 1; }
  std::size_t rows() const {
    if (frozen) return frozen->rows;
    return parent_rows() + folders().size() + files().size();
  }
  std::size_t file_rows() const { return frozen ? frozen->files : files().size(); }

  bool Shows(std::string_view name) const { return show_hidden || name.front() != '.'; }
  bool WantsFolder(std::uint32_t i) const { return listing.is_folder(i) && Shows(listing.name(i)); }
  bool WantsFile(std::uint32_t i) const {
    const std::string_view name = listing.name(i);
    return !listing.is_folder(i) && Shows(name) &&
           (listing.kind_unknown(i) || pattern.Matches(name));
  }

  // A look-up's answer tells the kind of an entry whose directory entry did
  // not: a folder moves to the folders, and a file meets the filter, at the
  // next TakeKinds.
  void Found(std::uint32_t index, const EntryDetails& entry) {
    if (index >= listing.size() || !listing.kind_unknown(index)) return;
    if (entry.kind == EntryKind::Unknown) return;
    listing.SetKind(index, KindIsFolder(entry.kind));
    kinds_found = true;
  }

  void TakeKinds() {
    if (!kinds_found) return;
    kinds_found = false;
    Rebuild();
  }

  // Where folders are read here: the entries of no type looked up here too,
  // as they come, as the reading thread once did.
  void LookUpKinds(std::size_t first) {
    for (std::size_t i = first; i < listing.size(); ++i) {
      if (listing.kind_unknown(i)) {
        listing.SetKind(i, KindIsFolder(LookUpEntry(details.folder_fd(), listing.name(i)).kind));
      }
    }
  }

  void SetPatterns(std::string text) {
    patterns = std::move(text);
    pattern = NamePattern(patterns);
  }

  // Rows for the entries from first on, under the current filter and hidden
  // setting; those that go among the rows already ordered join them.
  void AddRows(std::size_t first) {
    details.Grow(listing.size());
    if (!elsewhere()) LookUpKinds(first);
    AddRowsTo(&all_folders, &all_files, first);
    if (!narrowing.active()) return;
    narrowing.Extend(listing);
    // A group whose rows wait for their keys is narrowed again when they come.
    AddRowsTo(Asks(&held_folders) ? nullptr : &held_folders,
              Asks(&held_files) ? nullptr : &held_files, first,
              [this](std::uint32_t index) { return narrowing.Holds(index); });
  }

  // Where a group's new rows go: into the group, or, for a keyed group whose
  // keys are looked up elsewhere, to be asked for.
  struct NewRows {
    EntryOrder* group;
    bool ask;
    std::vector<std::uint32_t> asked;
    void Add(std::uint32_t index, std::string_view name) {
      if (ask) {
        asked.push_back(index);
      } else {
        group->Add(index, name);
      }
    }
  };

  // Null leaves that group out. False when progress stopped the look-up of
  // the files' details.
  bool AddRowsTo(EntryOrder* to_folders, EntryOrder* to_files, std::size_t first,
                 const std::function<bool(std::uint32_t)>& keep = {},
                 const ProgressReport& progress = {}, ProgressPacing pacing = {}) {
    const std::size_t folders_before = to_folders ? to_folders->size() : 0;
    const std::size_t files_before = to_files ? to_files->size() : 0;
    NewRows folders{to_folders, Asks(to_folders), {}}, files{to_files, Asks(to_files), {}};
    for (std::size_t i = first; i < listing.size(); ++i) {
      auto index = static_cast<std::uint32_t>(i);
      if (keep && !keep(index)) continue;
      if (to_folders && WantsFolder(index)) {
        folders.Add(index, listing.name(i));
      } else if (to_files && WantsFile(index)) {
        files.Add(index, listing.name(i));
      }
    }
    // The asked ones join their group when their keys come.
    if (folders.ask) {
      AskKeys(std::move(folders.asked), true);
      to_folders = nullptr;
    }
    if (files.ask) {
      AskKeys(std::move(files.asked), false);
      to_files = nullptr;
    }
    if ((to_folders && !to_folders->ReadDetails(details.folder_fd(), listing, folders_before)) ||
        (to_files &&
         !to_files->ReadDetails(details.folder_fd(), listing, files_before, progress, pacing))) {
      return false;
    }
    if (to_folders) to_folders->Settle(folders_before, listing);
    if (to_files) to_files->Settle(files_before, listing);
    return true;
  }

  // The rows under the current filter, hidden setting and order; rows that
  // stay keep what was looked up for them.
  void Rebuild() {
    held_folders = held_files = EntryOrder();
    if (all_folders.order() != FolderOrder(sort)) all_folders = EntryOrder(FolderOrder(sort));
    if (all_files.order() != sort) all_files = EntryOrder(sort);
    details.Grow(listing.size());
    // What was on its way is asked for again with the rest that is missing.
    adding.clear();
    Refill(all_folders, true);
    Refill(all_files, false);
    Narrow();
  }

  void Refill(EntryOrder& group, bool folders) {
    auto wanted = [this, folders](std::uint32_t i) {
      return folders ? WantsFolder(i) : WantsFile(i);
    };
    if (Asks(&group)) {
      AskKeys(group.RefillKnown(listing, wanted), folders);
    } else {
      group.Refill(details.folder_fd(), listing, wanted);
    }
  }

  // The keys of entries that want a row in a keyed group, looked up
  // elsewhere; they join the group when they come.
  void AskKeys(std::vector<std::uint32_t> indices, bool folders) {
    if (indices.empty()) return;
    auto job = std::make_unique<Adding>();
    Adding* const mine = job.get();
    job->folders = folders;
    job->look_up = EntriesLookUp(
        *reading.look_ups, folder, details.folder(), listing, std::move(indices),
        [this, mine](std::span<const std::uint32_t> asked, std::span<const EntryDetails> found,
                     int error) {
          EntryOrder& group = mine->folders ? all_folders : all_files;
          const std::size_t before = group.size();
          for (std::size_t i = 0; i < asked.size(); ++i) {
            const std::uint32_t index = asked[i];
            if (index >= listing.size()) continue;
            if (!(mine->folders ? WantsFolder(index) : WantsFile(index))) continue;
            group.AddLookedUp(index, listing.name(index), error == 0 ? found[i] : EntryDetails{});
            if (error == 0) Found(index, found[i]);
          }
          group.Settle(before, listing);
          Narrow();
          std::erase_if(adding, [mine](const auto& other) { return other.get() == mine; });
        });
    adding.push_back(std::move(job));
  }

  // The groups not kept made anew in the order in force, looking up what
  // that needs; false, and those groups empty, when progress stopped it.
  bool Remake(bool folders_kept, bool files_kept, const ProgressReport& progress,
              ProgressPacing pacing, std::size_t shown_from) {
    Freeze(shown_from);
    // The rows in the old order go first: two orders of a million rows at
    // once would double the memory.
    held_folders = held_files = EntryOrder();
    EntryOrder folders(FolderOrder(sort)), files(sort);
    if (!folders_kept) {
      all_folders = EntryOrder();
      folders.Clear(listing.size());
    }
    if (!files_kept) {
      all_files = EntryOrder();
      files.Clear(listing.size());
    }
    const bool done = AddRowsTo(folders_kept ? nullptr : &folders, files_kept ? nullptr : &files, 0,
                                {}, progress, pacing);
    frozen.reset();
    if (!done) return false;
    if (!folders_kept) all_folders = std::move(folders);
    if (!files_kept) all_files = std::move(files);
    return true;
  }

  // Another order whose keys must be looked up first: the rows stay in the
  // order there was, and in use, until they come.
  void SortElsewhere(SortOrder order, bool folders_kept, bool files_kept,
                     std::function<void()> before, std::function<void(bool)> then) {
    if (sorting) StopSorting();
    const bool ask_folders = !folders_kept && FolderOrder(order).needs_details();
    const bool ask_files = !files_kept && order.needs_details();
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < listing.size(); ++i) {
      const auto index = static_cast<std::uint32_t>(i);
      if ((ask_folders && WantsFolder(index)) || (ask_files && WantsFile(index))) {
        indices.push_back(index);
      }
    }
    auto job = std::make_unique<Sorting>();
    job->order = order;
    job->folders_kept = folders_kept;
    job->files_kept = files_kept;
    job->before = std::move(before);
    job->then = std::move(then);
    job->look_up = EntriesLookUp(
        *reading.look_ups, folder, details.folder(), listing, std::move(indices),
        [this](std::span<const std::uint32_t> asked, std::span<const EntryDetails> found,
               int error) { SortFound(asked, found, error); });
    sorting = std::move(job);
  }

  void StopSorting() {
    std::unique_ptr<Sorting> job = std::move(sorting);
    job->look_up.Abandon();
    if (job->then) job->then(false);
  }

  void SortFound(std::span<const std::uint32_t> asked, std::span<const EntryDetails> found,
                 int error) {
    std::unique_ptr<Sorting> job = std::move(sorting);
    if (error != 0) {
      if (job->then) job->then(false);
      return;
    }
    if (job->before) job->before();
    sort = job->order;
    held_folders = held_files = EntryOrder();
    // The old rows go first: two orders of a million rows at once would
    // double the memory.
    if (!job->folders_kept) all_folders = EntryOrder(FolderOrder(sort));
    if (!job->files_kept) all_files = EntryOrder(sort);
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const std::uint32_t index = asked[i];
      if (index >= listing.size()) continue;
      Found(index, found[i]);
      if (!job->folders_kept && WantsFolder(index)) {
        all_folders.AddLookedUp(index, listing.name(index), found[i]);
      } else if (!job->files_kept && WantsFile(index)) {
        all_files.AddLookedUp(index, listing.name(index), found[i]);
      }
    }
    std::erase_if(adding, [&](const auto& add) {
      return add->folders ? !job->folders_kept : !job->files_kept;
    });
    if (!job->folders_kept) {
      all_folders.Settle(0, listing);
      Refill(all_folders, true);
    }
    if (!job->files_kept) {
      all_files.Settle(0, listing);
      Refill(all_files, false);
    }
    Reorder(job->folders_kept, job->files_kept);
    if (job->then) job->then(true);
  }

  // The groups kept, into the order in force without looking anything up.
  void Reorder(bool folders_kept, bool files_kept) {
    const SortOrder folder_order = FolderOrder(sort);
    if (folders_kept && all_folders.order() != folder_order) all_folders.Reorder(folder_order);
    if (files_kept && all_files.order() != sort) all_files.Reorder(sort);
    Narrow();
  }

  void Freeze(std::size_t shown_from) {
    FrozenRows rows_now;
    rows_now.first = shown_from;
    rows_now.rows = rows();
    rows_now.files = files().size();
    const std::size_t shown_end = std::min(rows_now.rows, shown_from + screen_rows);
    for (std::size_t i = shown_from; i < shown_end; ++i) {
      rows_now.shown.push_back(Row(i));
      rows_now.entries.push_back(EntryOf(i));
    }
    frozen = std::move(rows_now);
  }

  // The held rows again, from all rows as they stand.
  // from_held: the text grew, so what holds it is among the rows held.
  void Narrow(bool from_held = false) {
    if (!narrowing.active()) {
      held_folders = held_files = EntryOrder();
      return;
    }
    auto holds = [this](std::uint32_t index) { return narrowing.Holds(index); };
    held_folders = (from_held ? held_folders : all_folders).Kept(holds);
    held_files = (from_held ? held_files : all_files).Kept(holds);
  }

  // Another folder's listing begins, or a read failed: no narrowing, details
  // looked up anew (in folder_fd, the folder opened for it, if any), and the
  // memory of what was read let go.
  void NewListing(int folder_fd = -1) {
    listing.Clear();
    read_error.clear();
    // The rows go before the new ones are made.
    held_folders = held_files = EntryOrder();
    all_folders = all_files = EntryOrder();
    narrowing.Reset(0);
    adding.clear();
    if (sorting) StopSorting();
    details.Reset(folder_fd, 0);
    if (elsewhere()) {
      details.LookUpElsewhere(
          reading.look_ups, folder,
          [this](std::uint32_t index, const EntryDetails& entry) { Found(index, entry); });
    }
    Rebuild();
  }

  // Takes what the read has brought; false when there is no read.
  bool Take(ReadProgress& progress) {
    if (!read) return false;
    progress = read->Take(arrived);
    names_read = progress.names;
    if (!read_opened && progress.opened >= 0) {
      read_opened = true;
      folder = read_candidates[static_cast<std::size_t>(progress.opened)];
      NewListing(read->TakeFolderFd());
    }
    const std::size_t first = listing.size();
    try {
      if (arrived.size() > 0 && !listing.Append(std::move(arrived))) {
        progress.done = true;
        progress.error = EOVERFLOW;
      }
      AddRows(first);
    } catch (const std::bad_alloc&) {
      // Failed as a read that fails part way: the listing is emptied.
      progress.done = true;
      progress.error = ENOMEM;
    }
    if (progress.done) EndRead();
    return true;
  }

  // What a piece that could not be taken left is no part of the next folder.
  void EndRead() {
    read.reset();
    arrived.Clear();
  }

  // Takes what the read brings until it ends, or until the deadline.
  ReadProgress WaitForRead(std::optional<std::chrono::steady_clock::time_point> until) {
    ReadProgress progress;
    while (Take(progress) && !progress.done) {
      int timeout = -1;
      if (until) {
        // It would not be read whole in time: the dialog is shown meanwhile.
        if (progress.big) break;
        const auto left = *until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) break;
        timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      }
      pollfd ready{read->wake_fd(), POLLIN, 0};
      poll(&ready, 1, timeout);
    }
    return progress;
  }

  // Starts reading the first of candidates that opens. 0, or the errno when
  // none does (known at once when read whole, or soon enough): the folder
  // shown stays as it was then. In the background, another folder still being
  // opened is shown as the folder meanwhile, empty.
  int Open(std::vector<std::string> candidates) {
    for (std::string& candidate : candidates) candidate = WithSlash(candidate);
    auto next = std::make_unique<FolderReadThread>(candidates, reading.source(),
                                                   elsewhere() ? reading.look_ups : nullptr);
    std::swap(read, next);
    std::swap(read_candidates, candidates);
    const bool was_opened = read_opened;
    read_opened = false;
    std::optional<std::chrono::steady_clock::time_point> until;
    if (reading.in_background) until = std::chrono::steady_clock::now() + kReadWait;
    ReadProgress progress = WaitForRead(until);
    if (!read_opened && progress.done) {
      // Nothing opened: back to the read there was, if any.
      read = std::move(next);
      read_candidates = std::move(candidates);
      read_opened = was_opened;
      return progress.error;
    }
    next.reset();
    if (!read_opened) {
      // The folder read again keeps its rows until the new read opens: it may
      // not, and a slow start under load is no reason to show it empty.
      if (read_candidates.front() == folder) return 0;
      folder = read_candidates.front();
      NewListing();
      return 0;
    }
    return progress.done ? ReadFailure(progress.error) : 0;
  }

  // A read that failed part way keeps the names read, and says so; only
  // one that ran out of memory lets them go.
  int ReadFailure(int error) {
    if (error == 0) return 0;
    if (error == ENOMEM || error == EOVERFLOW) {
      NewListing();
      return error;
    }
    // The reason first: a long path must not push it off the line.
    read_error = std::string(std::strerror(error)) + ": only part of " +
                 text::DisplayName(folder).text + " could be read.";
    return 0;
  }

  int Open(const std::string& path) { return Open(std::vector<std::string>{path}); }

  ListEntry Row(std::size_t index) {
    if (frozen) return frozen->Holds(index) ? frozen->shown[index - frozen->first] : ListEntry{};
    if (index < parent_rows()) return {"..", true, true};
    index -= parent_rows();
    if (index < folders().size())
      return {listing.name(folders().At(index, listing, screen_rows)), true};
    index -= folders().size();
    const std::uint32_t entry = files().At(index, listing, screen_rows);
    return {listing.name(entry), false, false, listing.kind_unknown(entry)};
  }

  // The row's entry in the listing, if it is not the ".." row.
  std::optional<std::uint32_t> EntryOf(std::size_t index) {
    if (frozen) {
      if (!frozen->Holds(index)) return std::nullopt;
      return frozen->entries[index - frozen->first];
    }
    if (index < parent_rows() || index >= rows()) return std::nullopt;
    index -= parent_rows();
    if (index < folders().size()) return folders().At(index, listing, screen_rows);
    return files().At(index - folders().size(), listing, screen_rows);
  }
};

FolderRows::FolderRows(FolderReading reading, std::string patterns)
    : state_(std::make_shared<State>()) {
  state_->reading = std::move(reading);
  state_->SetPatterns(std::move(patterns));
}

const std::string& FolderRows::folder() const { return state_->folder; }
LookUps& FolderRows::look_ups() const { return *state_->reading.look_ups; }
int FolderRows::Open(std::vector<std::string> candidates) {
  return state_->Open(std::move(candidates));
}

int FolderRows::Open(const std::string& path) { return state_->Open(path); }
bool FolderRows::opened() const { return state_->read_opened; }
// From a string, not the literal: GCC 12 warns falsely (-Wrestrict) on that.
void FolderRows::ShowRoot() { state_->folder = std::string("/"); }
std::size_t FolderRows::row_count() const { return state_->rows(); }
ListEntry FolderRows::row(std::size_t index) const { return state_->Row(index); }
void FolderRows::SetScreenRows(std::size_t rows) { state_->screen_rows = rows; }
std::optional<std::size_t> FolderRows::FindPrefix(std::string_view prefix,
                                                  std::size_t after) const {
  const std::size_t rows = state_->rows();
  for (std::size_t step = 1; step <= rows; ++step) {
    const std::size_t index = (after + step) % rows;
    const ListEntry entry = state_->Row(index);
    if (!entry.is_parent && text::StartsWithIgnoringAsciiCase(entry.name, prefix)) return index;
  }
  return std::nullopt;
}

std::optional<std::size_t> FolderRows::FindFolder(std::string_view name) const {
  State& s = *state_;
  EntryOrder& folders = s.folders();
  folders.SortAll(s.listing);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (s.listing.name(folders.At(i, s.listing, 0)) == name) return s.parent_rows() + i;
  }
  return std::nullopt;
}

const std::string& FolderRows::active_patterns() const { return state_->patterns; }
bool FolderRows::typed_filter() const { return state_->typed_filter; }
std::size_t FolderRows::file_row_count() const { return state_->file_rows(); }
bool FolderRows::show_hidden() const { return state_->show_hidden; }
void FolderRows::SetShowHidden(bool show) {
  if (show == state_->show_hidden) return;
  state_->show_hidden = show;
  state_->Rebuild();
}

bool FolderRows::reading() const { return state_->read != nullptr; }
bool FolderRows::read_stalled() const { return state_->read && state_->read->stalled(); }
std::size_t FolderRows::names_read() const { return state_->names_read; }
int FolderRows::read_fd() const { return state_->read ? state_->read->wake_fd() : -1; }
bool FolderRows::TakeRead() {
  State& s = *state_;
  ReadProgress progress;
  if (!s.Take(progress)) return false;
  if (progress.done && progress.error != 0 &&
      (!s.read_opened || s.ReadFailure(progress.error) != 0)) {
    s.notice = FolderError(s.folder, progress.error);
  }
  return true;
}

void FolderRows::ForgetListing() {
  State& s = *state_;
  s.EndRead();
  s.NewListing();
  s.notice = FolderError(s.folder, ENOMEM);
}

FolderRows::RowKey FolderRows::KeyOf(std::size_t row) const {
  State& s = *state_;
  if (row < s.parent_rows()) return {};
  row -= s.parent_rows();
  if (row < s.folders().size()) return {1, s.folders().At(row, s.listing, s.screen_rows)};
  row -= s.folders().size();
  if (row < s.files().size()) return {2, s.files().At(row, s.listing, s.screen_rows)};
  return {};
}

std::size_t FolderRows::RowOf(RowKey key) const {
  State& s = *state_;
  switch (key.group) {
    case 1:
      return s.parent_rows() + s.folders().PositionOf(key.entry, s.listing);
    case 2:
      return s.parent_rows() + s.folders().size() + s.files().PositionOf(key.entry, s.listing);
    default:
      return 0;
  }
}

const std::string& FolderRows::notice() const {
  return state_->notice.empty() ? state_->read_error : state_->notice;
}
SortOrder FolderRows::sort_order() const { return state_->sort; }
bool FolderRows::SetSortOrder(SortOrder order, const ProgressReport& progress,
                              ProgressPacing pacing, std::size_t shown_from) {
  State& s = *state_;
  if (order == s.sort) return true;
  const SortOrder before = s.sort;
  s.sort = order;
  const SortOrder folder_order = FolderOrder(order);
  const bool folders_kept =
      s.all_folders.order() == folder_order || s.all_folders.CanReorderTo(folder_order);
  const bool files_kept = s.all_files.CanReorderTo(order);
  if ((!folders_kept || !files_kept) &&
      !s.Remake(folders_kept, files_kept, progress, pacing, shown_from)) {
    // Stopped: the old order again, from the rows kept and the listing.
    s.sort = before;
    s.Rebuild();
    return false;
  }
  s.Reorder(folders_kept, files_kept);
  return true;
}

void FolderRows::SortElsewhere(SortOrder order, std::function<void()> before,
                               std::function<void(bool)> then) {
  State& s = *state_;
  if (s.sorting) s.StopSorting();
  const SortOrder folder_order = FolderOrder(order);
  const bool folders_kept =
      s.all_folders.order() == folder_order || s.all_folders.CanReorderTo(folder_order);
  const bool files_kept = s.all_files.order() == order || s.all_files.CanReorderTo(order);
  const bool looks_up =
      (!folders_kept && folder_order.needs_details()) || (!files_kept && order.needs_details());
  if (order == s.sort || !s.elsewhere() || !looks_up) {
    if (before) before();
    const bool sorted = SetSortOrder(order);
    if (then) then(sorted);
    return;
  }
  s.SortElsewhere(order, folders_kept, files_kept, std::move(before), std::move(then));
}

std::optional<FolderRows::SortProgress> FolderRows::sorting() const {
  const State& s = *state_;
  if (!s.sorting) return std::nullopt;
  return SortProgress{s.sorting->order, s.sorting->look_up.done(), s.sorting->look_up.total(),
                      s.sorting->look_up.waited()};
}

void FolderRows::StopSorting() {
  if (state_->sorting) state_->StopSorting();
}

void FolderRows::SetNarrowing(std::string_view text) {
  State& s = *state_;
  if (text == s.narrowing.text()) return;
  auto folded = [](std::string_view from) {
    std::string to(from);
    for (char& c : to) c = text::FoldAscii(c);
    return to;
  };
  const bool grows =
      s.narrowing.active() && folded(text).find(folded(s.narrowing.text())) != std::string::npos;
  if (!s.narrowing.active()) s.narrowing.Reset(s.listing.size());
  s.narrowing.SetText(text, s.listing);
  s.Narrow(grows);
}

const std::string& FolderRows::narrowing() const { return state_->narrowing.text(); }
std::size_t FolderRows::unnarrowed_count() const {
  return state_->all_folders.size() + state_->all_files.size();
}

EntryDetails FolderRows::Details(std::size_t row) const {
  State& s = *state_;
  // Looked up here, not while the folder is read: a slow disk would hold
  // the dialog up.
  if (s.read && !s.elsewhere()) return {};
  const std::optional<std::uint32_t> entry = s.EntryOf(row);
  if (!entry) return {};
  return s.details.Get(*entry, s.listing.name(*entry));
}

void FolderRows::DropUnwanted() {
  state_->details.DropUnwanted();
  state_->TakeKinds();
}
bool FolderRows::asking() const { return state_->details.asked() > 0; }

LookUps::Ticket FolderRows::AskFullDetails(std::size_t row,
                                           std::function<void(const FullDetails&)> then) const {
  State& s = *state_;
  const std::optional<std::uint32_t> entry = s.EntryOf(row);
  if (!entry || !s.details.folder()) {
    FullDetails none;
    none.error = ENOENT;
    then(none);
    return {};
  }
  auto found = std::make_shared<FullDetails>();
  const std::string name(s.listing.name(*entry));
  return s.reading.look_ups->Post(
      s.folder + name, LookUps::Kind::LookUp,
      [folder = s.details.folder(), name, found](const LookUps::Stop&, unsigned) {
        *found = LookUpFullDetails(folder->fd, name);
      },
      [found, then = std::move(then)](int error) {
        if (error != 0) found->error = error;
        then(*found);
      });
}

FullDetails FolderRows::FullDetailsOf(std::size_t row) const {
  State& s = *state_;
  if (s.read) return {};
  const std::optional<std::uint32_t> entry = s.EntryOf(row);
  if (!entry) return {};
  return LookUpFullDetails(s.details.folder_fd(), s.listing.name(*entry));
}

void FolderRows::SetPatterns(std::string patterns, bool typed) {
  state_->typed_filter = typed;
  state_->SetPatterns(std::move(patterns));
  state_->Rebuild();
}

const FolderListing& FolderRows::listing() const { return state_->listing; }

void FolderRows::SetNotice(std::string notice) { state_->notice = std::move(notice); }

}  // namespace file_dialog
