// A GTK module, loaded through GTK_MODULES into the desktop dialog under
// test, that writes on each file chooser's X window what xdotool cannot see:
// the folder the chooser is in, the kind of widget that has the keyboard and
// the text of its name field. GTK moves to a typed folder in several steps
// after the Return, each in its own turn of the main loop, and the window's
// picture can rest between them; these properties change only when the step
// is done.
//
// It also keeps Open's field from completing a name in place. GTK does that
// whenever a folder read ends, "sub" to "sub/" and then to "sub/a.bas" when
// that is the one file there, so a slow disk decides what the Return takes;
// the cases are about what the program does with the name a person typed.
//
// The same state also goes, as lines, to a file the test may name, and
// orders come from a FIFO it may name: that works without X, on Wayland,
// where nothing can type into the dialog from outside.
#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/chooser_state.h"

namespace {

void Publish(GtkWidget* window, const char* property, const char* value) {
  GdkWindow* native = gtk_widget_get_window(window);
  if (native == nullptr) return;
  gdk_property_change(native, gdk_atom_intern_static_string(property),
                      gdk_atom_intern_static_string("UTF8_STRING"), 8, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(value),
                      static_cast<gint>(std::strlen(value)));
}

void Report(const std::string& line) {
  const char* path = g_getenv(testing_support::chooser_state::kReportVariable);
  if (path == nullptr) return;
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  // One write a line, so that a reader never sees half of one.
  if (write(fd, text.data(), text.size()) < 0) g_warning("cannot report %s", line.c_str());
  close(fd);
}

void PublishFolder(GtkWidget* window) {
  gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(window));
  Publish(window, testing_support::chooser_state::kFolder, folder != nullptr ? folder : "");
  if (folder != nullptr) Report(std::string("folder ") + folder);
  g_free(folder);
}

const char* TitleOf(GtkWidget* window) {
  const char* title = gtk_window_get_title(GTK_WINDOW(window));
  return title != nullptr ? title : "";
}

void ReportButton(GtkWidget* window, const char* name, gint response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), response);
  if (button == nullptr || !GTK_IS_BUTTON(button)) return;
  const char* label = gtk_button_get_label(GTK_BUTTON(button));
  Report(std::string("button ") + name + " " + (label != nullptr ? label : ""));
}

// After GDK's own handler, which hands the frame to the display; the round
// trip then sees that the display has it. The same for any GTK program, so
// that a benchmark may time another's window the same way.
void OnFirstPaint(GdkFrameClock* clock, gpointer data) {
  auto* window = static_cast<GtkWidget*>(data);
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(OnFirstPaint), data);
  gdk_display_sync(gtk_widget_get_display(window));
  Report(std::string("painted ") + TitleOf(window));
}

void ReportFirstPaint(GtkWidget* window) {
  if (g_object_get_data(G_OBJECT(window), "filedlg-paint") != nullptr) return;
  g_object_set_data(G_OBJECT(window), "filedlg-paint", window);
  GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
  if (clock != nullptr) g_signal_connect(clock, "after-paint", G_CALLBACK(OnFirstPaint), window);
}

gboolean OnMapped(GtkWidget* window, GdkEvent*, gpointer) {
  ReportFirstPaint(window);
  Report(std::string(GTK_IS_MESSAGE_DIALOG(window) ? "message " : "mapped ") + TitleOf(window));
  if (GTK_IS_MESSAGE_DIALOG(window)) {
    gchar* text = nullptr;
    gchar* detail = nullptr;
    g_object_get(window, "text", &text, "secondary-text", &detail, nullptr);
    Report(std::string("message-text ") + (text != nullptr ? text : ""));
    Report(std::string("message-detail ") + (detail != nullptr ? detail : ""));
    g_free(text);
    g_free(detail);
  }
  if (GTK_IS_DIALOG(window)) {
    ReportButton(window, "accept", GTK_RESPONSE_ACCEPT);
    ReportButton(window, "cancel", GTK_RESPONSE_CANCEL);
  }
  return FALSE;
}

