#include "terminal_dialog/terminal/inline_region.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace terminal_dialog {
namespace {

// Digits from at; moves at past them.
std::optional<int> Number(std::string_view bytes, std::size_t& at) {
  const std::size_t start = at;
  int value = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 6) {
    value = value * 10 + (bytes[at] - '0');
    ++at;
  }
  if (at == start) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CursorAnswer> FindCursorAnswer(std::string_view bytes) {
  for (std::size_t start = 0; start < bytes.size(); ++start) {
    std::size_t at = start;
    if (bytes.substr(at, 2) == "\x1b[") {
      at += 2;
    } else if (bytes[at] == '\x9b') {
      at += 1;
    } else {
      continue;
    }
    const std::optional<int> row = Number(bytes, at);
    if (!row || at >= bytes.size() || bytes[at] != ';') continue;
    ++at;
    const std::optional<int> col = Number(bytes, at);
    if (!col || at >= bytes.size() || bytes[at] != 'R' || *row < 1 || *col < 1) continue;
    return CursorAnswer{{*row - 1, *col - 1}, start, at + 1};
  }
  return std::nullopt;
}

std::optional<CursorPosition> AskCursorPosition(int fd, std::string_view request, int deadline_ms,
                                                std::string* typed) {
  termios before{};
  if (tcgetattr(fd, &before) != 0) return std::nullopt;
  // The answer must be neither echoed nor held back for a line end.
  termios quiet = before;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &quiet) != 0) return std::nullopt;
  if (typed == nullptr) tcflush(fd, TCIFLUSH);
  std::optional<CursorAnswer> found;
  std::string answer;
  if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(deadline_ms);
    while (!found && answer.size() < 4096) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
      pollfd entry{fd, POLLIN, 0};
      if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0) break;
      char buffer[256];
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
      found = FindCursorAnswer(answer);
    }
  }
  tcsetattr(fd, TCSANOW, &before);
  if (typed != nullptr) {
    if (found) answer.erase(found->start, found->end - found->start);
    *typed += answer;
  }
  if (!found) return std::nullopt;
  return found->position;
}

InlineRegion PlaceInlineRegion(int rows, CursorPosition cursor, int min_rows) {
  rows = std::max(rows, 1);
  cursor.row = std::clamp(cursor.row, 0, rows - 1);
  const int start = cursor.row + (cursor.col > 0 ? 1 : 0);
  const int wanted = std::max(min_rows, rows * 3 / 5);
  InlineRegion region;
  region.height = std::min(std::max(rows - start, wanted), std::max(rows - 1, 1));
  region.scroll = std::max(0, start + region.height - rows);
  region.top = start - region.scroll;
  region.cursor = CursorPosition{std::max(cursor.row - region.scroll, 0), cursor.col};
  return region;
}

}  // namespace terminal_dialog
