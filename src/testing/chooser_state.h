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

// Wayland has no window properties. Where the test names them, the module
// appends lines to a report file ("display TYPE", "mapped TITLE", "painted TITLE" (its first
// frame, once the display has it), "response ID" (a chooser's), "folder
// PATH", "text NAME-FIELD", "filter NAME", "message TITLE", "message-text TEXT",
// "message-detail TEXT", "button accept LABEL", "button cancel LABEL") and takes orders from a
// FIFO, a line each: "name TEXT" (Save's name), "type TEXT" (the name typed, after Ctrl-L where
// the name field has not the keyboard), "filter N" (the type list's entry N, from 1), "accept"
// (Return in the name field, else the default button), "cancel" (what Escape does), "message
// accept|cancel|default" (a button of the message over the chooser, or Return there), and
// "ask N", answered once GTK is idle with "state N" and tab-separated fields: chooser (a number,
// 0 for none shown), display, title, folder, focus, text, busy (0 or 1), message, owner.
inline constexpr char kReportVariable[] = "FILEDLG_CHOOSER_REPORT";
// A process the module stops (SIGSTOP) when a chooser is made: a test's
// compositor that answers GTK's start and then no more.
inline constexpr char kStopVariable[] = "FILEDLG_CHOOSER_STOP";
inline constexpr char kOrdersVariable[] = "FILEDLG_CHOOSER_ORDERS";

}  // namespace testing_support::chooser_state
