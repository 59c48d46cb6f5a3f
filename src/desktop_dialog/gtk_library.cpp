#include "desktop_dialog/gtk_library.h"

#include <dlfcn.h>

namespace desktop_dialog {
namespace {

constexpr char kLibraryName[] = "libgtk-3.so.0";

template <typename Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

std::variant<GtkLibrary, std::string> LoadGtkLibrary() {
  // Never closed: the child that loads it ends with the dialog.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    return std::string("cannot load GTK 3: ") + (error != nullptr ? error : kLibraryName);
  }
  GtkLibrary gtk;
#define FILEDLG_GTK_FIND(name) \
  if (!Find(handle, #name, gtk.name)) return std::string(kLibraryName) + " lacks " #name;
  FILEDLG_GTK_FUNCTIONS(FILEDLG_GTK_FIND)
#undef FILEDLG_GTK_FIND
  Find(handle, "gdk_x11_display_get_type", gtk.gdk_x11_display_get_type);
  Find(handle, "gdk_x11_window_foreign_new_for_display",
       gtk.gdk_x11_window_foreign_new_for_display);
  Find(handle, "gdk_x11_get_server_time", gtk.gdk_x11_get_server_time);
  return gtk;
}

}  // namespace desktop_dialog
