// A confirmed path written into the record and read back. Input: bytes 0 and
// 1 are nMaxFile, the rest is the path. The path goes into a buffer of exactly
// nMaxFile bytes with its NUL, or not at all; what is read back is the text
// written, and the offsets stay inside it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "posix_dialogs/dialog_record.h"
#include "testing/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t max_file = data[0] | std::size_t{data[1]} << 8;
  const std::string path(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::unique_ptr<char[]> buffer(new char[max_file == 0 ? 1 : max_file]);
  OPENFILENAMEA record{};
  record.lpstrFile = buffer.get();
  record.nMaxFile = static_cast<DWORD>(max_file);
  record.Flags = OFN_NOCHANGEDIR;
  const bool fits = path.size() + 1 <= max_file;
  FUZZ_CHECK(posix_dialogs::WriteDialogResult(record, {path, 0, {}}) == fits);
  if (!fits) return 0;
  const std::string_view text = std::string_view(path).substr(0, path.find('\0'));
  FUZZ_CHECK(std::string_view(buffer.get()) == text);
  FUZZ_CHECK(record.nFileOffset <= path.size() && record.nFileExtension <= path.size());
  const file_dialog::FileDialogRequest request =
      posix_dialogs::ReadDialogRecord(record, file_dialog::DialogKind::Open);
  FUZZ_CHECK(request.initial_name == text);
  FUZZ_CHECK(request.path_limit == max_file - 1);
  return 0;
}
