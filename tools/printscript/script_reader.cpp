// The drawing script's reader: lines into tokens, tokens into commands. Every fault is the
// line's message; nothing is drawn from a script that does not read whole.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "print_script.h"

namespace printscript {
namespace {

// Turns script text into the command list of a Script. ParseScript cuts the text into lines,
// Tokenize splits a line into Tokens, and ReadCommand looks up the first word in kCommands and
// lets that row's reader fill a Command through a Reader. After a path line, lines go to
// ReadPathLine instead, which extends the command pushed last until its end line. ScriptState
// carries from line to line whether a page or path is open and what has been seen. The first false
// return stops the reading with one message, and the commands read before it stay in the Script.
struct Token {
  bool quoted = false;
  std::string word;     // a bare word (a NAME="..." word holds the string in UTF-8)
  std::u16string text;  // a quoted string
};

// Appends the UTF-8 of a UTF-16 unit sequence (unpaired surrogates as U+FFFD).
void AppendUtf8(std::string* out, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i consumes the second unit
      // of the pair.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

// One UTF-8 character at text[*i]; false when the bytes are not UTF-8.
bool NextCodePoint(const std::string& text, size_t* i, uint32_t* c) {
  auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  unsigned char first = byte(*i);
  int extra = first < 0x80             ? 0
              : (first & 0xE0) == 0xC0 ? 1
              : (first & 0xF0) == 0xE0 ? 2
              : (first & 0xF8) == 0xF0 ? 3
                                       : -1;
  // Refuses a continuation byte in first place and a sequence cut off by the end of the text. The
  // caller must pass *i inside the text.
  if (extra < 0 || *i + static_cast<size_t>(extra) >= text.size()) return false;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes.
  uint32_t value = extra == 0 ? first : first & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(*i + k) & 0xC0) != 0x80) return false;
    value = (value << 6) | (byte(*i + k) & 0x3F);
  }
  // The smallest value for each length refuses overlong forms: C0 80 decodes to 0, below the 0x80
  // that two bytes must reach. *i and *c change only after this test passes.
  static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *i += static_cast<size_t>(extra) + 1;
  *c = value;
  return true;
}

// Gives -1 for a character that is no hex digit; callers test for it before using the value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted string from text[*i] (at the opening quote) into *out.
bool ReadString(const std::string& text, size_t* i, std::u16string* out, std::string* error) {
  // Units are appended to *out, and *i ends just past the closing quote.
  ++*i;
  while (*i < text.size()) {
    char c = text[*i];
    if (c == '"') {
      ++*i;
      return true;
    }
    // Tested after the closing quote, so a string of exactly kMaxStringUnits units is still
    // accepted.
    if (out->size() >= kMaxStringUnits) {
      *error = "string longer than " + std::to_string(kMaxStringUnits) + " units";
      return false;
    }
    if (c == '\\') {
      char next = *i + 1 < text.size() ? text[*i + 1] : '\0';
      if (next == '"' || next == '\\') {
        out->push_back(static_cast<char16_t>(next));
        *i += 2;
        continue;
      }
      int value = 0;
      // The whole escape is six characters, backslash, u and four digits, and must lie inside the
      // line before its digits are read.
      bool good = next == 'u' && *i + 6 <= text.size();
      for (size_t k = 2; good && k < 6; ++k) {
        int digit = HexDigit(text[*i + k]);
        good = digit >= 0;
        value = value * 16 + digit;
      }
      if (!good) {
        *error = "bad escape in a string (\\\", \\\\ or \\uXXXX)";
        return false;
      }
      // One escape makes one UTF-16 unit, so a character past U+FFFF takes two escapes. A
      // surrogate without its partner is kept here; AppendUtf8 later writes it as U+FFFD.
      out->push_back(static_cast<char16_t>(value));
      *i += 6;
      continue;
    }
    uint32_t code = 0;
    if (!NextCodePoint(text, i, &code)) {
      *error = "a string that is not UTF-8";
      return false;
    }
    if (code >= 0x10000) {
      // The test at the top of the loop left room for one unit, and a surrogate pair needs two.
      if (out->size() + 2 > kMaxStringUnits) {
        *error = "string longer than " + std::to_string(kMaxStringUnits) + " units";
        return false;
      }
      // U+1F600 less 0x10000 is 0xF600: the upper ten bits 0x3D give D83D, the lower ten 0x200
      // give DE00.
      out->push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(code));
    }
  }
  *error = "open string";
  // The line ran out before a closing quote; strings cannot span lines.
  return false;
}

// Appends the line's tokens; a blank or comment line leaves the list empty. A token may follow a
// closing quote without a blank between them, so "a"b gives a string and a word.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // A comment, where a token could begin; "#RRGGBB" is a word.
    if (c == '#' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || tokens->empty()))
      break;
    Token token;
    if (c == '"') {
      // A quoted token leaves word empty, so code that compares words must look at this flag or
      // accept an empty word.
      token.quoted = true;
      if (!ReadString(line, &i, &token.text, error)) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"')
        token.word.push_back(line[i++]);
      // NAME="a value with spaces"
      if (i < line.size() && line[i] == '"') {
        // Only a word ending in '=' may run into a string: mask="a b.bmp" becomes one word, while
        // mask"a.bmp" is refused.
        if (token.word.empty() || token.word.back() != '=') {
          *error = "a string must stand apart from '" + token.word + "'";
          return false;
        }
        std::u16string value;
        if (!ReadString(line, &i, &value, error)) return false;
        // The value joins the word without its quotes, so later readers see NAME=value as if it
        // had been written bare.
        AppendUtf8(&token.word, value);
      }
    }
    tokens->push_back(token);
  }
  return true;
}

