#include "desktop_dialog/child_report.h"

#include <charconv>

namespace desktop_dialog {
namespace {

constexpr std::size_t kHeader = 5;
// A path is far shorter; anything longer is a stream gone wrong.
constexpr std::uint32_t kLongestText = 1 << 20;

bool KnownKind(char kind) {
  switch (static_cast<ReportKind>(kind)) {
    case ReportKind::Started:
    case ReportKind::Shown:
    case ReportKind::Unavailable:
    case ReportKind::Type:
    case ReportKind::Chosen:
    case ReportKind::Cancelled:
      return true;
  }
  return false;
}

}  // namespace

std::string EncodeReport(ReportKind kind, std::string_view text) {
  std::string bytes(1, static_cast<char>(kind));
  const auto size = static_cast<std::uint32_t>(text.size());
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((size >> shift) & 0xff);
  bytes += text;
  return bytes;
}

void ReportReader::Feed(std::string_view bytes) { buffer_ += bytes; }

std::optional<Report> ReportReader::Next() {
  if (broken_ || buffer_.size() < kHeader) return std::nullopt;
  if (!KnownKind(buffer_[0])) {
    broken_ = true;
    return std::nullopt;
  }
  std::uint32_t size = 0;
  for (int i = 4; i >= 1; --i) size = (size << 8) | static_cast<unsigned char>(buffer_[i]);
  if (size > kLongestText) {
    broken_ = true;
    return std::nullopt;
  }
  if (buffer_.size() < kHeader + size) return std::nullopt;
  Report report{static_cast<ReportKind>(buffer_[0]), buffer_.substr(kHeader, size)};
  buffer_.erase(0, kHeader + size);
  return report;
}

std::optional<std::size_t> ParseTypeIndex(std::string_view text) {
  std::size_t index = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, index);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return index;
}

}  // namespace desktop_dialog
