#include "desktop_dialog/gtk_words.h"

#include "file_dialog/rules/name_resolution.h"

#include "desktop_dialog/gtk_library.h"

namespace desktop_dialog {

std::string WithoutMnemonic(std::string_view label) {
  std::string title;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '_' && i + 1 < label.size()) ++i;
    title += label[i];
  }
  return title;
}

std::string StockLabel(const GtkLibrary& gtk, const char* label) {
  const char* words = gtk.g_dpgettext2("gtk30", "Stock label", label);
  return words != nullptr ? words : label;
}

std::string Filled(std::string_view words, std::string_view value) {
  std::string text(words);
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

ReplaceQuestion ReplaceQuestionFor(const GtkLibrary& gtk, const std::string& path) {
  auto words = [&](const char* english) {
    const char* own = gtk.g_dgettext("gtk30", english);
    return std::string(own != nullptr ? own : english);
  };
  std::string folder(file_dialog::FolderPart(path));
  if (folder.size() > 1) folder.pop_back();
  const std::string_view folder_name =
      folder == "/" ? std::string_view(folder) : file_dialog::LastPart(folder);
  return {
      Filled(words("A file named \u201c%s\u201d already exists.  Do you want to replace it?"),
             file_dialog::LastPart(path)),
      Filled(words("The file already exists in \u201c%s\u201d.  Replacing it will overwrite its "
                   "contents."),
             folder_name),
      words("_Cancel"), words("_Replace")};
}

}  // namespace desktop_dialog
