// The reader of kolthost ui's scripts: words, quoted text, names looked up in the page and
// RPD-name tables, numbers.
#include "ui_script_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "in_process/model_names.h"
#include "winsub/user.h"

namespace {
// Lookup searches tables of these rows. The value is a long long so that it can be written
// straight into UiStep::number.
struct NamedNumber {
  const char* name;
  long long value;
};

// ReadArguments tries these names first and then falls back to Number, so a button without a row
// here can still be answered by its number. Names match exactly, case included.
const NamedNumber kAnswers[] = {
    {"IDOK", IDOK},         {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT}, {"IDRETRY", IDRETRY},
    {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},       {"IDNO", IDNO},
};

// A key without a row here is given by its code: "key 1001 0x41" stores 65, the code of the A key.
const NamedNumber kKeys[] = {
    {"VK_BACK", VK_BACK},       {"VK_TAB", VK_TAB},       {"VK_RETURN", VK_RETURN}, {"VK_SHIFT", VK_SHIFT},
    {"VK_CONTROL", VK_CONTROL}, {"VK_MENU", VK_MENU},     {"VK_ESCAPE", VK_ESCAPE}, {"VK_SPACE", VK_SPACE},
    {"VK_PRIOR", VK_PRIOR},     {"VK_NEXT", VK_NEXT},     {"VK_END", VK_END},       {"VK_HOME", VK_HOME},
    {"VK_LEFT", VK_LEFT},       {"VK_UP", VK_UP},         {"VK_RIGHT", VK_RIGHT},   {"VK_DOWN", VK_DOWN},
    {"VK_INSERT", VK_INSERT},   {"VK_DELETE", VK_DELETE}, {"VK_F1", VK_F1},         {"VK_F4", VK_F4},
};

// Windows gives the vertical and horizontal names the same codes (SB_LINEUP and SB_LINELEFT are
// both 0), so a step does not record which of the two the script used.
const NamedNumber kScrollCodes[] = {
    {"SB_LINEUP", SB_LINEUP},
    {"SB_LINELEFT", SB_LINELEFT},
    {"SB_LINEDOWN", SB_LINEDOWN},
    {"SB_LINERIGHT", SB_LINERIGHT},
    {"SB_PAGEUP", SB_PAGEUP},
    {"SB_PAGELEFT", SB_PAGELEFT},
    {"SB_PAGEDOWN", SB_PAGEDOWN},
    {"SB_PAGERIGHT", SB_PAGERIGHT},
    {"SB_THUMBPOSITION", SB_THUMBPOSITION},
    {"SB_THUMBTRACK", SB_THUMBTRACK},
    {"SB_TOP", SB_TOP},
    {"SB_LEFT", SB_LEFT},
    {"SB_BOTTOM", SB_BOTTOM},
    {"SB_RIGHT", SB_RIGHT},
    {"SB_ENDSCROLL", SB_ENDSCROLL},
};
// Applied with both signs, to the X and Y of a point and to a scroll position: -32767 passes and
// -32768 is refused.
const long long kLargestCoordinate = 32767;

// What each step takes after its name.
enum Arguments {
  kNone,
  kOpenWhat,
  kPageId,
  kControlOnly,
  kControlValue,
  kControlText,
  kControlKey,
  kAnswerArg,
  kCount,
  kControlPoint,   // a control, then an optional X Y
  kControlMs,      // a control and milliseconds
  kControlScroll,  // a control, an SB_ code, an optional position
  kControlIndex,   // a control and an index
  // one word, quoted text or the rest of the line
  kText,
  kFileButtonId,
};

// One row ties a step's word to its kind and to the shape of its arguments. A step with a known
// shape needs only a row in kSteps; a new shape also needs its cases in ArgumentCount, Usage and
// ReadArguments.
struct StepRow {
  const char* word;
  UiStepKind kind;
  Arguments arguments;
};

// FindStep compares these words exactly, and ReadLine copies the pointer into UiStep::word. The
// words must therefore stay string literals, which outlive the script text and every copy of a
// step.
const StepRow kSteps[] = {
    {"open", kUiOpen, kOpenWhat},
    {"page", kUiPage, kPageId},
    {"set", kUiSet, kControlValue},
    {"click", kUiClick, kControlOnly},
    {"type", kUiType, kControlText},
    {"key", kUiKey, kControlKey},
    {"focus", kUiFocus, kControlOnly},
    {"answer", kUiAnswer, kAnswerArg},
    {"choose", kUiChoose, kCount},
    {"wait", kUiWait, kCount},
    {"state", kUiState, kNone},
    {"ok", kUiOk, kNone},
    {"cancel", kUiCancel, kNone},
    {"apply", kUiApply, kNone},
    {"help", kUiHelp, kNone},
    {"f1", kUiF1, kControlOnly},
    {"context", kUiContext, kControlPoint},
    {"hover", kUiHover, kControlPoint},
    {"mark", kUiMark, kControlOnly},
    {"hold", kUiHold, kControlMs},
    {"release-outside", kUiReleaseOutside, kNone},
    {"scroll", kUiScroll, kControlScroll},
    {"tab", kUiTab, kControlIndex},
    {"file", kUiFile, kText},
    {"filetype", kUiFileType, kCount},
    {"folder", kUiFolder, kCount},
    {"filebutton", kUiFileButton, kFileButtonId},
    {"render", kUiRender, kText},
    {"clip", kUiClip, kText},
    {"paste", kUiPaste, kControlOnly},
    {"settext", kUiSetText, kControlText},
};

// The buttons of the file pages' templates: save, load, delete, the spool folder's default
// folder and its every-printer box.
const long long kFileButtons[] = {5001, 5002, 5003, 2887, 2897};

// Upper limit of control and page ids, and also of the numbers of choose, filetype and folder and
// of tab's index. Ids start at 1, the other numbers at 0.
const long long kLargestId = 0xFFFF;
// Limits hold as well as wait.
const long long kLongestWait = 600000;  // ten minutes of the clock

// The quoted flag outlives the quotes themselves: it keeps "5" as text apart from the number 5,
// and "" as an argument that is present but empty.
struct Token {
  std::string text;
  bool quoted = false;
  size_t start = 0;  // where the token begins in its line
};

// Splits a line into words and "quoted text"; false for an unterminated quote. In quoted text
// \r and \n stand for CR and LF (a script line cannot hold them), and a backslash escapes a
// quote or a second backslash; any other backslash stays, so a Windows path reads as typed.
bool Tokenize(const std::string& line, std::vector<Token>* tokens) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Token token;
    token.start = i;
    // Only a quote at the start of a token opens quoted text; inside a word it is an ordinary
    // character, so a"b is one word of three characters.
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') token.text += line[i++];
      tokens->push_back(token);
      continue;
    }
    token.quoted = true;
    // The closing quote ends the token even with no space after it: "a"b gives the quoted text a
    // and then the word b.
    for (++i;; ++i) {
      if (i >= line.size()) return false;
      if (line[i] == '"') break;
      // Tested before the escapes below, yet a doubled backslash still wins because it is consumed
      // as a pair: "C:\\new" gives C:\new, while a single backslash before the n would give a line
      // feed. "C:\temp" needs no doubling.
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == 'r' || line[i + 1] == 'n')) {
        token.text += line[++i] == 'r' ? '\r' : '\n';
        continue;
      }
      // Skips the backslash so that the next line appends the character after it. A path ending in
      // a backslash must double it, or the closing quote is taken as escaped and the text has no
      // end.
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
      token.text += line[i];
    }
    ++i;
    tokens->push_back(token);
  }
  return true;
}