bool IsNameField(GObject* object) {
  return std::strcmp(G_OBJECT_TYPE_NAME(object), testing_support::chooser_state::kNameField) == 0;
}

// The mapped top-level window of the kind wanted, the last one listed.
GtkWidget* ShownWindow(bool (*wanted)(GtkWidget*)) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr; at = at->next) {
    auto* window = GTK_WIDGET(at->data);
    if (wanted(window) && gtk_widget_get_mapped(window)) found = window;
  }
  g_list_free(windows);
  return found;
}

bool IsChooser(GtkWidget* window) { return GTK_IS_FILE_CHOOSER_DIALOG(window); }
bool IsMessage(GtkWidget* window) { return GTK_IS_MESSAGE_DIALOG(window); }
GtkWidget* ShownChooser() { return ShownWindow(IsChooser); }

// The first widget under top (itself too, and the containers' own parts)
// that wanted takes.
GtkWidget* FindWidget(GtkWidget* top, bool (*wanted)(GtkWidget*)) {
  if (wanted(top)) return top;
  if (!GTK_IS_CONTAINER(top)) return nullptr;
  struct Search {
    bool (*wanted)(GtkWidget*);
    GtkWidget* found;
  } search{wanted, nullptr};
  gtk_container_forall(
      GTK_CONTAINER(top),
      [](GtkWidget* child, gpointer data) {
        auto* at = static_cast<Search*>(data);
        if (at->found == nullptr) at->found = FindWidget(child, at->wanted);
      },
      &search);
  return search.found;
}

bool IsShownNameField(GtkWidget* widget) {
  return IsNameField(G_OBJECT(widget)) && gtk_widget_get_mapped(widget);
}

// The widget whose key bindings Ctrl-L is.
bool IsChooserWidget(GtkWidget* widget) { return GTK_IS_FILE_CHOOSER_WIDGET(widget); }

// As a person types a name: Ctrl-L first where the name field has not the
// keyboard (Open's location field is shown then), then all of it replaced.
void TypeName(GtkWidget* chooser, const std::string& name) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
  if (focus == nullptr || !IsNameField(G_OBJECT(focus))) {
    GtkWidget* widget = FindWidget(chooser, IsChooserWidget);
    if (widget != nullptr) g_signal_emit_by_name(widget, "location-toggle-popup");
    focus = gtk_window_get_focus(GTK_WINDOW(chooser));
  }
  if (focus == nullptr || !IsNameField(G_OBJECT(focus))) {
    Report("the name field has not the keyboard");
    return;
  }
  gtk_entry_set_text(GTK_ENTRY(focus), name.c_str());
  gtk_editable_set_position(GTK_EDITABLE(focus), -1);
}

// As the type list's entry number (from 1) is chosen.
void ChooseFilter(GtkWidget* chooser, const std::string& number) {
  GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
  const int index = std::atoi(number.c_str()) - 1;
  auto* filter =
      index >= 0 ? static_cast<GtkFileFilter*>(g_slist_nth_data(filters, index)) : nullptr;
  if (filter != nullptr) {
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), filter);
  } else {
    Report("no type number " + number);
  }
  g_slist_free(filters);
}

// Return: in the name field, or wherever else the keyboard is (a chosen
// row), which activates the default button.
void Accept(GtkWidget* chooser) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
  if (focus != nullptr && IsNameField(G_OBJECT(focus))) {
    if (!gtk_widget_activate(focus)) Report("the name field took no Return");
  } else if (!gtk_window_activate_default(GTK_WINDOW(chooser))) {
    Report("nothing took the Return");
  }
}

