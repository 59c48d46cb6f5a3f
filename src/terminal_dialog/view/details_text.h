// The texts the list shows about its entries: the size and date columns at
// fixed widths, the kind marks (as ls -F has them), the line with the
// selected entry's full details, and counts.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "file_dialog/listing/entry_details.h"

namespace terminal_dialog {

// "0 B", "1023 B", "1.5 KB", "15 KB", "1023 KB", "1.0 MB": 1024-based, rounded
// up as ls -h does so that no file looks smaller than it is.
constexpr std::size_t kSizeWidth = 7;
std::string SizeText(std::uint64_t bytes);
// kSizeWidth columns: the size right-aligned, or blank for what has none.
std::string SizeColumn(const file_dialog::EntryDetails& entry);

// Local time, "2024-05-01 14:03", at this width whatever the date.
constexpr std::size_t kDateWidth = 16;
std::string DateText(std::int64_t modified_ns);
// The same with seconds, for the details line.
std::string DateTimeText(std::int64_t modified_ns);

// "/" folder, "@/" link to a folder, "@" link to a file, "@!" broken link,
// "|" FIFO, "=" socket, "#" device, "*" executable, "?" unknown.
std::string_view KindMark(file_dialog::EntryKind kind);

// "drwxr-xr-x", with s, S, t and T as ls has them.
std::string PermissionsText(mode_t mode);

// "1,234,567"
std::string GroupedNumber(std::uint64_t value);
// "37 of 10,000"
std::string CountText(std::size_t shown, std::size_t total);

// The selected entry's line: what it is or its size in bytes, the date,
// the permissions, owner and group, and where a link points; safe to show.
// name is the entry's, for the message when it could not be looked up.
std::string FullDetailsText(const file_dialog::FullDetails& details, std::string_view name);

}  // namespace terminal_dialog
