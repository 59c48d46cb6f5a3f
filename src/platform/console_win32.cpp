#include <windows.h>

#include "platform/console.h"

namespace platform {
namespace {

std::uint32_t WriteError(DWORD error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kErrorDiskFull;
  return error;
}

// WriteFile and ReadFile pass bytes through untouched, so no text-mode layer
// can turn CR LF into CR CR LF.
class Win32Console final : public Console {
 public:
  std::uint32_t Write(std::string_view bytes) override {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr) return ERROR_INVALID_HANDLE;
    while (!bytes.empty()) {
      DWORD chunk = bytes.size() > 0x10000 ? 0x10000 : static_cast<DWORD>(bytes.size());
      DWORD written = 0;
      if (!WriteFile(out, bytes.data(), chunk, &written, nullptr))
        return WriteError(GetLastError());
      if (written == 0) return kErrorDiskFull;
      bytes.remove_prefix(written);
    }
    return 0;
  }

  ReadResult Read(std::span<char> buffer) override {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr) return {0, ERROR_INVALID_HANDLE};
    DWORD chunk = buffer.size() > 0x10000 ? 0x10000 : static_cast<DWORD>(buffer.size());
    DWORD got = 0;
    if (!ReadFile(in, buffer.data(), chunk, &got, nullptr)) {
      DWORD error = GetLastError();
      // The writer of a pipe has gone: that is the end of the input.
      if (error == ERROR_BROKEN_PIPE) return {0, 0};
      return {0, error};
    }
    return {got, 0};
  }

  bool OutputIsTerminal() const override { return false; }
  bool InputIsTerminal() const override { return false; }
  bool OutputIsUtf8() const override { return false; }

  void WriteDiagnostic(std::string_view text) override {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (err != nullptr && err != INVALID_HANDLE_VALUE) {
      WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
  }
};

}  // namespace

std::unique_ptr<Console> OpenSystemConsole() { return std::make_unique<Win32Console>(); }

}  // namespace platform
