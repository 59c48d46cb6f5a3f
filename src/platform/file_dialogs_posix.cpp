// The common file dialogs on POSIX. For now they choose nothing, so every
// dialog ends as if cancelled.
#include "platform/windows_api.h"

namespace {

bool IsKnownRecordSize(DWORD size) {
  return size == OPENFILENAME_SIZE_VERSION_400A || size == sizeof(OPENFILENAMEA);
}

BOOL RunDialog(LPOPENFILENAMEA request) {
  if (request == nullptr || !IsKnownRecordSize(request->lStructSize)) return FALSE;
  return FALSE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA request) { return RunDialog(request); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA request) { return RunDialog(request); }
