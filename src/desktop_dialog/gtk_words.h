// The dialog's own words in the language GTK shows, from GTK's catalogue:
// GTK 3.24 has no plain "Open" or "Save As" title, but its stock labels
// carry them, and its buttons are those labels.
#pragma once

#include <string>
#include <string_view>

namespace desktop_dialog {

struct GtkLibrary;  // declared without GTK's headers, which the tests lack

// A label as a title: "Ö_ffnen" is "Öffnen"; "__" stands for one "_".
std::string WithoutMnemonic(std::string_view label);

// GTK's stock label (context "Stock label") in its language; the English
// label where the catalogue has none.
std::string StockLabel(const GtkLibrary& gtk, const char* label);

// "%s" in GTK's words filled with value, once.
std::string Filled(std::string_view words, std::string_view value);

// The question before a file is replaced, as GTK's chooser words it: the
// file's name, then its folder's.
struct ReplaceQuestion {
  std::string question;
  std::string detail;
  std::string cancel;
  std::string replace;
};
ReplaceQuestion ReplaceQuestionFor(const GtkLibrary& gtk, const std::string& path);

}  // namespace desktop_dialog
