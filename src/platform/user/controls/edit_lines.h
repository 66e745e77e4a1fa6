// The lines a multi-line edit shows. Without ES_AUTOHSCROLL (and without a horizontal bar) its
// hard lines wrap at the width of the box, after the spaces that end a word, and a word longer
// than a line is broken where the line is full; the text keeps no break of its own. The line
// messages (EM_GETLINECOUNT, EM_LINEINDEX, EM_LINELENGTH, EM_LINEFROMCHAR, EM_GETLINE) answer by
// these shown lines.
#pragma once
#include <string>
#include <vector>

#include "winsub/user.h"

namespace winsub::controls {
// Where a shown line starts in the text and how many characters it holds (a hard line's ending
// CR LF is not counted; the spaces a wrapped line breaks after are).
struct ShownLine {
  size_t start;
  size_t length;
};

// The text's lines in the DC's font: a single-line edit's one line, a multi-line edit's hard
// lines, each wrapped at room pixels when room is above zero.
std::vector<ShownLine> LayOutLines(HDC dc, const std::u16string& text, bool multiLine, int room);
// The line that holds a character offset (an offset at a wrapped line's end belongs to the next).
size_t LineOfOffset(const std::vector<ShownLine>& lines, size_t offset);
// How wide a piece of the text is in the DC's font.
int PieceWidth(HDC dc, const std::u16string& text, size_t start, size_t length);
// The widest line, in pixels.
int WidestLine(HDC dc, const std::u16string& text, const std::vector<ShownLine>& lines);

// Answers one of the line messages; false for any other message.
bool AnswerLineMessage(const std::vector<ShownLine>& lines, const std::u16string& text, size_t selStart,
                       size_t selEnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer);
}  // namespace winsub::controls
