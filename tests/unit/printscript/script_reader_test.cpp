// The drawing script's reader: good lines and the commands they make, bad lines and their
// messages with the line they name.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "print_script.h"

namespace {
using printscript::Command;
using printscript::Length;
using printscript::Op;
using printscript::Script;
using printscript::Unit;

// Writes a length back as script text. The suffixes are indexed by the value of Unit, so their
// order must follow the enum; plain dots have no suffix.
std::string Len(const Length& l) {
  static const char* const kUnits[] = {"", "mm", "in", "pt"};
  char text[48];
  // %g drops trailing zeros, so 0.5 comes out as "0.5" and 10 as "10". It keeps six significant
  // digits, enough for the lengths in the tables below.
  std::snprintf(text, sizeof text, "%g%s", l.value, kUnits[static_cast<int>(l.unit)]);
  return text;
}
// A space goes before every point, so callers append the result without a separator of their own
// and an empty list adds nothing.
std::string Pts(const std::vector<printscript::Point>& points) {
  std::string text;
  for (const auto& p : points) text += " " + Len(p.x) + "," + Len(p.y);
  return text;
}
// Upper case with no prefix and no leading zeros, so the byte 0x01 reads "1".
std::string Hex(unsigned long v) {
  char text[16];
  std::snprintf(text, sizeof text, "%lX", v);
  return text;
}
// Shows characters outside ASCII and control characters as their code in angle brackets, so U+00E9
// becomes <E9> and a carriage return <D>. It goes by UTF-16 unit, so a surrogate pair would show
// as two codes.
std::string U8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s)
    out += c >= 0x20 && c < 0x80 ? std::string(1, static_cast<char>(c)) : "<" + Hex(c) + ">";
  return out;
}