// ---- Numbers, lengths, colours ----------------------------------------------------------

// Decimal ("12", "-2.5") or hexadecimal ("0x1F"); magnitudes up to 1e12.
bool ParseNumber(const std::string& word, double* value) {
  if (word.empty() || word.size() > 40) return false;
  size_t i = 0;
  // The flag first means that a sign is present, then whether that sign is a minus; i moves past
  // the sign.
  bool negative = word[0] == '-' || word[0] == '+';
  if (negative) negative = word[i++] == '-';
  // At least one character must follow 0x; a bare "0x" falls through to the decimal scan, which
  // refuses the x.
  if (word.size() > i + 2 && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
    unsigned long long n = 0;
    for (size_t k = i + 2; k < word.size(); ++k) {
      int digit = HexDigit(word[k]);
      // n is tested before the multiplication, so it is at most 0xFFFFFFFF * 16 + 15 and cannot
      // overflow 64 bits; the test after the loop catches the last digit.
      if (digit < 0 || n > 0xFFFFFFFFull) return false;
      n = n * 16 + static_cast<unsigned>(digit);
    }
    if (n > 0xFFFFFFFFull) return false;
    *value = negative ? -static_cast<double>(n) : static_cast<double>(n);
    return true;
  }
  bool digits = false, point = false;
  // This scan lets through just digits and one point, so strtod cannot accept forms such as 1e5,
  // inf or nan.
  for (size_t k = i; k < word.size(); ++k) {
    if (word[k] >= '0' && word[k] <= '9') {
      digits = true;
    } else if (word[k] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Refuses a lone sign or a lone point.
  if (!digits) return false;
  double n = std::strtod(word.c_str(), nullptr);
  if (!std::isfinite(n) || std::fabs(n) > 1e12) return false;
  *value = n;
  return true;
}

// Whole numbers within low to high, both included. The value decides, not the spelling: 12.0 and
// 0xC pass as 12, and 12.5 fails.
bool ParseInt(const std::string& word, long long low, long long high, long long* value) {
  double n = 0;
  if (!ParseNumber(word, &n) || n != std::floor(n) || n < static_cast<double>(low) ||
      n > static_cast<double>(high))
    return false;
  *value = static_cast<long long>(n);
  return true;
}

bool ParseLength(const std::string& word, Length* length) {
  static const struct {
    const char* suffix;
    Unit unit;
  } kUnits[] = {{"mm", Unit::kMm}, {"in", Unit::kIn}, {"pt", Unit::kPt}};
  std::string number = word;
  // A number without a suffix is in dots.
  length->unit = Unit::kDots;
  for (const auto& u : kUnits) {
    // The suffix needs something before it; "mm" alone stays a dot length and fails as a number.
    if (word.size() > 2 && word.compare(word.size() - 2, 2, u.suffix) == 0) {
      number = word.substr(0, word.size() - 2);
      length->unit = u.unit;
    }
  }
  // Hexadecimal lengths are dots.
  if (length->unit != Unit::kDots && number.find_first_of("xX") != std::string::npos) return false;
  if (!ParseNumber(number, &length->value)) return false;
  // Dots are checked at once; other units when the device's resolution is known.
  LONG dots = 0;
  // For dots the dpi has no effect, so 1 serves and the call is purely a range test; the converted
  // value is dropped.
  return length->unit != Unit::kDots || ToDots(*length, 1, &dots);
}

// Splits at the first comma. A second comma stays in the y part, where ParseNumber refuses it.
bool ParsePoint(const std::string& word, Point* point) {
  size_t comma = word.find(',');
  return comma != std::string::npos && ParseLength(word.substr(0, comma), &point->x) &&
         ParseLength(word.substr(comma + 1), &point->y);
}

bool ParseColor(const std::string& word, COLORREF* color) {
  // Exactly six digits, two a channel in the order red, green, blue: #FF8000 is 255, 128, 0.
  if (word.size() != 7 || word[0] != '#') return false;
  int value[6];
  for (int k = 0; k < 6; ++k)
    if ((value[k] = HexDigit(word[static_cast<size_t>(k) + 1])) < 0) return false;
  *color = RGB(value[0] * 16 + value[1], value[2] * 16 + value[3], value[4] * 16 + value[5]);
  return true;
}

// ---- Commands -----------------------------------------------------------------------------

struct Reader {
  // Token 0 is the command's name, so arguments count from 1. The list is held by reference and
  // must outlive the Reader.
  const std::vector<Token>& tokens;
  Command* command;
  std::string* error;

  // Returns false so that a reader can report a fault and leave in one statement.
  bool Fail(const std::string& message) {
    *error = message;
    return false;
  }
  // The index is not checked, so callers must know that the token exists. A quoted token gives an
  // empty word.
  const std::string& Word(size_t i) { return tokens[i].word; }
  // False past the end as well, which lets readers probe for optional arguments without a size
  // test of their own.
  bool IsWord(size_t i) { return i < tokens.size() && !tokens[i].quoted; }
  bool Length(size_t i, printscript::Length* out) {
    // A missing token, a string and a malformed length end alike; the word is fetched for the
    // message only if the token exists.
    if (!IsWord(i) || !ParseLength(Word(i), out))
      return Fail("bad length '" + (i < tokens.size() ? Word(i) : std::string()) + "'");
    return true;
  }
  bool Color(size_t i, COLORREF* out) {
    if (!IsWord(i) || !ParseColor(Word(i), out))
      return Fail("bad colour '" + (i < tokens.size() ? Word(i) : std::string()) + "' (#RRGGBB)");
    return true;
  }
  bool Int(size_t i, long long low, long long high, long long* out) {
    if (!IsWord(i) || !ParseInt(Word(i), low, high, out))
      return Fail("bad number '" + (i < tokens.size() ? Word(i) : std::string()) + "'");
    return true;
  }
  // A word "key=value": the value, or empty when the word does not start with key=.
  static bool Keyed(const std::string& word, const char* key, std::string* value) {
    // The answer is the return value: for the key via, "via=" matches with an empty value, and
    // "viaduct=x" does not match because '=' must follow the key directly.
    size_t n = std::strlen(key);
    if (word.size() <= n || word.compare(0, n, key) != 0 || word[n] != '=') return false;
    *value = word.substr(n + 1);
    return true;
  }
  bool Box(size_t from) {
    // Just the count is tested here; Length refuses a string among the four.
    if (tokens.size() < from + 4) return Fail("'" + Word(0) + "' expects L T R B");
    for (size_t k = 0; k < 4; ++k)
      if (!Length(from + k, &command->box[k])) return false;
    command->hasBox = true;
    return true;
  }
  // Reads tokens from up to but not including to, and appends. The caller keeps to within the
  // token count, since the message fetches the word unchecked. No tokens is no fault here; callers
  // set their own minimum.
  bool Points(size_t from, size_t to, std::vector<Point>* points) {
    for (size_t i = from; i < to; ++i) {
      Point p;
      if (!IsWord(i) || !ParsePoint(Word(i), &p)) return Fail("bad point '" + Word(i) + "' (X,Y)");
      points->push_back(p);
    }
    return true;
  }
  bool Rop(const std::string& text) {
    long long rop = 0;
    if (!ParseInt(text, 0, 0xFFFFFF, &rop)) return Fail("bad raster operation '" + text + "' (0xHHHHHH)");
    command->rop = static_cast<DWORD>(rop);
    // Lets ReadImage tell a given operation from its default.
    command->hasRop = true;
    return true;
  }
  // from is the number of tokens the command may have, its name included. A shorter line passes,
  // so required arguments must be checked before.
  bool NoMore(size_t from) {
    if (tokens.size() > from) return Fail("unexpected '" + Word(from) + "' after '" + Word(0) + "'");
    return true;
  }
};

bool ReadPen(Reader& r) {
  Command& c = *r.command;
  // Options come in free order, and one left out keeps the default from Command.
  for (size_t i = 1; i < r.tokens.size(); ++i) {
    if (!r.IsWord(i)) return r.Fail("unexpected string in 'pen'");
    const std::string& w = r.Word(i);
    std::string v;
    if (w == "geometric") {
      c.geometric = c.extended = true;
    } else if (Reader::Keyed(w, "width", &v)) {
      // ParseLength accepts negative lengths, which positions need, so the sign is checked here.
      if (!ParseLength(v, &c.width) || c.width.value < 0) return r.Fail("bad length '" + v + "'");
    } else if (Reader::Keyed(w, "color", &v)) {
      if (!ParseColor(v, &c.color)) return r.Fail("bad colour '" + v + "' (#RRGGBB)");
    } else if (Reader::Keyed(w, "style", &v)) {
      static const struct {
        const char* name;
        DWORD style;
      } kStyles[] = {{"solid", PS_SOLID}, {"dash", PS_DASH}, {"dot", PS_DOT}, {"dashdot", PS_DASHDOT}};
      bool found = false;
      for (const auto& s : kStyles)
        if (v == s.name) c.style = s.style, found = true;
      if (!found && v.compare(0, 5, "user:") == 0) {
        c.style = PS_USERSTYLE;
        c.extended = found = true;
        // The added comma ends the last length like the others: user:3,1 becomes "3,1," and yields
        // 3 and 1. A bare "user:" yields one empty length, which is refused.
        std::string list = v.substr(5) + ",";
        for (size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1) {
          Length dash;
          if (!ParseLength(list.substr(at, comma - at), &dash) || dash.value < 0)
            return r.Fail("bad length '" + list.substr(at, comma - at) + "' in a user style");
          c.dashes.push_back(dash);
        }
        // ExtCreatePen takes at most 16 style entries.
        if (c.dashes.size() > 16) return r.Fail("a user style has at most 16 lengths");
      }
      if (!found) return r.Fail("unknown pen style '" + v + "' (solid, dash, dot, dashdot, user:L,...)");
    } else if (Reader::Keyed(w, "cap", &v)) {
      // CreatePen has no cap or join, so naming one calls for the extended pen, even when it names
      // the default.
      c.extended = true;
      if (v == "round")
        c.cap = PS_ENDCAP_ROUND;
      else if (v == "square")
        c.cap = PS_ENDCAP_SQUARE;
      else if (v == "flat")
        c.cap = PS_ENDCAP_FLAT;
      else
        return r.Fail("unknown cap '" + v + "' (round, square, flat)");
    } else if (Reader::Keyed(w, "join", &v)) {
      c.extended = true;
      if (v == "round")
        c.join = PS_JOIN_ROUND;
      else if (v == "bevel")
        c.join = PS_JOIN_BEVEL;
      else if (v == "miter")
        c.join = PS_JOIN_MITER;
      else
        return r.Fail("unknown join '" + v + "' (round, bevel, miter)");
    } else {
      return r.Fail("unknown pen option '" + w + "'");
    }
  }
  return true;
}

bool ReadBrush(Reader& r) {
  Command& c = *r.command;
  // The order matters: the index is stored as the hatch and equals GDI's constant, from
  // HS_HORIZONTAL = 0 to HS_DIAGCROSS = 5.
  static const char* const kHatches[] = {"horizontal", "vertical", "fdiagonal",
                                         "bdiagonal",  "cross",    "diagcross"};
  // A missing or quoted kind becomes an empty string, matches nothing below and reaches the last
  // message.
  const std::string kind = r.IsWord(1) ? r.Word(1) : "";
  if (kind == "none") {
    c.brushStyle = BS_NULL;
    return r.NoMore(2);
  }
  if (kind == "solid") {
    c.brushStyle = BS_SOLID;
    return r.Color(2, &c.color) && r.NoMore(3);
  }
  if (kind == "hatch") {
    c.brushStyle = BS_HATCHED;
    const std::string name = r.IsWord(2) ? r.Word(2) : "";
    for (ULONG k = 0; k < std::size(kHatches); ++k)
      if (name == kHatches[k]) {
        c.hatch = k;
        return r.Color(3, &c.color) && r.NoMore(4);
      }
    return r.Fail("unknown hatch '" + name +
                  "' (horizontal, vertical, fdiagonal, bdiagonal, cross, diagcross)");
  }
  if (kind == "pattern") {
    c.brushStyle = BS_DIBPATTERNPT;
    if (r.tokens.size() < 3) return r.Fail("'brush pattern' expects a file");
    // The file name may be a bare word or a string; a string is turned into UTF-8 so that both end
    // in the same form.
    c.file = r.tokens[2].quoted ? std::string() : r.Word(2);
    if (r.tokens[2].quoted) AppendUtf8(&c.file, r.tokens[2].text);
    // A gradient is made here, as for images; a file is read when the script is loaded.
    if (c.file.compare(0, 9, "gradient:") == 0) {
      std::string why;
      // The prefix "gradient:" is nine characters; MakeGradient expects what follows it.
      if (!MakeGradient(c.file.substr(9), &c.image, &why)) return r.Fail(why);
    }
    return r.NoMore(3);
  }
  return r.Fail("'brush' expects none, solid C, hatch NAME C or pattern FILE");
}

bool ReadFont(Reader& r) {
  Command& c = *r.command;
  if (r.tokens.size() < 3 || !r.tokens[1].quoted) return r.Fail("'font' expects \"FACE\" SIZE");
  c.face = r.tokens[1].text;
  // LOGFONT's face array holds 32 units, the ending 0 included.
  if (c.face.size() > 31) return r.Fail("a face name has at most 31 characters");
  // The size is kept in width, the field a pen uses for its thickness. Zero and negative sizes are
  // refused.
  if (!r.Length(2, &c.width) || c.width.value <= 0) return r.Fail("bad font size '" + r.Word(2) + "'");
  for (size_t i = 3; i < r.tokens.size(); ++i) {
    const std::string& w = r.Word(i);
    std::string v;
    double degrees = 0;
    if (!r.IsWord(i)) return r.Fail("unexpected string in 'font'");
    if (w == "bold") {
      c.bold = true;
    } else if (w == "italic") {
      c.italic = true;
    } else if (w == "glyph-index") {
      c.glyphIndex = true;
    } else if (Reader::Keyed(w, "angle", &v) && ParseNumber(v, &degrees) && std::fabs(degrees) <= 3600) {
      // Tenths of a degree, rounded: 12.34 becomes 123.
      c.tenthsOfDegree = static_cast<int>(std::lround(degrees * 10));
    } else {
      return r.Fail("unknown font option '" + w + "'");
    }
  }
  return true;
}

bool ReadText(Reader& r) {
  Command& c = *r.command;
  Point origin;
  // The string must be token 3, ahead of the options, because the dx count below is checked
  // against its length.
  if (r.tokens.size() < 4 || !r.tokens[3].quoted) return r.Fail("'text' expects X Y \"S\"");
  if (!r.Length(1, &origin.x) || !r.Length(2, &origin.y)) return false;
  c.points.push_back(origin);
  c.text = r.tokens[3].text;
  for (size_t i = 4; i < r.tokens.size(); ++i) {
    std::string v;
    if (r.IsWord(i) && r.Word(i) == "opaque") {
      if (!r.Box(i + 1)) return false;
      // Steps over the box: with opaque at 4 the lengths are 5 to 8, i becomes 8 and the loop goes
      // on at 9.
      i += 4;
    } else if (r.IsWord(i) && Reader::Keyed(r.Word(i), "dx", &v)) {
      // Split with an added comma as for a pen's user style, but negative advances are allowed.
      std::string list = v + ",";
      for (size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1) {
        Length advance;
        if (!ParseLength(list.substr(at, comma - at), &advance))
          return r.Fail("bad length '" + list.substr(at, comma - at) + "' in dx");
        c.dx.push_back(advance);
      }
      // The count is of UTF-16 units, so a character past U+FFFF needs two advances.
      if (c.dx.size() != c.text.size())
        return r.Fail("dx gives " + std::to_string(c.dx.size()) + " advances for " +
                      std::to_string(c.text.size()) + " characters");
    } else {
      return r.Fail("unexpected '" + (r.IsWord(i) ? r.Word(i) : std::string("\"...\"")) + "' in 'text'");
    }
  }
  return true;
}

// The name is stored as written, gradient or not; a gradient also fills image at once, while a
// file leaves it empty for LoadScriptImages.
bool ReadImageSource(Reader& r, size_t i, std::string* file, Image* image) {
  if (i >= r.tokens.size()) return r.Fail("'image' expects X Y FILE");
  if (r.tokens[i].quoted) {
    AppendUtf8(file, r.tokens[i].text);
  } else {
    *file = r.Word(i);
  }
  if (file->compare(0, 9, "gradient:") == 0) {
    std::string why;
    if (!MakeGradient(file->substr(9), image, &why)) return r.Fail(why);
  }
  return true;
}

bool ReadImage(Reader& r) {
  Command& c = *r.command;
  Point origin;
  if (r.tokens.size() < 4) return r.Fail("'image' expects X Y FILE");
  if (!r.Length(1, &origin.x) || !r.Length(2, &origin.y)) return false;
  c.points.push_back(origin);
  if (!ReadImageSource(r, 3, &c.file, &c.image)) return false;
  size_t i = 4;
  // A word without '=' right after the file can just be a width, and then the height must follow;
  // a missing height fails in Length.
  if (r.IsWord(i) && r.Word(i).find('=') == std::string::npos) {
    if (!r.Length(i, &c.size[0]) || !r.Length(i + 1, &c.size[1])) return false;
    c.hasSize = true;
    i += 2;
  }
  // via is 0 both by default and for via=bitblt, and the checks below must tell the two apart.
  bool viaGiven = false;
  for (; i < r.tokens.size(); ++i) {
    std::string v;
    // A string in this place becomes an empty word, matches no key and is refused at the end of
    // the chain.
    const std::string w = r.IsWord(i) ? r.Word(i) : "";
    if (Reader::Keyed(w, "via", &v)) {
      viaGiven = true;
      if (v == "bitblt")
        c.via = 0;
      else if (v == "stretchblt")
        c.via = 1;
      else if (v == "copybits")
        c.via = 2;
      else
        return r.Fail("unknown route '" + v + "' (bitblt, stretchblt, copybits)");
    } else if (Reader::Keyed(w, "rop", &v)) {
      if (!r.Rop(v)) return false;
    } else if (Reader::Keyed(w, "mask", &v)) {
      c.hasMask = true;
      c.maskFile = v;
      if (v.compare(0, 9, "gradient:") == 0) {
        std::string why;
        if (!MakeGradient(v.substr(9), &c.mask, &why)) return r.Fail(why);
      }
    } else {
      return r.Fail("unexpected '" + (w.empty() ? std::string("\"...\"") : w) + "' in 'image'");
    }
  }
  // The route is settled before the combinations are checked. "image 0 0 a.bmp 100 50" becomes
  // stretchblt; adding a mask to it is then refused by the test for bitblt.
  if (!viaGiven && c.hasSize) c.via = 1;
  if (c.via == 2 && (c.hasRop || c.hasSize)) return r.Fail("via=copybits takes no size and no rop");
  if (c.hasMask && c.via != 0) return r.Fail("a mask goes with via=bitblt");
  if (c.via == 0 && c.hasSize && viaGiven) return r.Fail("via=bitblt draws at the image's own size");
  // Set last, because the copybits check needs hasRop to mean that the script named an operation.
  if (!c.hasRop) c.rop = SRCCOPY;
  return true;
}

bool ReadEscape(Reader& r) {
  Command& c = *r.command;
  long long code = 0;
  if (!r.Int(1, 0, 0x7FFFFFFF, &code)) return false;
  c.mode = static_cast<int>(code);
  size_t i = 2;
  // The input is optional. An unknown kind leaves i at 2, so NoMore names it as unexpected.
  const std::string kind = r.IsWord(i) ? r.Word(i) : "";
  if (kind == "text") {
    if (i + 1 >= r.tokens.size() || !r.tokens[i + 1].quoted) return r.Fail("'escape text' expects \"...\"");
    for (char16_t unit : r.tokens[i + 1].text) {
      // Each unit becomes one byte, so larger values would lose their upper half.
      if (unit > 0xFF) return r.Fail("escape text holds characters up to \\u00FF");
      c.input.push_back(static_cast<uint8_t>(unit));
    }
    i += 2;
  } else if (kind == "i32") {
    long long n = 0;
    // The range spans signed and unsigned 32-bit values: -1 and 0xFFFFFFFF give the same four
    // bytes.
    if (!r.Int(i + 1, INT32_MIN, 0xFFFFFFFFll, &n)) return false;
    // Low byte first: 0x1234 is stored as 34 12 00 00.
    for (int k = 0; k < 4; ++k) c.input.push_back(static_cast<uint8_t>(static_cast<uint64_t>(n) >> (8 * k)));
    i += 2;
  } else if (kind == "hex") {
    // Takes words up to "out", a string or the end of the line. Bytes may be grouped freely, but a
    // pair of digits cannot be split between two words.
    for (++i; r.IsWord(i) && r.Word(i) != "out"; ++i) {
      const std::string& w = r.Word(i);
      if (w.size() % 2) return r.Fail("bad hex bytes '" + w + "'");
      for (size_t k = 0; k < w.size(); k += 2) {
        int high = HexDigit(w[k]), low = HexDigit(w[k + 1]);
        if (high < 0 || low < 0) return r.Fail("bad hex bytes '" + w + "'");
        c.input.push_back(static_cast<uint8_t>(high * 16 + low));
      }
    }
  }
  if (r.IsWord(i) && r.Word(i) == "out") {
    long long n = 0;
    if (!r.Int(i + 1, 0, 65536, &n)) return false;
    c.outBytes = static_cast<int>(n);
    i += 2;
  }
  return r.NoMore(i);
}

bool ReadPathStep(const std::vector<Token>& tokens, Command* path, size_t* points, std::string* error) {
  // Reader needs a Command to point at; the step's points go into step instead, so path is changed
  // only once the step has passed its checks.
  Command scratch;
  Reader r{tokens, &scratch, error};
  const std::string& w = tokens[0].word;
  PathStep step{PathStepKind::kClose, {}};
  if (w == "close") {
    if (!r.NoMore(1)) return false;
  } else if (w == "move" || w == "line" || w == "bezier") {
    step.kind = w == "move" ? PathStepKind::kMove : w == "line" ? PathStepKind::kLine : PathStepKind::kBezier;
    if (!r.Points(1, tokens.size(), &step.points)) return false;
    size_t n = step.points.size();
    if (step.kind == PathStepKind::kMove && n != 1) return r.Fail("'move' expects one point");
    if (step.kind == PathStepKind::kLine && n < 1) return r.Fail("'line' expects points");
    // The curve starts at the current point, so each one adds three points, unlike the bezier
    // command, which also names its start.
    if (step.kind == PathStepKind::kBezier && (n == 0 || n % 3))
      return r.Fail("'bezier' in a path expects 3n points");
  } else {
    return r.Fail("'" + w + "' in a path (move, line, bezier, close, end)");
  }
  // Holds for close too: without a current point there is nothing to draw from or close.
  if (path->path.empty() && step.kind != PathStepKind::kMove) return r.Fail("a path begins with 'move'");
  *points += step.points.size();
  // The count runs over the steps of one path, which may spread over many lines; a single line is
  // already bounded by its length.
  if (*points > kMaxPathPoints)
    return r.Fail("a path of more than " + std::to_string(kMaxPathPoints) + " points");
  path->path.push_back(step);
  return true;
}

struct ScriptState {
  bool inPath = false;
  size_t pathPoints = 0;
  // Set by 'page' and cleared by 'reset'; drawing commands need it.
  bool pageOpen = false;
  // Stays set after the first page, even across a reset, so 'set' and 'document' remain refused.
  bool pageSeen = false;
  bool named = false;
};

bool IsDrawing(Op op) {
  switch (op) {
    case Op::kRect:
    case Op::kPatBlt:
    case Op::kLine:
    case Op::kPolygon:
    case Op::kBezier:
    case Op::kPath:
    case Op::kText:
    case Op::kImage:
    // A clip needs an open page as well, although it draws nothing. Pens, brushes, fonts and
    // escapes may come before the first page.
    case Op::kClip:
      return true;
    default:
      return false;
  }
}

// Each command's reader: the command's words after its name, with the script's state.
using CommandReader = bool (*)(Reader& r, ScriptState* state);

bool ReadDocument(Reader& r, ScriptState* state) {
  // A 'set' line does not count here, so 'document' may follow it.
  if (state->pageSeen || state->named) return r.Fail("'document' comes once, before the first page");
  if (r.tokens.size() != 2 || !r.tokens[1].quoted) return r.Fail("'document' expects \"NAME\"");
  r.command->text = r.tokens[1].text;
  state->named = true;
  return true;
}

bool ReadAssignments(Reader& r, ScriptState* state) {
  Command* c = r.command;
  const std::string& name = r.Word(0);
  // Both 'set' and 'reset' use this reader, and op tells them apart; 'reset' may come before or
  // after a page.
  if (c->op == Op::kSet && state->pageSeen) return r.Fail("'set' comes before the first page");
  if (r.tokens.size() < 2) return r.Fail("'" + name + "' expects NAME=VALUE ...");
  for (size_t i = 1; i < r.tokens.size(); ++i) {
    // An empty name is refused, but an empty value passes; names and values are not looked up
    // here.
    size_t eq = r.IsWord(i) ? r.Word(i).find('=') : std::string::npos;
    if (eq == std::string::npos || eq == 0) return r.Fail("'" + name + "' expects NAME=VALUE ...");
    c->assignments.push_back(r.Word(i));
  }
  // Drawing after a reset needs a new 'page' line.
  if (c->op == Op::kReset) state->pageOpen = false;
  return true;
}

bool ReadPage(Reader& r, ScriptState* state) {
  // No test for an open page: another 'page' line simply starts the next one.
  state->pageOpen = state->pageSeen = true;
  return r.NoMore(1);
}

bool ReadTextColor(Reader& r, ScriptState*) { return r.Color(1, &r.command->color) && r.NoMore(2); }

bool ReadBackground(Reader& r, ScriptState*) {
  Command* c = r.command;
  if (!r.Color(1, &c->color)) return false;
  if (r.IsWord(2) && r.Word(2) == "transparent")
    c->mode = TRANSPARENT;
  else if (r.IsWord(2) && r.Word(2) == "opaque")
    c->mode = OPAQUE;
  else
    return r.Fail("'background' expects C transparent|opaque");
  return r.NoMore(3);
}

bool ReadRop2(Reader& r, ScriptState*) {
  long long n = 0;
  // GDI's binary raster operations run from R2_BLACK = 1 to R2_WHITE = 16.
  if (!r.Int(1, 1, 16, &n)) return false;
  r.command->mode = static_cast<int>(n);
  return r.NoMore(2);
}

bool ReadFillMode(Reader& r, ScriptState*) {
  if (r.IsWord(1) && r.Word(1) == "alternate")
    r.command->mode = ALTERNATE;
  else if (r.IsWord(1) && r.Word(1) == "winding")
    r.command->mode = WINDING;
  else
    return r.Fail("'fill-mode' expects alternate or winding");
  return r.NoMore(2);
}

bool ReadClip(Reader& r, ScriptState*) {
  Command* c = r.command;
  const std::string kind = r.IsWord(1) ? r.Word(1) : "";
  // clip keeps its default 0, which stands for no clip.
  if (kind == "none") return r.NoMore(2);
  // The comma expression sets the kind, then gives Box's answer. Six tokens are the two words and
  // the four lengths.
  if (kind == "rect") return (c->clip = 1, r.Box(2)) && r.NoMore(6);
  if (kind == "polygon") {
    c->clip = 2;
    if (!r.Points(2, r.tokens.size(), &c->points)) return false;
    // With too few points the right side sets the message and makes the result false.
    return c->points.size() >= 3 || r.Fail("'clip polygon' expects at least 3 points");
  }
  return r.Fail("'clip' expects none, rect L T R B or polygon PTS");
}

bool ReadRect(Reader& r, ScriptState*) { return r.Box(1) && r.NoMore(5); }

bool ReadPatBlt(Reader& r, ScriptState*) {
  if (!r.Box(1)) return false;
  // The default goes in first, so that a rop= word can replace it.
  r.command->rop = PATCOPY;
  if (r.tokens.size() > 5) {
    std::string v;
    if (!r.IsWord(5) || !Reader::Keyed(r.Word(5), "rop", &v))
      return r.Fail("unexpected '" + r.Word(5) + "' after 'patblt'");
    if (!r.Rop(v)) return false;
  }
  return r.NoMore(6);
}

// line, polygon and bezier: a list of points.
bool ReadPointList(Reader& r, ScriptState*) {
  Command* c = r.command;
  if (!r.Points(1, r.tokens.size(), &c->points)) return false;
  if (c->op != Op::kBezier && c->points.size() < 2)
    return r.Fail("'" + r.Word(0) + "' expects at least 2 points");
  // One start point and three for each curve: 7 points make two curves, 6 are refused.
  if (c->op == Op::kBezier && (c->points.size() < 4 || (c->points.size() - 1) % 3))
    return r.Fail("'bezier' expects 3n + 1 points");
  return true;
}

bool ReadPathStart(Reader& r, ScriptState* state) {
  // From the next line on, ParseScript hands lines to ReadPathLine. The point count starts anew
  // for this path.
  state->inPath = true;
  state->pathPoints = 0;
  return r.NoMore(1);
}

bool ReadPassthrough(Reader& r, ScriptState*) {
  if (r.tokens.size() != 2 || !r.tokens[1].quoted) return r.Fail("'passthrough' expects \"...\"");
  r.command->text = r.tokens[1].text;
  // The units stand for bytes, as in escape text, but stay in text as UTF-16.
  for (char16_t unit : r.command->text)
    if (unit > 0xFF) return r.Fail("passthrough holds characters up to \\u00FF");
  return true;
}

// The readers that need only the command's words.
template <bool (*Read)(Reader&)>
bool Plain(Reader& r, ScriptState*) {
  return Read(r);
}

struct CommandRow {
  const char* name;
  Op op;
  CommandReader read;
};

// A new command needs its row here, and a case in IsDrawing if it may not come before a page.
// Names that share a reader differ by their op.
const CommandRow kCommands[] = {{"document", Op::kDocument, ReadDocument},
                                {"set", Op::kSet, ReadAssignments},
                                {"page", Op::kPage, ReadPage},
                                {"reset", Op::kReset, ReadAssignments},
                                {"pen", Op::kPen, Plain<ReadPen>},
                                {"brush", Op::kBrush, Plain<ReadBrush>},
                                {"text-color", Op::kTextColor, ReadTextColor},
                                {"background", Op::kBackground, ReadBackground},
                                {"rop2", Op::kRop2, ReadRop2},
                                {"fill-mode", Op::kFillMode, ReadFillMode},
                                {"font", Op::kFont, Plain<ReadFont>},
                                {"clip", Op::kClip, ReadClip},
                                {"rect", Op::kRect, ReadRect},
                                {"patblt", Op::kPatBlt, ReadPatBlt},
                                {"line", Op::kLine, ReadPointList},
                                {"polygon", Op::kPolygon, ReadPointList},
                                {"bezier", Op::kBezier, ReadPointList},
                                {"path", Op::kPath, ReadPathStart},
                                {"text", Op::kText, Plain<ReadText>},
                                {"image", Op::kImage, Plain<ReadImage>},
                                {"escape", Op::kEscape, Plain<ReadEscape>},
                                {"passthrough", Op::kPassthrough, ReadPassthrough}};

const CommandRow* FindCommand(const std::string& name) {
  for (const CommandRow& row : kCommands)
    if (name == row.name) return &row;
  return nullptr;
}

bool ReadCommand(const std::vector<Token>& tokens, ScriptState* state, Command* c, std::string* error) {
  Reader r{tokens, c, error};
  // tokens must not be empty; ParseScript skips such lines.
  if (tokens[0].quoted) return r.Fail("a line begins with a command");
  const std::string& name = tokens[0].word;
  const CommandRow* row = FindCommand(name);
  if (!row) return r.Fail("unknown command '" + name + "'");
  // Set before the reader runs, because ReadAssignments and ReadPointList choose their checks by
  // it.
  c->op = row->op;
  if (IsDrawing(c->op) && !state->pageOpen)
    return r.Fail("'" + name + "' needs a page (start one with 'page')");
  return row->read(r, state);
}

bool ReadPathLine(const std::vector<Token>& tokens, ScriptState* state, Command* path, std::string* error) {
  // A quoted first token goes this way too and is refused there as an unknown step.
  if (tokens[0].quoted || tokens[0].word != "end")
    return ReadPathStep(tokens, path, &state->pathPoints, error);
  static const char* const kEnds[] = {"stroke", "fill", "both"};
  // The index plus one is the pathEnd code: stroke 1, fill 2, both 3. A value still 0 afterwards
  // means that no word matched or the line had extra tokens.
  for (int k = 0; k < 3; ++k)
    if (tokens.size() == 2 && !tokens[1].quoted && tokens[1].word == kEnds[k]) path->pathEnd = k + 1;
  if (!path->pathEnd) {
    *error = "'end' expects stroke, fill or both";
    return false;
  }
  if (path->path.empty()) {
    *error = "an empty path";
    return false;
  }
  // The next line is read as a command again.
  state->inPath = false;
  return true;
}

}  // namespace

bool ToDots(const Length& length, int dpi, LONG* dots) {
  // Units to the inch; dots and inches share 1.0, and dots do not use it.
  double perInch = length.unit == Unit::kMm ? 25.4 : length.unit == Unit::kPt ? 72.0 : 1.0;
  // At 600 dpi, 25.4 mm gives 600 dots and 36 pt gives 300.
  double value = length.unit == Unit::kDots ? length.value : length.value * dpi / perInch;
  value = std::round(value);
  // Written as a negated range so that a NaN fails as well. The cast below depends on this test,
  // and *dots is left alone on failure.
  if (!(value >= static_cast<double>(kMinCoordinate) && value <= static_cast<double>(kMaxCoordinate)))
    return false;
  *dots = static_cast<LONG>(value);
  return true;
}

bool ParseScript(const std::string& text, Script* script, int* errorLine, std::string* error) {
  ScriptState state;
  int lineNumber = 0;
  int pathLine = 0;
  size_t at = 0;
  error->clear();
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a newline is read too; at then becomes size + 1 and ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // Blank and comment lines count, so numbers match the script's text.
    ++lineNumber;
    *errorLine = lineNumber;
    // Lines may end in CR LF; the CR is dropped before the length is measured.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLineBytes) {
      *error = "line longer than " + std::to_string(kMaxLineBytes) + " bytes";
      return false;
    }
    std::vector<Token> tokens;
    if (!Tokenize(line, &tokens, error)) return false;
    // Applies inside a path as well, so comments may stand between its steps.
    if (tokens.empty()) continue;
    if (state.inPath) {
      // back() is the open path: its command was pushed in the pass that set inPath, and nothing
      // is pushed until its end line.
      if (!ReadPathLine(tokens, &state, &script->commands.back(), error)) return false;
      continue;
    }
    Command command;
    command.line = lineNumber;
    if (!ReadCommand(tokens, &state, &command, error)) return false;
    // Kept so that a path left open is reported at its first line, not at the end of the script.
    if (command.op == Op::kPath) pathLine = lineNumber;
    // Added after its reader succeeded, behind whatever the caller's Script already held.
    script->commands.push_back(std::move(command));
  }
  if (state.inPath) {
    *errorLine = pathLine;
    *error = "'path' is not ended ('end stroke|fill|both')";
    return false;
  }
  return true;
}

}  // namespace printscript
