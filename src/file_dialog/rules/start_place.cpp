#include "file_dialog/rules/start_place.h"

#include "file_dialog/rules/name_resolution.h"
#include "platform/lexical_path.h"

namespace file_dialog {

StartPlace FindStartPlace(std::string_view initial_name, std::string_view start_folder,
                          const std::string& cwd) {
  StartPlace place;
  place.name = initial_name;
  if (initial_name.find('/') != std::string_view::npos) {
    std::string full = platform::LexicalFullPath(cwd, initial_name).value_or(cwd);
    place.name = LastPart(full);
    place.folders.emplace_back(FolderPart(full));
  }
  if (!start_folder.empty()) {
    place.folders.push_back(platform::LexicalFullPath(cwd, start_folder).value_or(cwd));
  }
  place.folders.push_back(cwd);
  place.folders.emplace_back("/");
  return place;
}

}  // namespace file_dialog
