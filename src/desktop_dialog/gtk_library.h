// GTK 3, loaded when a dialog first needs it: the program itself has no
// link to it and runs where it is not installed. Only the dialog's child
// process loads it. Its headers give the types; every call goes through
// the pointers here.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <variant>

namespace desktop_dialog {

#define FILEDLG_GTK_FUNCTIONS(X)                    \
  X(g_dgettext)                                     \
  X(g_dpgettext2)                                   \
  X(g_free)                                         \
  X(g_signal_connect_data)                          \
  X(g_signal_handlers_disconnect_matched)           \
  X(g_type_check_instance_is_a)                     \
  X(gdk_display_get_default)                        \
  X(gdk_display_get_name)                           \
  X(gdk_display_sync)                               \
  X(gdk_window_set_transient_for)                   \
  X(gtk_dialog_add_button)                          \
  X(gtk_dialog_run)                                 \
  X(gtk_dialog_set_default_response)                \
  X(gtk_file_chooser_add_filter)                    \
  X(gtk_file_chooser_dialog_new)                    \
  X(gtk_file_chooser_get_filename)                  \
  X(gtk_file_chooser_get_filter)                    \
  X(gtk_file_chooser_remove_filter)                 \
  X(gtk_file_chooser_select_filename)               \
  X(gtk_file_chooser_set_current_folder)            \
  X(gtk_file_chooser_set_current_name)              \
  X(gtk_file_chooser_set_do_overwrite_confirmation) \
  X(gtk_file_chooser_set_filter)                    \
  X(gtk_file_filter_add_custom)                     \
  X(gtk_file_filter_new)                            \
  X(gtk_file_filter_set_name)                       \
  X(gtk_init_check)                                 \
  X(gtk_message_dialog_format_secondary_text)       \
  X(gtk_message_dialog_new)                         \
  X(gtk_widget_destroy)                             \
  X(gtk_widget_get_window)                          \
  X(gtk_widget_realize)                             \
  X(gtk_window_present_with_time)                   \
  X(gtk_window_set_title)

struct GtkLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): name is declared, not an expression
#define FILEDLG_GTK_POINTER(name) decltype(&::name) name = nullptr;
  FILEDLG_GTK_FUNCTIONS(FILEDLG_GTK_POINTER)
#undef FILEDLG_GTK_POINTER

  // GDK's X11 backend, declared here rather than through gdkx.h and Xlib's
  // macros; null where GDK has no X11 backend.
  GType (*gdk_x11_display_get_type)() = nullptr;
  GdkWindow* (*gdk_x11_window_foreign_new_for_display)(GdkDisplay*, unsigned long) = nullptr;
  guint32 (*gdk_x11_get_server_time)(GdkWindow*) = nullptr;
};

// The loaded library, or why it could not be loaded.
std::variant<GtkLibrary, std::string> LoadGtkLibrary();

}  // namespace desktop_dialog