// Accepts the whole text or nothing, with an optional sign. Base 0 lets the prefix choose the
// base: 0x10 is 16 and 010 is 8. *value may be overwritten even when the result is false, so
// callers must not use it then.
bool ParseInteger(const std::string& text, long long* value) {
  // strtoll would stop at the end of an empty text with 0 and no error, which the test below would
  // accept as a number.
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would make
  // a good number fail.
  errno = 0;
  *value = std::strtoll(text.c_str(), &end, 0);
  return errno == 0 && end && *end == '\0';
}

// Exact, case-sensitive search; *value stays untouched when the name is missing, which lets
// callers try the text as a number next.
bool Lookup(const NamedNumber* rows, size_t count, const std::string& name, long long* value) {
  for (size_t i = 0; i < count; ++i)
    if (name == rows[i].name) return *value = rows[i].value, true;
  return false;
}

// An integer within [low, high], else the message.
bool Number(const Token& token, long long low, long long high, long long* value, std::string* error) {
  if (!token.quoted && ParseInteger(token.text, value) && *value >= low && *value <= high) return true;
  *error = "'" + token.text + "' is not a number from " + std::to_string(low) + " to " + std::to_string(high);
  return false;
}

// A number is tried before a name and is only checked against 1 to 65535, not looked up in the
// tables; a name must be known to ControlNamed. Quoted text is neither, so "1001" in quotes is
// refused.
bool ControlId(const Token& token, int* id, std::string* error) {
  long long value = 0;
  if (!token.quoted && ParseInteger(token.text, &value)) {
    if (value < 1 || value > kLargestId) return *error = "control id " + token.text + " out of range", false;
    *id = static_cast<int>(value);
    return true;
  }
  const ControlRecord* control = token.quoted ? nullptr : ControlNamed(token.text.c_str());
  if (control == nullptr) return *error = "no control named '" + token.text + "'", false;
  *id = control->controlId;
  return true;
}