// The fields of a command that its operation uses, in one line.
std::string Describe(const Command& c) {
  // There is no default branch, so an operation not listed here ends in the "?" after the switch,
  // which matches no expected text.
  switch (c.op) {
    case Op::kDocument:
      return "document " + U8(c.text);
    case Op::kSet:
    case Op::kReset: {
      std::string text = c.op == Op::kSet ? "set" : "reset";
      for (const auto& a : c.assignments) text += " " + a;
      return text;
    }
    case Op::kPage:
      return "page";
    case Op::kPen: {
      // The colour is a COLORREF with red in the low byte, so #FF0000 prints as FF. Cap and join
      // print in hex as the PS_ flags: 200 is PS_ENDCAP_FLAT and 2000 is PS_JOIN_MITER.
      std::string text = "pen " + Len(c.width) + " " + Hex(c.color) + " style=" + std::to_string(c.style) +
                         " cap=" + Hex(c.cap) + " join=" + Hex(c.join) + (c.extended ? " ext" : "") +
                         (c.geometric ? " geometric" : "");
      for (const auto& d : c.dashes) text += " " + Len(d);
      return text;
    }
    case Op::kBrush:
      // The dimensions appear just when the image has a width. A gradient is made while the script
      // is read and has one; a named file such as cell.bmp is not loaded by then and shows its
      // name alone.
      return "brush " + std::to_string(c.brushStyle) + " " + Hex(c.color) +
             " hatch=" + std::to_string(c.hatch) + (c.file.empty() ? "" : " " + c.file) +
             (c.image.width ? " " + std::to_string(c.image.width) + "x" + std::to_string(c.image.height) +
                                  "x" + std::to_string(c.image.bpp)
                            : "");
    case Op::kTextColor:
      return "text-color " + Hex(c.color);
    case Op::kBackground:
      return "background " + Hex(c.color) + " " + std::to_string(c.mode);
    case Op::kRop2:
      return "rop2 " + std::to_string(c.mode);
    case Op::kFillMode:
      return "fill-mode " + std::to_string(c.mode);
    case Op::kFont:
      // The font's size is held in the command's width field, and its angle in tenths of a degree,
      // so angle=22.5 prints as 225.
      return "font " + U8(c.face) + " " + Len(c.width) + (c.bold ? " bold" : "") +
             (c.italic ? " italic" : "") + " angle=" + std::to_string(c.tenthsOfDegree) +
             (c.glyphIndex ? " glyph-index" : "");
    case Op::kClip:
      // The cases below give 0 for none, 1 for a rectangle and 2 for a polygon; the box is printed
      // for the rectangle and the points for the polygon.
      return "clip " + std::to_string(c.clip) +
             (c.hasBox ? " " + Len(c.box[0]) + " " + Len(c.box[1]) + " " + Len(c.box[2]) + " " + Len(c.box[3])
                       : "") +
             Pts(c.points);
    case Op::kRect:
    case Op::kPatBlt:
      return std::string(c.op == Op::kRect ? "rect " : "patblt ") + Len(c.box[0]) + " " + Len(c.box[1]) +
             " " + Len(c.box[2]) + " " + Len(c.box[3]) + (c.op == Op::kPatBlt ? " rop=" + Hex(c.rop) : "");
    case Op::kLine:
      return "line" + Pts(c.points);
    case Op::kPolygon:
      return "polygon" + Pts(c.points);
    case Op::kBezier:
      return "bezier" + Pts(c.points);
    case Op::kPath: {
      std::string text = "path";
      static const char* const kSteps[] = {"move", "line", "bezier", "close"};
      // The step names are indexed by the step's kind, so their order must match that enum. A
      // close has no points and prints its name alone.
      for (const auto& s : c.path)
        text += " " + std::string(kSteps[static_cast<int>(s.kind)]) + Pts(s.points);
      return text + " end=" + std::to_string(c.pathEnd);
    }
    case Op::kText: {
      std::string text = "text" + Pts(c.points) + " " + U8(c.text);
      // Prints the left and the bottom of the opaque box, so "opaque 0 0 9 8" shows as "opaque 0
      // 8".
      if (c.hasBox) text += " opaque " + Len(c.box[0]) + " " + Len(c.box[3]);
      for (const auto& d : c.dx) text += " " + Len(d);
      return text;
    }
    case Op::kImage:
      // By the cases below, via is 0 for an image at its own size, 1 when a size is given and 2
      // for copybits. A file that is not loaded yet prints as 0x0x0.
      return "image" + Pts(c.points) + " " + c.file + " " + std::to_string(c.image.width) + "x" +
             std::to_string(c.image.height) + "x" + std::to_string(c.image.bpp) +
             (c.hasSize ? " size " + Len(c.size[0]) + " " + Len(c.size[1]) : "") +
             " via=" + std::to_string(c.via) + " rop=" + Hex(c.rop) +
             (c.hasMask ? " mask=" + c.maskFile : "");
    case Op::kEscape:
    case Op::kPassthrough: {
      std::string text =
          (c.op == Op::kEscape ? "escape " + std::to_string(c.mode) : "passthrough " + U8(c.text));
      // The input prints as the bytes that will be sent, whichever form the script gave: text "ab"
      // is 61 62, and i32 -1 is four times FF.
      for (uint8_t b : c.input) text += " " + Hex(b);
      return text + (c.outBytes ? " out " + std::to_string(c.outBytes) : "");
    }
  }
  return "?";
}

// A script of the prefix lines (a page is open), then the line; the command the line made.
std::string ReadLine(const std::string& line, std::string* error) {
  Script script;
  int errorLine = 0;
  // The page comes first because the drawing commands are refused without one. A line that does
  // not parse gives an empty text, which matches no expected command, and error then tells why.
  if (!printscript::ParseScript("page\n" + line + "\n", &script, &errorLine, error)) return "";
  // The last command is the one made by the tested line; the opening page stands before it.
  return script.commands.empty() ? "" : Describe(script.commands.back());
}

