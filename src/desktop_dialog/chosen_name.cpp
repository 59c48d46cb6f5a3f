#include "desktop_dialog/chosen_name.h"

#include "file_dialog/name_resolution.h"
#include "file_dialog/path_checks.h"

namespace desktop_dialog {
namespace {

file_dialog::FileRules Rules(const file_dialog::FileDialogRequest& request) {
  file_dialog::FileRules rules;
  rules.kind = request.kind;
  rules.must_exist = request.must_exist;
  rules.ask_before_replacing = request.ask_before_replacing;
  rules.path_limit = request.path_limit;
  return rules;
}

}  // namespace

SubmitOutcome DecideChosenName(const file_dialog::FileDialogRequest& request,
                               std::size_t filter_index, const std::string& path) {
  // GTK hands back a name typed in quotes with them; unless a file of that
  // very name is there, it stands as it is, as in the terminal dialog.
  std::string chosen = path;
  const std::string_view last = file_dialog::LastPart(path);
  const file_dialog::TypedText read = file_dialog::ReadTyped(last);
  const bool quoted = read.quoted && read.name.size() + 2 == last.size() &&
                      file_dialog::InspectPath(path).kind == file_dialog::PathState::Kind::Missing;
  if (quoted) chosen = std::string(file_dialog::FolderPart(path)) + std::string(read.name);
  file_dialog::TypedName name = file_dialog::ClassifyTyped("/", chosen, quoted);
  switch (name.kind) {
    case file_dialog::TypedName::Kind::Invalid:
      if (name.message.empty()) return {};
      return {SubmitOutcome::Kind::Refused, {}, name.message};
    case file_dialog::TypedName::Kind::Folder:
      return {SubmitOutcome::Kind::FolderOpened, name.path, {}};
    case file_dialog::TypedName::Kind::Wildcard:
    case file_dialog::TypedName::Kind::File:
      break;
  }
  if (quoted) return file_dialog::DecideTypedFile(Rules(request), chosen, {});
  std::string_view patterns;
  if (filter_index < request.filters.size()) patterns = request.filters[filter_index].patterns;
  return file_dialog::DecideTypedFile(
      Rules(request), path, file_dialog::ExtensionToAdd(patterns, request.default_extension));
}

SubmitOutcome DecideReplaceAgreed(const file_dialog::FileDialogRequest& request,
                                  const std::string& path) {
  return file_dialog::DecideFile(Rules(request), path, true);
}

}  // namespace desktop_dialog
