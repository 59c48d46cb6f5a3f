#include "platform/file_dialogs.h"

namespace platform {

FileDialogFunctions& FileDialogs() {
  static FileDialogFunctions functions{&GetOpenFileNameA, &GetSaveFileNameA, &CommDlgExtendedError};
  return functions;
}

}  // namespace platform
