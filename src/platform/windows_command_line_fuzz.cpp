// The Windows command-line splitter against a byte-at-a-time model of the
// same rules. The text is a heap block of exactly its size, so that reading
// one byte past it is caught by AddressSanitizer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows_command_line.h"
#include "testing/fuzz_check.h"

namespace {

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// States: between items, inside an item, inside quotes within an item.
std::vector<std::string> ModelSplit(std::string_view text) {
  enum class State { Between, Item, Quoted } state = State::Between;
  std::vector<std::string> items;
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (state == State::Between) {
      if (IsBlank(c)) continue;
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        ++i;  // an empty pair before an item
        continue;
      }
      items.emplace_back();
      state = State::Item;
    }
    if (state == State::Quoted) {
      if (c == '"') {
        state = State::Item;
      } else {
        items.back() += static_cast<char>(c);
      }
    } else if (IsBlank(c)) {
      state = State::Between;
    } else if (c == '"') {
      state = State::Quoted;
    } else {
      items.back() += static_cast<char>(c);
    }
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<char[]> text(new char[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(text.get(), data, size);
  std::vector<std::string> items = platform::SplitWindowsCommandLine({text.get(), size});
  std::vector<std::string> model = ModelSplit({text.get(), size});

  FUZZ_CHECK((items.size() > 1) == (model.size() > 1));
  if (model.size() > 1) FUZZ_CHECK(items[1] == model[1]);
  FUZZ_CHECK(items == model);
  return 0;
}
