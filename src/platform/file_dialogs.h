// Where the program reaches the two common file dialogs. Tests put their own
// dialog here; the program uses the platform's.
#pragma once

#include "platform/windows_api.h"

namespace platform {

using FileDialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEA);
using DialogErrorFunction = DWORD(WINAPI*)();

struct FileDialogFunctions {
  FileDialogFunction open;
  FileDialogFunction save;
  // CommDlgExtendedError: tells a dialog that failed from one cancelled.
  DialogErrorFunction error;
};

FileDialogFunctions& FileDialogs();

}  // namespace platform
