// The terminal file dialog's state and rules, with no terminal code: the
// folder shown, its listing under the current filter, the order, the
// selection, and what a typed name means. Tests drive it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialog/file_dialog_request.h"

namespace file_dialog {

struct TypedName;
struct FileRules;

struct ListEntry {
  std::string_view name;  // the real bytes; ".." for the parent row
  bool is_folder = false;
  bool is_parent = false;
};

// What happened to a typed name, or to Enter on the list. Messages are one
// line, with names already made safe to show (see name_display.h).
struct SubmitOutcome {
  enum class Kind {
    Stay,           // nothing to do (empty field, nothing selected)
    FolderOpened,   // the dialog now shows another folder
    FilterChanged,  // a wildcard name became the filter
    Refused,        // message says why; the dialog stays
    AskOverwrite,   // Save: message is the question; path is the final name
    Confirmed,      // path is the full path to return
  };
  Kind kind = Kind::Stay;
  std::string path;
  std::string message;
};

class DialogModel {
 public:
  explicit DialogModel(FileDialogRequest request);

  const FileDialogRequest& request() const { return request_; }
  const std::string& folder() const;  // ends with "/"
  // What the file-name field starts with: the initial name's last part.
  const std::string& initial_field_text() const;

  // The rows: "..", then folders, then the files the filter lets through.
  // At "/" there is no ".." row. Rows are put in order only as far as they
  // are asked for, so asking for the first screen is cheap.
  std::size_t row_count() const;
  ListEntry row(std::size_t index) const;
  // How many rows the view shows at once: what the first sort covers.
  void SetScreenRows(std::size_t rows);

  std::size_t selected() const;
  void Select(std::size_t index);
  void MoveSelection(std::ptrdiff_t delta);  // clamps

  // The next row after the selection whose name starts with prefix, ignoring
  // case; wraps around. False if none.
  bool JumpToPrefix(std::string_view prefix);

  std::size_t filter_index() const;
  // An index out of range is ignored.
  void SetFilterIndex(std::size_t index);
  // The patterns in force: the chosen type's, or a typed wildcard's.
  const std::string& active_patterns() const;
  bool show_hidden() const;
  void SetShowHidden(bool show);

  // Enter on the selected row: opens a folder, or confirms a file.
  SubmitOutcome ActivateSelected();
  // Enter on the file-name field.
  SubmitOutcome Submit(std::string_view typed);
  // After Yes to the overwrite question: checks again and confirms.
  SubmitOutcome ConfirmOverwrite(const std::string& path);

  bool GoUp();
  // Re-reads the folder; one that has vanished is left for its nearest
  // existing parent. A non-empty result is a message for the user.
  std::string Refresh();

  // Tab in the field: the completed text (unchanged if nothing fits).
  std::string Complete(std::string_view typed) const;

  // A message left by the last folder change (unreadable folder and such).
  const std::string& notice() const;

 private:
  FileRules Rules() const;
  SubmitOutcome OpenFolderOutcome(const std::string& path);
  SubmitOutcome ApplyWildcard(const TypedName& name);

  FileDialogRequest request_;
  // The implementation's state lives behind here.
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace file_dialog
