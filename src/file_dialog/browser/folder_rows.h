// What a file dialog lists, with no terminal code: the folder shown and its
// read, its rows under the filter and the hidden setting, the order, the
// narrowing and the details looked up for the rows. What a typed name means
// is the browser's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/listing/entry_details.h"
#include "file_dialog/listing/folder_read_thread.h"
#include "file_dialog/listing/look_ups.h"
#include "file_dialog/listing/parallel_blocks.h"
#include "file_dialog/order/sort_order.h"

namespace file_dialog {

class FolderListing;

struct ListEntry {
  std::string_view name;  // the real bytes; ".." for the parent row
  bool is_folder = false;
  bool is_parent = false;
  // Its directory entry gave no type and it is not yet looked up: listed
  // among the files whatever the filter, until it is.
  bool kind_unknown = false;
};

// How folders are read.
struct FolderReading {
  // On a thread, with the rows handed over as they come (TakeRead); else
  // each folder is read whole before the call that opens it returns.
  bool in_background = false;
  // Where the names come from: the disk, or what a test makes.
  std::function<std::unique_ptr<FolderSource>()> source = DiskFolderSource;
  // Who makes the calls on the disk for the dialog; never null.
  LookUps* look_ups = &LookUps::Shared();
};

class FolderRows {
 public:
  // patterns: the files' filter to begin with.
  FolderRows(FolderReading reading, std::string patterns);

  const std::string& folder() const;  // ends with "/"
  LookUps& look_ups() const;
  // Starts reading the first of candidates that opens. 0, or the errno when
  // none does (known at once when read whole, or soon enough): the folder
  // shown stays as it was then. In the background, another folder still being
  // opened is shown as the folder meanwhile, empty.
  int Open(std::vector<std::string> candidates);
  int Open(const std::string& path);
  // Whether the folder of the last Open was opened, though its read failed.
  bool opened() const;
  // Shown when no folder can be read at all: "/", empty.
  void ShowRoot();

  // The rows: "..", then folders, then the files the filter lets through.
  // At "/" there is no ".." row. Rows are put in order only as far as they
  // are asked for, so asking for the first screen is cheap.
  std::size_t row_count() const;
  ListEntry row(std::size_t index) const;
  // How many rows the view shows at once: what the first sort covers.
  void SetScreenRows(std::size_t rows);

  // The next row after `after` whose name starts with prefix, ignoring case;
  // wraps around, and the ".." row never counts.
  std::optional<std::size_t> FindPrefix(std::string_view prefix, std::size_t after) const;
  // The row of the folder of that name, if it is listed.
  std::optional<std::size_t> FindFolder(std::string_view name) const;

  // The patterns in force: the chosen type's, or a typed wildcard's.
  const std::string& active_patterns() const;
  // A typed wildcard is the filter, until a type is chosen again.
  bool typed_filter() const;
  void SetPatterns(std::string patterns, bool typed);
  // The rows that are files, not folders.
  std::size_t file_row_count() const;
  bool show_hidden() const;
  void SetShowHidden(bool show);

  // The order of the folders and of the files; it holds for other folders.
  SortOrder sort_order() const;
  // Size and date look up every entry first, spread over the cores, with
  // progress that may stop it: false, and the order stays as it was. One
  // of them after the other, or the other way, looks nothing up again.
  // Meanwhile the rows from shown_from on (a screen of them) are shown as
  // they were, and no other.
  bool SetSortOrder(SortOrder order, const ProgressReport& progress = {},
                    ProgressPacing pacing = {}, std::size_t shown_from = 0);
  // The same without waiting, where folders are read in the background: the
  // keys are looked up elsewhere while the rows stay as they are, in use;
  // before() runs just before the rows change, then(true) once the order
  // is in force, then(false) if it was stopped or the folder changed first.
  // Elsewhere done at once.
  void SortElsewhere(SortOrder order, std::function<void()> before,
                     std::function<void(bool sorted)> then);
  struct SortProgress {
    SortOrder order;
    std::size_t done = 0, total = 0;
    std::chrono::steady_clock::duration waited{};
  };
  // While a SortElsewhere looks its keys up.
  std::optional<SortProgress> sorting() const;
  // The order stays as it was; its then(false) runs.
  void StopSorting();

  // Only the folders and files whose names hold text, ignoring case, and no
  // ".." row; "" shows all again, and so does another folder.
  void SetNarrowing(std::string_view text);
  const std::string& narrowing() const;
  // The folders and files there are without narrowing.
  std::size_t unnarrowed_count() const;

  // A row's kind, size and date, looked up the first time it is asked for;
  // nothing for the ".." row, nor while the folder is still being read.
  // In the background, each is asked for elsewhere and comes back pending
  // until its answer is in.
  EntryDetails Details(std::size_t row) const;
  FullDetails FullDetailsOf(std::size_t row) const;
  // Gives up the rows' look-ups not asked for since the last call: those
  // scrolled past are not waited for.
  void DropUnwanted();
  // Some row's details are asked for and not yet in.
  bool asking() const;
  // The full details of a row, looked up elsewhere; then runs when they come.
  LookUps::Ticket AskFullDetails(std::size_t row,
                                 std::function<void(const FullDetails&)> then) const;

  // While the folder shown is still being opened or read (in the
  // background only). Its rows are those read so far, in order among
  // themselves.
  bool reading() const;
  // The read waits for a thread, its file system's all held: it does not answer.
  bool read_stalled() const;
  std::size_t names_read() const;
  // Readable when more has been read; -1 when nothing is being read.
  int read_fd() const;
  // Takes in what has been read since the last call; true when the rows or
  // the folder changed.
  bool TakeRead();
  // Gives up the rows and the read, to free their memory; the notice says so.
  void ForgetListing();
  // All the names read from the folder, whatever is shown of them.
  const FolderListing& listing() const;

  // A row's entry, to find it again after more rows have come.
  struct RowKey {
    int group = 0;  // 0: "..", 1: a folder, 2: a file
    std::uint32_t entry = 0;
  };
  RowKey KeyOf(std::size_t row) const;
  std::size_t RowOf(RowKey key) const;

  // A message left by the last folder change (unreadable folder and such).
  const std::string& notice() const;
  void SetNotice(std::string notice);

 private:
  // The implementation's state lives behind here.
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace file_dialog
