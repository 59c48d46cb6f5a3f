// What any file dialog shows and decides, with no terminal code: the rows
// listed (FolderRows), and what a typed name or a chosen row means. Which row
// is selected is the front end's.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "file_dialog/browser/folder_rows.h"
#include "file_dialog/browser/name_completion.h"
#include "file_dialog/listing/entry_details.h"
#include "file_dialog/listing/parallel_blocks.h"
#include "file_dialog/order/sort_order.h"
#include "file_dialog/rules/file_dialog_request.h"
#include "file_dialog/rules/submit_outcome.h"

namespace file_dialog {

struct TypedName;
struct FileRules;
struct NameDecision;

// What is asked of the disk: the answer now, when the disk is not needed,
// or the ticket of the look-up, whose answer comes later to the callback,
// on the dialog's thread, in LookUps::Deliver.
template <typename T>
struct Asked {
  std::optional<T> now;
  LookUps::Ticket ticket;
  std::string about;  // the path looked up
};

class FolderBrowser {
 public:
  explicit FolderBrowser(FileDialogRequest request, FolderReading reading = {});

  const FileDialogRequest& request() const { return request_; }
  const std::string& folder() const { return rows_.folder(); }
  // Where the dialog's calls on the disk go.
  LookUps& look_ups() const { return rows_.look_ups(); }
  // What the file-name field starts with: the initial name's last part.
  const std::string& initial_field_text() const { return field_text_; }

  // What is listed, as FolderRows tells.
  std::size_t row_count() const { return rows_.row_count(); }
  ListEntry row(std::size_t index) const { return rows_.row(index); }
  void SetScreenRows(std::size_t rows) { rows_.SetScreenRows(rows); }
  std::optional<std::size_t> FindPrefix(std::string_view prefix, std::size_t after) const {
    return rows_.FindPrefix(prefix, after);
  }
  std::optional<std::size_t> FindFolder(std::string_view name) const {
    return rows_.FindFolder(name);
  }

  std::size_t filter_index() const { return request_.filter_index; }
  // An index out of range is ignored.
  void SetFilterIndex(std::size_t index);
  const std::string& active_patterns() const { return rows_.active_patterns(); }
  bool typed_filter() const { return rows_.typed_filter(); }
  std::size_t file_row_count() const { return rows_.file_row_count(); }
  bool show_hidden() const { return rows_.show_hidden(); }
  void SetShowHidden(bool show) { rows_.SetShowHidden(show); }

  SortOrder sort_order() const { return rows_.sort_order(); }
  bool SetSortOrder(SortOrder order, const ProgressReport& progress = {},
                    ProgressPacing pacing = {}, std::size_t shown_from = 0) {
    return rows_.SetSortOrder(order, progress, pacing, shown_from);
  }

  void SortElsewhere(SortOrder order, std::function<void()> before,
                     std::function<void(bool)> then) {
    rows_.SortElsewhere(order, std::move(before), std::move(then));
  }
  std::optional<FolderRows::SortProgress> sorting() const { return rows_.sorting(); }
  void StopSorting() { rows_.StopSorting(); }

  void SetNarrowing(std::string_view text) { rows_.SetNarrowing(text); }
  const std::string& narrowing() const { return rows_.narrowing(); }
  std::size_t unnarrowed_count() const { return rows_.unnarrowed_count(); }

  EntryDetails Details(std::size_t row) const { return rows_.Details(row); }
  FullDetails FullDetailsOf(std::size_t row) const { return rows_.FullDetailsOf(row); }
  void DropUnwanted() { rows_.DropUnwanted(); }
  bool asking() const { return rows_.asking(); }
  LookUps::Ticket AskFullDetails(std::size_t row,
                                 std::function<void(const FullDetails&)> then) const {
    return rows_.AskFullDetails(row, std::move(then));
  }

  // Enter on a row: opens a folder (".." goes up), or decides on a file.
  SubmitOutcome Activate(std::size_t row);
  // Enter on a typed name, read as ReadTyped says; an empty one, or one of
  // blanks only, does nothing.
  SubmitOutcome Submit(std::string_view typed);
  // After Yes to the overwrite question: checks again and confirms.
  SubmitOutcome ConfirmOverwrite(const std::string& path);

  // The same three with the disk asked on a thread of its own: decided
  // there from copies (the rules, the text, the folder shown; never the live
  // listing), the outcome applied here (a folder opened, the filter changed)
  // before answered has it.
  using Answered = std::function<void(const SubmitOutcome&)>;
  Asked<SubmitOutcome> Activate(std::size_t row, Answered answered);
  Asked<SubmitOutcome> Submit(std::string_view typed, Answered answered);
  Asked<SubmitOutcome> ConfirmOverwrite(const std::string& path, Answered answered);

  bool GoUp();
  // Re-reads the folder; one that has vanished is left for its nearest
  // existing parent. A non-empty result is a message for the user.
  std::string Refresh();
  // The same, the parents looked at on a thread of the disk's. Nothing is
  // read, and answered has nothing, when another folder is shown by then.
  Asked<std::string> Refresh(std::function<void(const std::optional<std::string>&)> answered);

  // While the folder is read, a typed name is looked up on the disk.
  bool reading() const { return rows_.reading(); }
  bool read_stalled() const { return rows_.read_stalled(); }
  std::size_t names_read() const { return rows_.names_read(); }
  int read_fd() const { return rows_.read_fd(); }
  bool TakeRead() { return rows_.TakeRead(); }
  void ForgetListing() { rows_.ForgetListing(); }

  using RowKey = FolderRows::RowKey;
  RowKey KeyOf(std::size_t row) const { return rows_.KeyOf(row); }
  std::size_t RowOf(RowKey key) const { return rows_.RowOf(key); }

  // Tab in the field: the completed text (unchanged if nothing fits
  // further) and the names that fit.
  Completion Complete(std::string_view typed) const;
  // The same; another folder than the one shown is read on a thread of the
  // disk's, into a listing of its own.
  Asked<Completion> Complete(std::string_view typed,
                             std::function<void(const Completion&)> answered) const;

  const std::string& notice() const { return rows_.notice(); }

 private:
  FileRules Rules() const;
  // The rules for a thread of the disk's: no listing, which changes here.
  FileRules DetachedRules() const;
  Asked<SubmitOutcome> Post(const std::string& about, std::function<NameDecision()> decide,
                            Answered answered);
  SubmitOutcome Apply(const NameDecision& decision);
  std::string RefreshTo(const std::string& gone, const std::string& target);
  SubmitOutcome OpenFolderOutcome(const std::string& path);
  SubmitOutcome ApplyWildcard(const TypedName& name);

  FileDialogRequest request_;
  std::string field_text_;
  FolderRows rows_;
};

}  // namespace file_dialog
