#include "terminal_dialog/view/details_text.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

#include "text/name_display.h"

namespace terminal_dialog {
namespace {

constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};

std::string WithUnit(std::uint64_t whole, int tenth, int unit) {
  std::string text = std::to_string(whole);
  if (tenth >= 0) text += "." + std::to_string(tenth);
  return text + " " + kUnits[unit];
}

std::string TimeText(std::int64_t modified_ns, const char* format) {
  std::int64_t seconds = modified_ns / 1'000'000'000;
  if (modified_ns % 1'000'000'000 < 0) --seconds;  // floor, for times before 1970
  auto time = static_cast<std::time_t>(seconds);
  std::tm local;
  // 64-bit nanoseconds reach only from 1677 to 2262: four digits of year.
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

std::string WhatItIs(const file_dialog::FullDetails& details) {
  const file_dialog::EntryDetails& entry = details.entry;
  switch (entry.kind) {
    case file_dialog::EntryKind::Folder:
      return "folder";
    case file_dialog::EntryKind::LinkToFolder:
      return "link to a folder";
    case file_dialog::EntryKind::BrokenLink:
      return "broken link";
    case file_dialog::EntryKind::Fifo:
      return "FIFO";
    case file_dialog::EntryKind::Socket:
      return "socket";
    case file_dialog::EntryKind::Device:
      return "device " + std::to_string(details.device_major) + ", " +
             std::to_string(details.device_minor);
    default:
      break;
  }
  return GroupedNumber(entry.size) + (entry.size == 1 ? " byte" : " bytes");
}

}  // namespace

std::string SizeText(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  int unit = 0;
  std::uint64_t divisor = 1024;
  while (unit < 5 && bytes / divisor >= 1024) {
    divisor *= 1024;
    ++unit;
  }
  std::uint64_t whole = bytes / divisor, rest = bytes % divisor;
  // rest * 10 stays below 10 * 2^60, inside 64 bits.
  std::uint64_t tenths = whole * 10 + (rest * 10 + divisor - 1) / divisor;
  if (tenths < 100) return WithUnit(tenths / 10, static_cast<int>(tenths % 10), unit);
  std::uint64_t up = whole + (rest != 0 ? 1 : 0);
  if (up < 1024 || unit == 5) return WithUnit(up, -1, unit);
  return WithUnit(1, 0, unit + 1);
}

std::string SizeColumn(const file_dialog::EntryDetails& entry) {
  std::string text = file_dialog::KindHasSize(entry.kind) ? SizeText(entry.size) : std::string();
  return std::string(kSizeWidth - std::min(kSizeWidth, text.size()), ' ') + text;
}

std::string DateText(std::int64_t modified_ns) { return TimeText(modified_ns, "%Y-%m-%d %H:%M"); }

std::string DateTimeText(std::int64_t modified_ns) {
  return TimeText(modified_ns, "%Y-%m-%d %H:%M:%S");
}

std::string_view KindMark(file_dialog::EntryKind kind) {
  switch (kind) {
    case file_dialog::EntryKind::File:
      return "";
    case file_dialog::EntryKind::Executable:
      return "*";
    case file_dialog::EntryKind::Folder:
      return "/";
    case file_dialog::EntryKind::LinkToFolder:
      return "@/";
    case file_dialog::EntryKind::LinkToFile:
      return "@";
    case file_dialog::EntryKind::BrokenLink:
      return "@!";
    case file_dialog::EntryKind::Fifo:
      return "|";
    case file_dialog::EntryKind::Socket:
      return "=";
    case file_dialog::EntryKind::Device:
      return "#";
    case file_dialog::EntryKind::Unknown:
      break;
  }
  return "?";
}

std::string PermissionsText(mode_t mode) {
  char type = '-';
  if (S_ISDIR(mode)) type = 'd';
  if (S_ISLNK(mode)) type = 'l';
  if (S_ISFIFO(mode)) type = 'p';
  if (S_ISSOCK(mode)) type = 's';
  if (S_ISCHR(mode)) type = 'c';
  if (S_ISBLK(mode)) type = 'b';
  std::string text(1, type);
  // Each of user, group, other: read, write, and execute merged with its
  // special bit (setuid, setgid, sticky).
  const mode_t special[] = {S_ISUID, S_ISGID, S_ISVTX};
  const char set_letter[] = {'s', 's', 't'};
  for (int who = 0; who < 3; ++who) {
    int shift = 6 - 3 * who;
    text += (mode >> shift & 4) ? 'r' : '-';
    text += (mode >> shift & 2) ? 'w' : '-';
    bool run = mode >> shift & 1, extra = (mode & special[who]) != 0;
    char letter = set_letter[who];
    text += extra ? (run ? letter : static_cast<char>(letter - 32)) : (run ? 'x' : '-');
  }
  return text;
}

std::string GroupedNumber(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

std::string CountText(std::size_t shown, std::size_t total) {
  return GroupedNumber(shown) + " of " + GroupedNumber(total);
}

std::string FullDetailsText(const file_dialog::FullDetails& details, std::string_view name) {
  if (details.entry.kind == file_dialog::EntryKind::Unknown) {
    return text::DisplayName(name).text +
           ": cannot read its details: " + std::strerror(details.error) + ".";
  }
  std::string text = WhatItIs(details);
  text += "  " + DateTimeText(details.entry.modified_ns);
  text += "  " + PermissionsText(details.mode);
  text +=
      "  " + text::DisplayName(details.owner).text + " " + text::DisplayName(details.group).text;
  if (!details.link_target.empty()) text += "  -> " + text::DisplayName(details.link_target).text;
  return text;
}

}  // namespace terminal_dialog
