#include "dialogs/dialog_request.h"

#include <cstring>

#include "platform/current_directory.h"
#include "platform/file_dialogs.h"

OPENFILENAMEA DialogRequest;
char FileNameBuffer[DialogBufferSize];
char InitialDirBuffer[DialogBufferSize];

void FillDialogRequest() {
  std::memset(&DialogRequest, 0, DialogRequestSize);
  DialogRequest.lStructSize = DialogRequestSize;
  DialogRequest.hwndOwner = GetConsoleWindow();
  DialogRequest.lpstrFilter = DialogFilter;
  DialogRequest.lpstrFile = FileNameBuffer;
  DialogRequest.nMaxFile = DialogBufferSize;
  DialogRequest.lpstrInitialDir = InitialDirBuffer;
  DialogRequest.lpstrDefExt = DialogDefaultExtension;
}

bool RunFileDialog(DialogMode mode, platform::ConsoleStreams& streams) {
  const platform::FileDialogFunctions& dialogs = platform::FileDialogs();
  DialogRequest.Flags = mode == DialogMode::Open ? OpenDialogFlags : SaveDialogFlags;
  BOOL chosen =
      mode == DialogMode::Open ? dialogs.open(&DialogRequest) : dialogs.save(&DialogRequest);
  if (chosen) {
    // A dialog that forgot the NUL must not make the report read past the buffer.
    std::size_t length = strnlen(FileNameBuffer, DialogBufferSize);
    if (!streams.WritePathLine("CD = ", platform::CurrentDirectory()) ||
        !streams.WritePathLine("FN = ", std::string_view(FileNameBuffer, length))) {
      return false;
    }
  } else if (!streams.WriteLine("cancel pressed")) {
    // Whatever its cause: a dialog that could not run has said why on
    // standard error.
    return false;
  }
  return streams.WriteLine(">");
}