// A button of the message over the chooser, by its response, or Return.
void AnswerMessage(const std::string& answer) {
  GtkWidget* box = ShownWindow(IsMessage);
  if (box == nullptr) {
    Report("no message for " + answer);
  } else if (answer == "default") {
    if (!gtk_window_activate_default(GTK_WINDOW(box))) Report("nothing took the Return");
  } else {
    const gint response = answer == "accept" ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL;
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
    if (button != nullptr) {
      gtk_button_clicked(GTK_BUTTON(button));
    } else {
      Report("the message has no " + answer + " button");
    }
  }
}

// Each chooser gets a number when it is made, its process's and its own,
// so that one shown again can be told from a new one.
gsize NumberOf(GtkWidget* window) {
  return window != nullptr ? GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(window), "filedlg-number"))
                           : 0;
}

std::string Field(const char* name, const std::string& value) {
  return std::string("\t") + name + " " + value;
}

// What the dialog shows, on one line: its number (0: none shown), title,
// folder, the keyboard's widget, the name field's text, the message over it
// and its owner's number, and whether it is busy (the wait cursor is on).
std::string StateLine() {
  GtkWidget* chooser = ShownChooser();
  GtkWidget* box = ShownWindow(IsMessage);
  std::string line = Field("chooser", std::to_string(NumberOf(chooser)));
  if (chooser != nullptr) {
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
    GtkWidget* field = FindWidget(chooser, IsShownNameField);
    GdkWindow* native = gtk_widget_get_window(chooser);
    line +=
        Field("display", G_OBJECT_TYPE_NAME(gtk_widget_get_display(chooser))) +
        Field("title", TitleOf(chooser)) + Field("folder", folder != nullptr ? folder : "") +
        Field("focus", focus != nullptr ? G_OBJECT_TYPE_NAME(focus) : "") +
        Field("text", field != nullptr ? gtk_entry_get_text(GTK_ENTRY(field)) : "") +
        Field("busy", native != nullptr && gdk_window_get_cursor(native) != nullptr ? "1" : "0");
    g_free(folder);
  }
  if (box != nullptr) {
    GtkWindow* owner = gtk_window_get_transient_for(GTK_WINDOW(box));
    line +=
        Field("message", TitleOf(box)) +
        Field("owner", std::to_string(NumberOf(owner != nullptr ? GTK_WIDGET(owner) : nullptr)));
  }
  return line;
}

// Answered once GTK has nothing more urgent to do, so that the orders
// before it and what they started in the loop are done.
void AnswerWhenIdle(const std::string& number) {
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer data) {
        auto* asked = static_cast<std::string*>(data);
        Report("state " + *asked + StateLine());
        delete asked;
        return G_SOURCE_REMOVE;
      },
      new std::string(number), nullptr);
}

void Obey(const std::string& order) {
  if (order.starts_with("ask ")) return AnswerWhenIdle(order.substr(4));
  Report("order " + order);
  if (order.starts_with("message ")) return AnswerMessage(order.substr(8));
  GtkWidget* chooser = ShownChooser();
  if (chooser == nullptr) {
    Report("no chooser for " + order);
  } else if (order.starts_with("name ")) {
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), order.substr(5).c_str());
  } else if (order.starts_with("type ")) {
    TypeName(chooser, order.substr(5));
  } else if (order.starts_with("filter ")) {
    ChooseFilter(chooser, order.substr(7));
  } else if (order == "accept") {
    Accept(chooser);
  } else if (order == "cancel") {
    g_signal_emit_by_name(chooser, "close");
  } else {
    Report("unknown order " + order);
  }
}

gboolean OnOrders(gint fd, GIOCondition, gpointer) {
  static std::string pending;
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) pending.append(buffer, static_cast<std::size_t>(n));
  for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
    const std::string order = pending.substr(0, end);
    pending.erase(0, end + 1);
    Obey(order);
  }
  return G_SOURCE_CONTINUE;
}

// Held open for reading and writing, so that the FIFO never reads as ended
// between two writers.
void ListenForOrders() {
  const char* path = g_getenv(testing_support::chooser_state::kOrdersVariable);
  if (path == nullptr) return;
  int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) g_unix_fd_add(fd, G_IO_IN, OnOrders, nullptr);
}

