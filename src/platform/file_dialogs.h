// Where the program reaches the two common file dialogs. Tests put their own
// dialog here; the program uses the platform's.
#pragma once

#include "platform/windows_api.h"

namespace platform {

using FileDialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEA);

struct FileDialogFunctions {
  FileDialogFunction open;
  FileDialogFunction save;
};

FileDialogFunctions& FileDialogs();

}  // namespace platform
