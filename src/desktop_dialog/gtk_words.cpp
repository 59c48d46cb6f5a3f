#include "desktop_dialog/gtk_words.h"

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

}  // namespace desktop_dialog
