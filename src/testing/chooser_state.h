// What the tests' GTK module writes on a file chooser's window, for the
// driver to wait on; both sides spell the names from here.
#pragma once

namespace testing_support::chooser_state {

inline constexpr char kFolder[] = "_FILEDLG_CHOOSER_FOLDER";
inline constexpr char kFocus[] = "_FILEDLG_CHOOSER_FOCUS";
inline constexpr char kText[] = "_FILEDLG_CHOOSER_TEXT";
// The widget that takes a typed name: Open's location field or Save's name
// field (the search field is another kind).
inline constexpr char kNameField[] = "GtkFileChooserEntry";

}  // namespace testing_support::chooser_state