TEST(ScriptReader, GoodLinesMakeTheirCommands) {
  struct Case {
    const char* line;
    const char* command;
  };
  // The right side also pins the defaults that a line leaves out: a pen of width 0 in black,
  // patblt with F00021 (PATCOPY) and image with CC0020 (SRCCOPY). Numbers may be decimal or hex,
  // so 0x20 reads as 32, and a hex escape may group its digits freely, so "01ff 02" is three
  // bytes.
  const Case kCases[] = {
      {"page  # a comment", "page"},
      {"reset dmOrientation=2 rdmOwnerName=\"A B\"", "reset dmOrientation=2 rdmOwnerName=A B"},
      {"pen width=0.5mm color=#FF0000", "pen 0.5mm FF style=0 cap=0 join=0"},
      {"pen style=dashdot", "pen 0 0 style=3 cap=0 join=0"},
      {"pen width=10 style=user:2pt,1pt cap=flat join=miter geometric",
       "pen 10 0 style=7 cap=200 join=2000 ext geometric 2pt 1pt"},
      {"brush none", "brush 1 0 hatch=0"},
      {"brush solid #00FF00", "brush 0 FF00 hatch=0"},
      {"brush hatch diagcross #0000FF", "brush 2 FF0000 hatch=5"},
      {"brush pattern cell.bmp", "brush 6 0 hatch=0 cell.bmp"},
      {"brush pattern gradient:8x6:4", "brush 6 0 hatch=0 gradient:8x6:4 8x6x4"},
      {"text-color #102030", "text-color 302010"},
      {"background #FFFFFF opaque", "background FFFFFF 2"},
      {"rop2 13", "rop2 13"},
      {"fill-mode winding", "fill-mode 2"},
      {"font \"DejaVu Sans\" 10pt bold italic angle=22.5 glyph-index",
       "font DejaVu Sans 10pt bold italic angle=225 glyph-index"},
      {"clip none", "clip 0"},
      {"clip rect 0 0 1in 0x20", "clip 1 0 0 1in 32"},
      {"clip polygon 0,0 10,0 5,8", "clip 2 0,0 10,0 5,8"},
      {"rect -5 0 2.5in 30mm", "rect -5 0 2.5in 30mm"},
      {"patblt 0 0 10 10", "patblt 0 0 10 10 rop=F00021"},
      {"patblt 0 0 10 10 rop=0x5A0049", "patblt 0 0 10 10 rop=5A0049"},
      {"line 0,0 10mm,10mm", "line 0,0 10mm,10mm"},
      {"polygon 0,0 1,1 2,0", "polygon 0,0 1,1 2,0"},
      {"bezier 0,0 1,1 2,1 3,0", "bezier 0,0 1,1 2,1 3,0"},
      {"text 10 20 \"A\\\"\\\\\\u00e9\\u4E2D\"", "text 10,20 A\"\\<E9><4E2D>"},
      {"text 1 2 \"ab\" opaque 0 0 9 8 dx=3,4", "text 1,2 ab opaque 0 8 3 4"},
      {"text 0 0 \"\xC3\xA9\"", "text 0,0 <E9>"},
      {"image 1 2 gradient:3x2:8", "image 1,2 gradient:3x2:8 3x2x8 via=0 rop=CC0020"},
      {"image 0 0 gradient:4x4:24 8 8", "image 0,0 gradient:4x4:24 4x4x24 size 8 8 via=1 rop=CC0020"},
      {"image 0 0 gradient:2x2:1 via=copybits", "image 0,0 gradient:2x2:1 2x2x1 via=2 rop=CC0020"},
      {"image 0 0 a.bmp rop=0x8800C6 mask=m.bmp", "image 0,0 a.bmp 0x0x0 via=0 rop=8800C6 mask=m.bmp"},
      {"escape 4100", "escape 4100"},
      {"escape 8 text \"ab\" out 16", "escape 8 61 62 out 16"},
      {"escape 0x1000 hex 01ff 02", "escape 4096 1 FF 2"},
      {"escape 121 i32 -1", "escape 121 FF FF FF FF"},
      {"passthrough \"@PJL\\u000d\"", "passthrough @PJL<D>"},
  };
  for (const Case& c : kCases) {
    std::string error;
    EXPECT_EQ(ReadLine(c.line, &error), c.command) << c.line << ": " << error;
  }
}

