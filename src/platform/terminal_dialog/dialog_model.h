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

#include "platform/windows_api.h"

namespace terminal_dialog {

enum class DialogKind { Open, Save };

struct FileFilter {
  std::string display;   // "Basic Files (*.BAS)"
  std::string patterns;  // "*.BAS", or several joined by ';'
};

// What the dialog was asked for, read out of the request record.
struct DialogOptions {
  DialogKind kind = DialogKind::Open;
  DWORD flags = 0;
  std::vector<FileFilter> filters;
  std::size_t filter_index = 0;  // 0-based, already brought into range
  std::string default_extension;
  std::string initial_file;  // lpstrFile's text
  std::string initial_dir;   // lpstrInitialDir's text
  std::size_t max_file = 0;  // nMaxFile: room for the path and its NUL
};

// Parses the record; the record's nFilterIndex is brought into range and
// written back here, as the platform does when its dialog opens.
DialogOptions ReadDialogOptions(OPENFILENAMEA& request, DialogKind kind);

// Puts a confirmed path into the record: lpstrFile, nFileOffset,
// nFileExtension. The path must fit nMaxFile with its NUL.
void WriteConfirmedPath(OPENFILENAMEA& request, std::string_view path);

struct ListEntry {
  std::string_view name;  // the real bytes; ".." for the parent row
  bool is_folder = false;
  bool is_parent = false;
};

// What happened to a typed name, or to Enter on the list.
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
  explicit DialogModel(DialogOptions options);

  const DialogOptions& options() const { return options_; }
  const std::string& folder() const;  // ends with "/"

  // The rows: "..", then folders, then the files the filter lets through.
  std::size_t row_count() const;
  ListEntry row(std::size_t index) const;

  std::size_t selected() const;
  void Select(std::size_t index);
  void MoveSelection(std::ptrdiff_t delta);  // clamps

  // The next row after the selection whose name starts with prefix, ignoring
  // case; wraps around. False if none.
  bool JumpToPrefix(std::string_view prefix);

  std::size_t filter_index() const;
  void SetFilterIndex(std::size_t index);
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
  DialogOptions options_;
  // The implementation's state lives behind here.
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace terminal_dialog
