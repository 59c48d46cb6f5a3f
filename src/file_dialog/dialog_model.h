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

struct TypedName;
struct FileRules;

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
// nFileExtension. A path that does not fit nMaxFile with its NUL writes
// nothing and gives false.
bool WriteConfirmedPath(OPENFILENAMEA& request, std::string_view path);

// Writes a chosen type (0-based) into nFilterIndex at once, so that it stays
// even after Cancel.
// After a confirmed dialog: the process's current directory moves to the
// chosen file's folder unless the request has OFN_NOCHANGEDIR, as the
// platform's dialogs do.
void FollowConfirmedFolder(const OPENFILENAMEA& request);

void WriteFilterIndex(OPENFILENAMEA& request, std::size_t index);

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
  explicit DialogModel(DialogOptions options);

  const DialogOptions& options() const { return options_; }
  const std::string& folder() const;  // ends with "/"
  // What the file-name field starts with: lpstrFile's name part.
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
  void SetFilterIndex(std::size_t index);
  // The same, and written into the record at once.
  void SetFilterIndex(std::size_t index, OPENFILENAMEA& request);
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

  DialogOptions options_;
  // The implementation's state lives behind here.
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace terminal_dialog