TEST(ScriptReader, PathsCollectTheirStepsUntilEnd) {
  Script script;
  int line = 0;
  std::string error;
  ASSERT_TRUE(printscript::ParseScript(
      "document \"Doc\"\nset dmCopies=2\npage\npath\n  move 0,0\n  line 10,0 10,10\n  bezier 1,1 2,2 3,3\n"
      "  close\nend both\n",
      &script, &line, &error))
      << error;
  // Document, set, page and path make four: the steps between path and end are gathered into the
  // one path command and make none of their own.
  ASSERT_EQ(script.commands.size(), 4u);
  EXPECT_EQ(Describe(script.commands[0]), "document Doc");
  EXPECT_EQ(Describe(script.commands[1]), "set dmCopies=2");
  EXPECT_EQ(Describe(script.commands[3]), "path move 0,0 line 10,0 10,10 bezier 1,1 2,2 3,3 close end=3");
  // The command carries the line of "path", where it began, and not that of "end".
  EXPECT_EQ(script.commands[3].line, 4);
}

TEST(ScriptReader, BadLinesNameTheirLine) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  // The # brings the line to 4097 bytes, one past the limit, so the length is checked even for a
  // comment.
  const std::string longLine = "page\n#" + std::string(4096, 'x') + "\n";
  // One point from move and 100 lines of 1000 make 100001, one past the limit. The last of these
  // lines is number 3 + 100 = 103, the line the error must name. At 4 + 4 * 1000 = 4004 bytes each
  // stays below the line limit, so that check does not fire first.
  std::string manyPoints = "page\npath\nmove 0,0\n";
  for (int i = 0; i < 100; ++i) {
    manyPoints += "line";
    for (int k = 0; k < 1000; ++k) manyPoints += " 1,1";
    manyPoints += "\n";
  }
  manyPoints += "end stroke\n";
  // The long scripts are held by the strings above, which must outlive this table of pointers. A
  // path left open names the line where it began, not the end of the script. After a reset no page
  // is open, so a line command is refused until the next page. The 16384 x 16384 image keeps both
  // sides within their limit, but at 4 bytes a pixel it is 1 GiB.
  const Case kCases[] = {
      {"page\nfrobnicate\n", 2, "unknown command 'frobnicate'"},
      {"page\nrect 0 0 1x 2\n", 2, "bad length '1x'"},
      {"page\nrect 0 0 10cm 2\n", 2, "bad length '10cm'"},
      {"page\nrop2 0x\n", 2, "bad number '0x'"},
      {"page\nrect 0 0 134217728 1\n", 2, "bad length '134217728'"},
      {"page\ntext 0 0 \"open\n", 2, "open string"},
      {"page\ntext 0 0 \"\\q\"\n", 2, "bad escape in a string (\\\", \\\\ or \\uXXXX)"},
      {"page\ntext 0 0 \"\xC3\"\n", 2, "a string that is not UTF-8"},
      {longLine.c_str(), 2, "line longer than 4096 bytes"},
      {manyPoints.c_str(), 103, "a path of more than 100000 points"},
      {"rect 0 0 1 1\n", 1, "'rect' needs a page (start one with 'page')"},
      {"page\nreset dmCopies=2\nline 0,0 1,1\n", 3, "'line' needs a page (start one with 'page')"},
      {"page\nset dmCopies=2\n", 2, "'set' comes before the first page"},
      {"page\npath\nmove 0,0\n", 2, "'path' is not ended ('end stroke|fill|both')"},
      {"page\npath\nline 1,1\n", 3, "a path begins with 'move'"},
      {"page\npath\nmove 0,0\nrect 0 0 1 1\n", 4, "'rect' in a path (move, line, bezier, close, end)"},
      {"page\npen color=#12345\n", 2, "bad colour '#12345' (#RRGGBB)"},
      {"page\npen cap=butt\n", 2, "unknown cap 'butt' (round, square, flat)"},
      {"page\nbrush hatch plaid #000000\n", 2,
       "unknown hatch 'plaid' (horizontal, vertical, fdiagonal, bdiagonal, cross, diagcross)"},
      {"page\nbezier 0,0 1,1 2,2\n", 2, "'bezier' expects 3n + 1 points"},
      {"page\ntext 0 0 \"ab\" dx=1\n", 2, "dx gives 1 advances for 2 characters"},
      {"page\nimage 0 0 gradient:16385x1:8\n", 2, "an image of 16385 x 1 pixels (1 to 16384 a side)"},
      {"page\nimage 0 0 gradient:16384x16384:32\n", 2, "an image of more than 256 MiB"},
      {"page\nimage 0 0 gradient:2x2:2\n", 2, "a gradient of 2 bits a pixel"},
      {"page\nbrush pattern gradient:0x2:8\n", 2, "an image of 0 x 2 pixels (1 to 16384 a side)"},
      {"page\nimage 0 0 gradient:2x:8\n", 2, "bad gradient 'gradient:2x:8' (gradient:WxH:BPP)"},
      {"page\nimage 0 0 gradient:2x2:8 via=copybits rop=0xCC0020\n", 2,
       "via=copybits takes no size and no rop"},
      {"page\nescape 4100 text \"\\u0100\"\n", 2, "escape text holds characters up to \\u00FF"},
      {"page\npage\ndocument \"late\"\n", 3, "'document' comes once, before the first page"},
  };
  for (const Case& c : kCases) {
    Script script;
    int line = 0;
    std::string error;
    EXPECT_FALSE(printscript::ParseScript(c.script, &script, &line, &error)) << c.message;
    EXPECT_EQ(line, c.line) << c.message;
    // The whole message is compared, as another mistake on the same line would give the right line
    // number too.
    EXPECT_EQ(error, c.message);
  }
}

