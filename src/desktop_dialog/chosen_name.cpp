#include "desktop_dialog/chosen_name.h"

#include "file_dialog/rules/name_resolution.h"

namespace desktop_dialog {

SubmitOutcome DecideChosenName(const file_dialog::FileDialogRequest& request,
                               std::size_t filter_index, const std::string& path) {
  // GTK hands back a name typed in quotes with them; unless a file of that
  // very name is there, it stands as it is, as in the terminal dialog.
  // Unquoted, a "*" or "?" makes it the filter, which GTK knows nothing of.
  const std::string_view last = file_dialog::LastPart(path);
  const file_dialog::TypedText read = file_dialog::ReadTyped(last);
  const bool in_quotes = read.quoted && read.name.size() + 2 == last.size();
  file_dialog::TypedName name = file_dialog::ClassifyTyped("/", path, in_quotes);
  const bool quoted = in_quotes && name.kind == file_dialog::TypedName::Kind::File &&
                      name.state.kind == file_dialog::PathState::Kind::Missing;
  if (quoted) {
    name = file_dialog::ClassifyTyped(
        "/", std::string(file_dialog::FolderPart(path)) + std::string(read.name), true);
  }
  return file_dialog::DecideTypedName(file_dialog::RulesOf(request), name, quoted,
                                      file_dialog::ExtensionToAdd(request, filter_index));
}

SubmitOutcome DecideReplaceAgreed(const file_dialog::FileDialogRequest& request,
                                  const std::string& path) {
  return file_dialog::DecideFile(file_dialog::RulesOf(request), path, true);
}

}  // namespace desktop_dialog