// Follows the same rules as ControlId, with the names looked up among the pages.
bool PageId(const Token& token, int* id, std::string* error) {
  long long value = 0;
  if (!token.quoted && ParseInteger(token.text, &value)) {
    if (value < 1 || value > kLargestId) return *error = "page id " + token.text + " out of range", false;
    *id = static_cast<int>(value);
    return true;
  }
  const PageRecord* page = token.quoted ? nullptr : ModelPageNamed(token.text.c_str());
  if (page == nullptr) return *error = "no page named '" + token.text + "'", false;
  *id = page->pageId;
  return true;
}

// set's VALUE: quoted text, an integer, or a control's name (a radio button's id).
bool Value(const Token& token, UiStep* step, std::string* error) {
  if (token.quoted) {
    step->quoted = true;
    step->text = token.text;
    return true;
  }
  // No range applies here beyond that of long long, so negative item data passes.
  if (ParseInteger(token.text, &step->number)) return true;
  int id = 0;
  // Replaces ControlId's message, since a control name is only one of the three forms allowed
  // here.
  if (!ControlId(token, &id, error)) {
    *error = "'" + token.text + "' is no number, quoted text or control name";
    return false;
  }
  step->number = id;
  return true;
}

// hover CONTROL [X Y]: both coordinates or neither.
bool ReadPoint(const std::vector<Token>& t, UiStep* step, std::string* error) {
  if (!ControlId(t[1], &step->control, error)) return false;
  if (t.size() == 2) return true;
  // ReadLine has already refused more than three arguments, so this catches an X without a Y.
  if (t.size() != 4) return *error = "expected X and Y after the control", false;
  long long x = 0, y = 0;
  // Parsed into locals first, so the step gets its point only when both coordinates are valid.
  if (!Number(t[2], -kLargestCoordinate, kLargestCoordinate, &x, error) ||
      !Number(t[3], -kLargestCoordinate, kLargestCoordinate, &y, error))
    return false;
  step->hasPoint = true;
  step->x = static_cast<int>(x);
  step->y = static_cast<int>(y);
  return true;
}

