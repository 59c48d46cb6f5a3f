#include "desktop_dialog/gtk_chooser.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "desktop_dialog/chosen_name.h"
#include "desktop_dialog/gtk_words.h"
#include "file_dialog/rules/name_pattern.h"
#include "file_dialog/rules/name_resolution.h"

namespace desktop_dialog {
namespace {

using file_dialog::DialogKind;

template <typename To, typename From>
To* As(From* object) {
  return reinterpret_cast<To*>(object);
}

class Chooser {
 public:
  Chooser(const GtkLibrary& gtk, const file_dialog::FileDialogRequest& request,
          const ChooserEvents& events)
      : gtk_(gtk), request_(request), events_(events) {}

  std::optional<std::string> Run(const ChooserSetup& setup) {
    Build(setup);
    std::optional<std::string> chosen;
    while (!chosen) {
      if (gtk_.gtk_dialog_run(As<GtkDialog>(dialog_)) != GTK_RESPONSE_ACCEPT) break;
      chosen = Answer();
    }
    gtk_.gtk_widget_destroy(dialog_);
    return chosen;
  }

 private:
  // In the language GTK shows the rest of the chooser in.
  std::string Title() const {
    return WithoutMnemonic(
        StockLabel(gtk_, request_.kind == DialogKind::Open ? "_Open" : "Save _As"));
  }

