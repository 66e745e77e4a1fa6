// A multi-line edit's shown lines: the hard lines, wrapped at the box's width, and the line
// messages that answer by them.
#include "user/controls/edit_lines.h"

#include <algorithm>

namespace winsub::controls {
namespace {
bool IsSpace(WCHAR c) { return c == u' ' || c == u'\t'; }

// The most characters from start on (at least one) whose width fits in room.
size_t FittingCount(HDC dc, const std::u16string& text, size_t start, size_t end, int room) {
  size_t low = 1, high = end - start;
  while (low < high) {
    size_t middle = (low + high + 1) / 2;
    if (PieceWidth(dc, text, start, middle) <= room)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

// Where a line that starts at start and is full after count characters breaks: after the
// spaces that follow its last whole word, or inside a word no line holds.
size_t BreakAt(const std::u16string& text, size_t start, size_t end, size_t count) {
  size_t at = start + count;
  if (at < end && IsSpace(text[at])) {
    while (at < end && IsSpace(text[at])) ++at;
    return at;
  }
  for (size_t k = at; k > start + 1; --k)
    if (IsSpace(text[k - 1])) return k;
  return at;
}

void WrapHardLine(HDC dc, const std::u16string& text, size_t start, size_t end, int room,
                  std::vector<ShownLine>* lines) {
  while (room > 0 && start < end && PieceWidth(dc, text, start, end - start) > room) {
    size_t at = BreakAt(text, start, end, FittingCount(dc, text, start, end, room));
    if (at >= end) break;
    lines->push_back({start, at - start});
    start = at;
  }
  lines->push_back({start, end - start});
}

// EM_LINELENGTH: the length of the line holding a character; at -1, the characters left
// unselected on the lines the selection touches.
LRESULT LineLength(const std::vector<ShownLine>& lines, size_t selStart, size_t selEnd, WPARAM wParam) {
  if (static_cast<INT_PTR>(wParam) != -1) {
    if (wParam > lines.back().start + lines.back().length) return 0;
    const ShownLine& line = lines[LineOfOffset(lines, static_cast<size_t>(wParam))];
    return static_cast<LRESULT>(line.length);
  }
  const ShownLine& first = lines[LineOfOffset(lines, selStart)];
  const ShownLine& last = lines[LineOfOffset(lines, selEnd)];
  size_t before = selStart - first.start;
  size_t after = last.start + last.length > selEnd ? last.start + last.length - selEnd : 0;
  return static_cast<LRESULT>(before + after);
}

// EM_GETLINE: the line's characters into the caller's buffer, whose first word tells its size;
// no terminating zero.
LRESULT CopyLine(const std::vector<ShownLine>& lines, const std::u16string& text, WPARAM index,
                 LPARAM lParam) {
  auto* buffer = reinterpret_cast<WCHAR*>(lParam);
  if (buffer == nullptr || index >= lines.size()) return 0;
  size_t room = static_cast<WORD>(buffer[0]);
  size_t count = std::min(room, lines[index].length);
  text.copy(buffer, count, lines[index].start);
  return static_cast<LRESULT>(count);
}
}  // namespace

int PieceWidth(HDC dc, const std::u16string& text, size_t start, size_t length) {
  if (length == 0) return 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(length), &size);
  return static_cast<int>(size.cx);
}

std::vector<ShownLine> LayOutLines(HDC dc, const std::u16string& text, bool multiLine, int room) {
  std::vector<ShownLine> lines;
  if (!multiLine) return {{0, text.size()}};
  size_t start = 0;
  for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", start)) {
    WrapHardLine(dc, text, start, at, room, &lines);
    start = at + 2;
  }
  WrapHardLine(dc, text, start, text.size(), room, &lines);
  return lines;
}

size_t LineOfOffset(const std::vector<ShownLine>& lines, size_t offset) {
  auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                [](size_t value, const ShownLine& line) { return value < line.start; });
  return after == lines.begin() ? 0 : static_cast<size_t>(after - lines.begin()) - 1;
}

int WidestLine(HDC dc, const std::u16string& text, const std::vector<ShownLine>& lines) {
  int widest = 0;
  for (const ShownLine& line : lines)
    widest = std::max(widest, PieceWidth(dc, text, line.start, line.length));
  return widest;
}

bool AnswerLineMessage(const std::vector<ShownLine>& lines, const std::u16string& text, size_t selStart,
                       size_t selEnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  auto asked = static_cast<INT_PTR>(static_cast<int>(wParam));
  switch (message) {
    case EM_GETLINECOUNT:
      *answer = static_cast<LRESULT>(lines.size());
      return true;
    case EM_LINEINDEX: {
      size_t index = asked < 0 ? LineOfOffset(lines, selEnd) : static_cast<size_t>(asked);
      *answer = index < lines.size() ? static_cast<LRESULT>(lines[index].start) : -1;
      return true;
    }
    case EM_LINEFROMCHAR:
      *answer = static_cast<LRESULT>(LineOfOffset(lines, asked < 0 ? selStart : static_cast<size_t>(asked)));
      return true;
    case EM_LINELENGTH:
      *answer = LineLength(lines, selStart, selEnd, asked < 0 ? static_cast<WPARAM>(-1) : wParam);
      return true;
    case EM_GETLINE:
      *answer = CopyLine(lines, text, wParam, lParam);
      return true;
    default:
      return false;
  }
}
}  // namespace winsub::controls