// scroll CONTROL SB_CODE [POS]: the code by name or number.
bool ReadScroll(const std::vector<Token>& t, UiStep* step, std::string* error) {
  if (!ControlId(t[1], &step->control, error)) return false;
  if (t.size() < 3) return *error = "expected an SB_ code", false;
  // The name is tried first, then a code from 0 to SB_ENDSCROLL, which is 8.
  if (t[2].quoted ||
      (!Lookup(kScrollCodes, std::size(kScrollCodes), t[2].text, &step->number) &&
       !(ParseInteger(t[2].text, &step->number) && step->number >= 0 && step->number <= SB_ENDSCROLL)))
    return *error = "unknown scroll code '" + t[2].text + "'", false;
  if (t.size() == 3) return true;
  // Tells a given position of 0 from no position at all, as both leave 0 in step->position.
  step->hasPoint = true;
  return Number(t[3], -kLargestCoordinate, kLargestCoordinate, &step->position, error);
}

const StepRow* FindStep(const std::string& word) {
  for (const StepRow& row : kSteps)
    if (word == row.word) return &row;
  return nullptr;
}

// How many tokens a step's arguments take at most (type's text may be the rest of the line).
size_t ArgumentCount(Arguments arguments) {
  switch (arguments) {
    case kNone:
      return 0;
    case kControlPoint:
    case kControlScroll:
      return 3;
    case kOpenWhat:
    case kPageId:
    case kControlOnly:
    case kAnswerArg:
    case kCount:
    case kText:
    case kFileButtonId:
      return 1;
    // The remaining shapes are a control followed by one value, text, key, time or index.
    default:
      return 2;
  }
}

const char* Usage(Arguments arguments) {
  switch (arguments) {
    case kOpenWhat:
      return "document or device";
    case kPageId:
      return "a page id or RPD_IDD_ name";
    case kControlOnly:
      return "a control";
    case kControlValue:
      return "a control and a value";
    case kControlText:
      return "a control and text";
    case kControlKey:
      return "a control and a key";
    case kAnswerArg:
      return "a button id (IDOK, IDCANCEL, IDYES, IDNO, ...) or a number";
    case kCount:
      return "a number";
    case kControlPoint:
      return "a control and optionally X Y";
    case kControlMs:
      return "a control and milliseconds";
    case kControlScroll:
      return "a control, an SB_ code and optionally a position";
    case kControlIndex:
      return "a control and an index";
    case kText:
      return "text";
    case kFileButtonId:
      // The same five ids stand in kFileButtons and in the error message of ReadArguments; the
      // three must change together.
      return "5001, 5002, 5003, 2887 or 2897";
    default:
      return "nothing";
  }
}

// Indexes t without checking its size, so ReadLine must first have compared the token count with
// what the row needs. On failure the step may be partly filled and must be dropped.
bool ReadArguments(const StepRow& row, const std::string& line, const std::vector<Token>& t, UiStep* step,
                   std::string* error) {
  switch (row.arguments) {
    case kNone:
      return true;
    case kOpenWhat:
      if (t[1].quoted || (t[1].text != "document" && t[1].text != "device"))
        return *error = "open: expected document or device, not '" + t[1].text + "'", false;
      step->device = t[1].text == "device";
      return true;
    case kPageId:
      return PageId(t[1], &step->page, error);
    case kControlOnly:
      return ControlId(t[1], &step->control, error);
    case kControlValue:
      return ControlId(t[1], &step->control, error) && Value(t[2], step, error);
    case kControlText:
      if (!ControlId(t[1], &step->control, error)) return false;
      // A single quoted token is taken unescaped. Anything else is cut from the raw line, which
      // keeps inner and trailing spaces: type 1001 a  b types both spaces, and type 1001 "a" b
      // types the quotes too.
      step->text = t[2].quoted && t.size() == 3 ? t[2].text : line.substr(t[2].start);
      return true;
    case kControlKey:
      if (!ControlId(t[1], &step->control, error)) return false;
      if (!t[2].quoted && Lookup(kKeys, std::size(kKeys), t[2].text, &step->number)) return true;
      // Codes run from 1 to 255.
      if (!t[2].quoted && ParseInteger(t[2].text, &step->number) && step->number > 0 && step->number < 256)
        return true;
      return *error = "unknown key '" + t[2].text + "'", false;
    case kAnswerArg:
      if (!t[1].quoted && Lookup(kAnswers, std::size(kAnswers), t[1].text, &step->number)) return true;
      return Number(t[1], 0, 0x7FFFFFFF, &step->number, error);
    case kCount:
      // wait counts milliseconds up to 600000; the other steps of this shape stop at 65535.
      return Number(t[1], 0, row.kind == kUiWait ? kLongestWait : kLargestId, &step->number, error);
    case kControlPoint:
      return ReadPoint(t, step, error);
    case kControlMs:
      return ControlId(t[1], &step->control, error) && Number(t[2], 0, kLongestWait, &step->number, error);
    case kControlScroll:
      return ReadScroll(t, step, error);
    case kControlIndex:
      return ControlId(t[1], &step->control, error) && Number(t[2], 0, kLargestId, &step->number, error);
    case kText:
      step->text = t[1].quoted && t.size() == 2 ? t[1].text : line.substr(t[1].start);
      return true;
    case kFileButtonId:
      for (long long id : kFileButtons)
        if (!t[1].quoted && ParseInteger(t[1].text, &step->number) && step->number == id) return true;
      return *error = "expected 5001, 5002, 5003, 2887 or 2897, not '" + t[1].text + "'", false;
  }
  // Reached only by a value outside the enumerators, as each case above returns.
  return false;
}