  void Build(const ChooserSetup& setup) {
    const bool open = request_.kind == DialogKind::Open;
    dialog_ = gtk_.gtk_file_chooser_dialog_new(
        Title().c_str(), nullptr,
        open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE,
        StockLabel(gtk_, "_Cancel").c_str(), GTK_RESPONSE_CANCEL,
        StockLabel(gtk_, open ? "_Open" : "_Save").c_str(), GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = As<GtkFileChooser>(dialog_);
    // GTK asks about the typed name; the question belongs to the final one.
    gtk_.gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
    gtk_.gtk_dialog_set_default_response(As<GtkDialog>(dialog_), GTK_RESPONSE_ACCEPT);
    AddFilters(chooser);
    gtk_.gtk_file_chooser_set_current_folder(chooser, setup.start_folder.c_str());
    if (!setup.start_name.empty()) {
      if (open) {
        gtk_.gtk_file_chooser_select_filename(chooser,
                                              (setup.start_folder + setup.start_name).c_str());
      } else {
        gtk_.gtk_file_chooser_set_current_name(chooser, setup.start_name.c_str());
      }
    }
    Connect(dialog_, "notify::filter", G_CALLBACK(&Chooser::OnFilterChanged));
    FocusWhenShown(dialog_);
    gtk_.gtk_widget_realize(dialog_);
    SetOwner(setup.owner);
  }

  void AddFilters(GtkFileChooser* chooser) {
    for (const file_dialog::FileFilter& filter : request_.filters) {
      patterns_.push_back(std::make_unique<file_dialog::NamePattern>(filter.patterns));
    }
    for (std::size_t i = 0; i < request_.filters.size(); ++i) {
      GtkFileFilter* filter = gtk_.gtk_file_filter_new();
      gtk_.gtk_file_filter_set_name(filter, request_.filters[i].label.c_str());
      // GTK's own patterns mind letter case; the request's do not.
      gtk_.gtk_file_filter_add_custom(
          filter,
          static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
          &Chooser::Matches, patterns_[i].get(), nullptr);
      gtk_.gtk_file_chooser_add_filter(chooser, filter);
      filters_.push_back(filter);
    }
    filter_index_ = request_.filter_index;
    if (filter_index_ < filters_.size()) {
      gtk_.gtk_file_chooser_set_filter(chooser, filters_[filter_index_]);
    }
  }

  static gboolean Matches(const GtkFileFilterInfo* info, gpointer data) {
    const auto* pattern = static_cast<const file_dialog::NamePattern*>(data);
    if (info->filename != nullptr) {
      return pattern->Matches(file_dialog::LastPart(info->filename)) ? TRUE : FALSE;
    }
    return info->display_name != nullptr && pattern->Matches(info->display_name) ? TRUE : FALSE;
  }

  static void OnFilterChanged(GObject*, GParamSpec*, gpointer self) {
    static_cast<Chooser*>(self)->FilterChanged();
  }

  void FilterChanged() {
    GtkFileFilter* now = gtk_.gtk_file_chooser_get_filter(As<GtkFileChooser>(dialog_));
    for (std::size_t i = 0; i < filters_.size(); ++i) {
      if (filters_[i] == now && i != filter_index_) {
        filter_index_ = i;
        events_.type_chosen(i);
      }
    }
  }

  void Connect(GtkWidget* widget, const char* signal, GCallback callback) {
    gtk_.g_signal_connect_data(widget, signal, callback, this, nullptr, GConnectFlags(0));
  }

  // Without a window manager nobody else gives a new window the keyboard.
  void FocusWhenShown(GtkWidget* window) {
    Connect(window, "map-event", G_CALLBACK(&Chooser::OnMapped));
  }

  // Once: on Wayland presenting a shown window maps it again, for ever.
  static gboolean OnMapped(GtkWidget* window, GdkEvent*, gpointer self) {
    auto* chooser = static_cast<Chooser*>(self);
    chooser->gtk_.g_signal_handlers_disconnect_matched(
        window, GSignalMatchType(G_SIGNAL_MATCH_FUNC | G_SIGNAL_MATCH_DATA), 0, 0, nullptr,
        reinterpret_cast<gpointer>(&Chooser::OnMapped), self);
    chooser->Present(window);
    if (window == chooser->dialog_) chooser->TellShown();
    return FALSE;
  }

  // A compositor that stops answering after the window was made must not
  // pass for one that shows it: the round trip after the map says it is there.
  void TellShown() {
    GdkDisplay* display = gtk_.gdk_display_get_default();
    if (display != nullptr) gtk_.gdk_display_sync(display);
    events_.shown();
  }

  void Present(GtkWidget* window) {
    guint32 time = GDK_CURRENT_TIME;
    GdkWindow* native = gtk_.gtk_widget_get_window(window);
    if (OnX11() && native != nullptr) time = gtk_.gdk_x11_get_server_time(native);
    gtk_.gtk_window_present_with_time(As<GtkWindow>(window), time);
  }

  bool OnX11() const {
    GdkDisplay* display = gtk_.gdk_display_get_default();
    return display != nullptr && gtk_.gdk_x11_display_get_type != nullptr &&
           gtk_.gdk_x11_window_foreign_new_for_display != nullptr &&
           gtk_.gdk_x11_get_server_time != nullptr &&
           gtk_.g_type_check_instance_is_a(As<GTypeInstance>(display),
                                           gtk_.gdk_x11_display_get_type());
  }

  // The terminal's window owns the dialog, as the console window does on Windows.
  void SetOwner(unsigned long owner) {
    if (owner == 0 || !OnX11()) return;
    // Null when no such window exists.
    GdkWindow* foreign =
        gtk_.gdk_x11_window_foreign_new_for_display(gtk_.gdk_display_get_default(), owner);
    GdkWindow* own = gtk_.gtk_widget_get_window(dialog_);
    if (foreign != nullptr && own != nullptr) gtk_.gdk_window_set_transient_for(own, foreign);
  }

  // A typed pattern becomes the type shown, as in the terminal dialog, until
  // the next one or a type chosen from the list.
  void UseTypedFilter(const std::string& folder, const std::string& pattern) {
    GtkFileChooser* chooser = As<GtkFileChooser>(dialog_);
    if (typed_filter_ != nullptr) gtk_.gtk_file_chooser_remove_filter(chooser, typed_filter_);
    typed_filter_ = gtk_.gtk_file_filter_new();
    gtk_.gtk_file_filter_set_name(typed_filter_, ("Typed filter: " + pattern).c_str());
    // GTK may ask the filter after it is removed: it owns its pattern.
    gtk_.gtk_file_filter_add_custom(
        typed_filter_,
        static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
        &Chooser::Matches, new file_dialog::NamePattern(pattern), &Chooser::DropPattern);
    gtk_.gtk_file_chooser_add_filter(chooser, typed_filter_);
    gtk_.gtk_file_chooser_set_filter(chooser, typed_filter_);
    gtk_.gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  }

  static void DropPattern(gpointer pattern) {
    delete static_cast<file_dialog::NamePattern*>(pattern);
  }

  // What Open or Save does with the name: the path to return, or none to stay.
  std::optional<std::string> Answer() {
    GtkFileChooser* chooser = As<GtkFileChooser>(dialog_);
    gchar* name = gtk_.gtk_file_chooser_get_filename(chooser);
    if (name == nullptr) return std::nullopt;  // nothing local chosen
    const std::string path = name;
    gtk_.g_free(name);
    SubmitOutcome outcome = DecideChosenName(request_, filter_index_, path);
    if (outcome.kind == SubmitOutcome::Kind::AskOverwrite) {
      if (!AskReplace(outcome.path)) return std::nullopt;
      outcome = DecideReplaceAgreed(request_, outcome.path);
    }
    switch (outcome.kind) {
      case SubmitOutcome::Kind::Confirmed:
        return outcome.path;
      case SubmitOutcome::Kind::Refused:
        Tell(GTK_MESSAGE_WARNING, outcome.message);
        break;
      case SubmitOutcome::Kind::FolderOpened:
        gtk_.gtk_file_chooser_set_current_folder(chooser, outcome.path.c_str());
        break;
      case SubmitOutcome::Kind::FilterChanged:
        UseTypedFilter(outcome.path, std::string(file_dialog::LastPart(path)));
        break;
      default:
        break;
    }
    return std::nullopt;
  }

  GtkWidget* MessageBox(GtkMessageType type, GtkButtonsType buttons, const std::string& text) {
    GtkWidget* box = gtk_.gtk_message_dialog_new(
        As<GtkWindow>(dialog_), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        type, buttons, "%s", text.c_str());
    gtk_.gtk_window_set_title(As<GtkWindow>(box), Title().c_str());
    return box;
  }

  gint RunBox(GtkWidget* box) {
    FocusWhenShown(box);
    const gint response = gtk_.gtk_dialog_run(As<GtkDialog>(box));
    gtk_.gtk_widget_destroy(box);
    Present(dialog_);
    return response;
  }

  void Tell(GtkMessageType type, const std::string& text) {
    RunBox(MessageBox(type, GTK_BUTTONS_OK, text));
  }

  // Asked as GTK's own chooser asks it, in its words, but with Cancel the
  // default; whether the answer was Replace.
  bool AskReplace(const std::string& path) {
    const ReplaceQuestion words = ReplaceQuestionFor(gtk_, path);
    GtkWidget* box = MessageBox(GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, words.question);
    gtk_.gtk_message_dialog_format_secondary_text(As<GtkMessageDialog>(box), "%s",
                                                  words.detail.c_str());
    gtk_.gtk_dialog_add_button(As<GtkDialog>(box), words.cancel.c_str(), GTK_RESPONSE_CANCEL);
    gtk_.gtk_dialog_add_button(As<GtkDialog>(box), words.replace.c_str(), GTK_RESPONSE_ACCEPT);
    gtk_.gtk_dialog_set_default_response(As<GtkDialog>(box), GTK_RESPONSE_CANCEL);
    return RunBox(box) == GTK_RESPONSE_ACCEPT;
  }

  const GtkLibrary& gtk_;
  const file_dialog::FileDialogRequest& request_;
  const ChooserEvents& events_;
  GtkWidget* dialog_ = nullptr;
  std::vector<std::unique_ptr<file_dialog::NamePattern>> patterns_;
  std::vector<GtkFileFilter*> filters_;
  GtkFileFilter* typed_filter_ = nullptr;
  std::size_t filter_index_ = 0;
};

}  // namespace

std::optional<std::string> RunGtkChooser(const GtkLibrary& gtk,
                                         const file_dialog::FileDialogRequest& request,
                                         const ChooserSetup& setup, const ChooserEvents& events) {
  Chooser chooser(gtk, request, events);
  return chooser.Run(setup);
}

}  // namespace desktop_dialog