void PublishFocus(GtkWidget* window) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  Publish(window, testing_support::chooser_state::kFocus,
          focus != nullptr && gtk_widget_get_visible(focus) ? G_OBJECT_TYPE_NAME(focus) : "");
}

void OnFolderChanged(GtkFileChooser* chooser, gpointer) { PublishFolder(GTK_WIDGET(chooser)); }

void OnFilterChanged(GObject* chooser, GParamSpec*, gpointer) {
  GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
  const char* name = filter != nullptr ? gtk_file_filter_get_name(filter) : nullptr;
  Report(std::string("filter ") + (name != nullptr ? name : ""));
}

void OnResponse(GtkDialog*, gint response, gpointer) {
  Report("response " + std::to_string(response));
}

void OnFocusSet(GtkWindow* window, GtkWidget*, gpointer) { PublishFocus(GTK_WIDGET(window)); }

void PublishText(GtkWidget* field) {
  GtkWidget* window = gtk_widget_get_toplevel(field);
  if (GTK_IS_FILE_CHOOSER_DIALOG(window)) {
    Publish(window, testing_support::chooser_state::kText, gtk_entry_get_text(GTK_ENTRY(field)));
    Report(std::string("text ") + gtk_entry_get_text(GTK_ENTRY(field)));
  }
}

gboolean OnEntryChanged(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  GObject* object = G_OBJECT(g_value_get_object(&values[0]));
  if (IsNameField(object)) PublishText(GTK_WIDGET(object));
  return TRUE;
}

// Handled, so GTK inserts nothing.
gboolean KeepTypedText(GtkEntryCompletion*, gchar*, gpointer) { return TRUE; }

gboolean OnRealized(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  GObject* object = G_OBJECT(g_value_get_object(&values[0]));
  if (IsNameField(object)) {
    GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(object));
    if (completion != nullptr) {
      g_signal_connect(completion, "insert-prefix", G_CALLBACK(KeepTypedText), nullptr);
    }
    // A name given before the dialog was shown changed the field when its
    // window had no X window yet to tell.
    PublishText(GTK_WIDGET(object));
  }
  if (GTK_IS_WINDOW(object)) {
    g_signal_connect_after(object, "map-event", G_CALLBACK(OnMapped), nullptr);
  }
  if (!GTK_IS_FILE_CHOOSER_DIALOG(object)) return TRUE;
  if (const char* stop = g_getenv(testing_support::chooser_state::kStopVariable)) {
    kill(static_cast<pid_t>(std::atol(stop)), SIGSTOP);
  }
  static gsize choosers = 0;
  g_object_set_data(object, "filedlg-number",
                    GSIZE_TO_POINTER(static_cast<gsize>(getpid()) * 1000 + ++choosers));
  Report(std::string("display ") + G_OBJECT_TYPE_NAME(gtk_widget_get_display(GTK_WIDGET(object))));
  g_signal_connect_after(object, "current-folder-changed", G_CALLBACK(OnFolderChanged), nullptr);
  g_signal_connect_after(object, "notify::filter", G_CALLBACK(OnFilterChanged), nullptr);
  g_signal_connect_after(object, "set-focus", G_CALLBACK(OnFocusSet), nullptr);
  g_signal_connect(object, "response", G_CALLBACK(OnResponse), nullptr);
  PublishFolder(GTK_WIDGET(object));
  PublishFocus(GTK_WIDGET(object));
  return TRUE;  // stays for the dialogs that follow
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
  // A class's signals exist once the class does. The hook runs after the
  // class handler, when the widget has its X window.
  g_type_class_ref(GTK_TYPE_WIDGET);
  g_type_class_ref(GTK_TYPE_ENTRY);
  g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnRealized, nullptr,
                             nullptr);
  g_signal_add_emission_hook(g_signal_lookup("changed", GTK_TYPE_ENTRY), 0, OnEntryChanged, nullptr,
                             nullptr);
  ListenForOrders();
}