// One line into a step; false with a message.
bool ReadLine(const std::string& line, int number, UiStep* step, std::string* error) {
  std::vector<Token> tokens;
  if (!Tokenize(line, &tokens)) return *error = "unterminated quoted text", false;
  // tokens[0] exists because ReadUiScript skips blank lines before calling this.
  const StepRow* row = tokens[0].quoted ? nullptr : FindStep(tokens[0].text);
  if (row == nullptr) return *error = "unknown step '" + tokens[0].text + "'", false;
  size_t wanted = ArgumentCount(row->arguments);
  // For these shapes ArgumentCount is only a minimum: further words belong to the text. They are
  // still tokenized, so a word that opens a quote without closing it fails the line.
  bool restOfLine = row->arguments == kControlText || row->arguments == kText;
  // The optional arguments: hover's point, scroll's position.
  size_t least = row->arguments == kControlPoint ? 1 : row->arguments == kControlScroll ? 2 : wanted;
  // tokens[0] is the step's word, hence the minus one. For scroll, least is 2 and wanted is 3:
  // "scroll 1001" fails here, while a code alone or a code with a position passes.
  if (tokens.size() - 1 < least)
    return *error = std::string(row->word) + ": expected " + Usage(row->arguments), false;
  if (tokens.size() - 1 > wanted && !restOfLine)
    return *error = std::string(row->word) + ": unexpected '" + tokens[wanted + 1].text + "'", false;
  step->line = number;
  step->kind = row->kind;
  step->word = row->word;
  if (!ReadArguments(*row, line, tokens, step, error)) {
    std::string prefix = std::string(row->word) + ": ";
    // rfind from position 0 tests whether the message already starts with the prefix, as open's
    // own does, so that the word is not put there twice.
    if (error->rfind(prefix, 0) != 0) *error = prefix + *error;
    return false;
  }
  return true;
}

bool IsBlankOrComment(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}
}  // namespace

// Stops at the first bad line. The steps read before it stay in *steps, so the caller must go by
// the result; *errorLine and *error are written only on failure.
bool ReadUiScript(const std::string& script, std::vector<UiStep>* steps, int* errorLine, std::string* error) {
  steps->clear();
  int number = 0;
  for (size_t at = 0; at < script.size();) {
    size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(at, end - at);
    // Steps over the line feed. After a last line without one this lands past the end and stops
    // the loop; a final line feed adds no empty line.
    at = end + 1;
    // Counted before blank lines and comments are skipped, so numbers match the lines of the
    // script as an editor shows them.
    ++number;
    // Takes the CR off a CRLF ending; otherwise it would stick to the last word, and "ok" would be
    // an unknown step.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsBlankOrComment(line)) continue;
    UiStep step;
    if (!ReadLine(line, number, &step, error)) {
      *errorLine = number;
      return false;
    }
    steps->push_back(step);
  }
  return true;
}