TEST(ScriptReader, TheBuiltinBlankPageIsTheSampleScript) {
  std::string builtin, sample;
  ASSERT_TRUE(printscript::BuiltinScript("blank", &builtin));
  // A name that is not built in is reported by the return value.
  EXPECT_FALSE(printscript::BuiltinScript("none", &sample));
  // Opened in binary, so the line ends are compared byte for byte with the built-in text.
  FILE* file = std::fopen(SourcePath("samples/jobs/blank.kps").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Holds the whole sample just as long as that has at most 256 bytes; a longer one would be
  // compared cut off.
  char buffer[256];
  size_t n = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  EXPECT_EQ(builtin, std::string(buffer, n));
}

TEST(ScriptReader, LengthsBecomeDotsAtTheDevicesResolution) {
  struct Case {
    Length length;
    int dpi;
    long dots;
  };
  // 25.4 mm and 72 pt are both one inch, so both give 600 dots at 600 dpi. Plain dots ignore the
  // resolution, and -2.5 rounds away from zero to -3. Half a point is 600 / 144 = 4.17 dots and
  // rounds to 4.
  const Case kCases[] = {{{25.4, Unit::kMm}, 600, 600},
                         {{1, Unit::kIn}, 300, 300},
                         {{72, Unit::kPt}, 600, 600},
                         {{-2.5, Unit::kDots}, 600, -3},
                         {{0.5, Unit::kPt}, 600, 4}};
  for (const Case& c : kCases) {
    LONG dots = 0;
    EXPECT_TRUE(printscript::ToDots(c.length, c.dpi, &dots));
    EXPECT_EQ(dots, c.dots) << c.length.value;
  }
  LONG dots = 0;
  // 6000 inches at 600000 dpi are 3.6 thousand million dots, while the largest whole number in
  // 28.4 is 134217727.
  EXPECT_FALSE(printscript::ToDots({6000, Unit::kIn}, 600000, &dots));  // past 28.4
}
}  // namespace
