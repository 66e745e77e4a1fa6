// DrvTextOut over the character and outline routes: runs, cells, fixed pitch, the font kinds
// that take the outline route, the font record once per font and page, the opaque box and
// the extra rectangles, and the calls that draw nothing.
#include "text/text_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/text_fixture.h"
#include "graphics/reset_page_drawing_state.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "winsub/errors.h"
#include "winsub/host/gdi_host.h"
#include "winsub/machine.h"

namespace {
using Lines = std::vector<std::string>;

class TextOutputTest : public TextFixture {
 protected:
  // The font's number in lower-case hex without leading zeros, the form the suffix of a private
  // font's name has.
  std::string Uniq() {
    char text[16];
    std::snprintf(text, sizeof text, "%x", font_->iUniq);
    return text;
  }
  // Builds the line Records makes for a run: Run("65", "0") is "char-run [65] [0]".
  std::string Run(const std::string& codes, const std::string& deltas) {
    return "char-run [" + codes + "] [" + deltas + "]";
  }
};

// Each row changes the string, the font's metrics or the instance, draws once and compares the
// complete list of lines. An additional record or a different order therefore fails too.
TEST_F(TextOutputTest, CharacterAndOutlineRoutes) {
  // Measured with the font of the first SetUp. The numbers hold for the later rows because
  // CreateTestFont makes the same font each time.
  const LONG a = Advance(u'A'), b = Advance(u'B');
  const std::string ab = std::to_string(a) + "," + std::to_string(b);
  struct Case {
    const char* name;
    // A function rather than a finished string, because the row's changes must reach the font and
    // instance in use when the row is drawn. The lambdas read font_ and pdev_ at the call, not
    // when the table is built.
    std::function<STROBJ*()> setup;
    Lines records;
  };
  const std::vector<Case> kCases = {
      {"proportional line: a delta per character, the last 0",
       [&] { return String(u"ABC"); },
       {"font \"DejaVu Sans\"", Run("65,66,67", ab + ",0")}},
      {"vertical line",
       [&] {
         // String lays glyphs out to the right, so the second one is moved under the first: from y
         // 200 to 250 gives the delta 50.
         STROBJ* s = String(u"AB", SO_VERTICAL);
         s->pgp[1].ptl = POINTL{100, 250};
         return s;
       },
       {"font \"DejaVu Sans\"", Run("65,66", "50,0")}},
      {"a glyph off the baseline: one cell per glyph",
       [&] {
         // SO_HORIZONTAL is still set, but three pixels off the line is enough to give up the run:
         // its deltas run along the line and could not carry the shift.
         STROBJ* s = String(u"ABC");
         s->pgp[1].ptl.y += 3;
         return s;
       },
       {"font \"DejaVu Sans\"", "char 65", "char 66", "char 67"}},
      {"no line flags: cells",
       [&] { return String(u"AB", 0); },
       {"font \"DejaVu Sans\"", "char 65", "char 66"}},
      {"fixed pitch: one delta",
       [&] {
         // With default placement the constant increment counts, not the positions String laid
         // out. The run then holds a single delta for all its characters.
         STROBJ* s = String(u"ABC", SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT);
         s->ulCharInc = 30;
         return s;
       },
       {"font \"DejaVu Sans\"", Run("65,66,67", "30")}},
      {"fixed pitch reversed: the delta negative",
       [&] {
         // The same increment as above; SO_REVERSED alone turns its sign.
         STROBJ* s = String(u"ABC", SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT | SO_REVERSED);
         s->ulCharInc = 30;
         return s;
       },
       {"font \"DejaVu Sans\"", Run("65,66,67", "-30")}},
      {"enumerated in batches",
       [&] { return String(u"ABC", SO_HORIZONTAL, false); },
       {"font \"DejaVu Sans\"", Run("65,66,67", ab + ",0")}},
      {"glyph-index text: outlines",
       [&] { return String(u"AB", SO_HORIZONTAL | SO_GLYPHINDEX_TEXTOUT); },
       {"font \"DejaVu Sans\"", "char outline 65", "char outline 66"}},
      {"read-only embedding: outlines",
       [&] {
         // Written into the font's own metrics, which the hook reads when it picks the route. 0x4
         // allows embedding for viewing and printing only.
         FONTOBJ_pifi(font_)->fsType = 0x4;
         return String(u"A");
       },
       {"font \"DejaVu Sans\"", "char outline 65"}},
      {"editable embedding on Windows 6: characters",
       [&] {
         // 0x8 allows editing as well, and the character route stays open.
         FONTOBJ_pifi(font_)->fsType = 0x8;
         return String(u"A");
       },
       {"font \"DejaVu Sans\"", Run("65", "0")}},
      {"an all-digit family on Windows 6: outlines",
       [&] {
         RenameFont(u"123");
         return String(u"A");
       },
       {"font \"123\"", "char outline 65"}},
      {"an all-digit family on Windows 5: characters",
       [&] {
         RenameFont(u"123");
         // The name is the same as in the row before; only the major version sends it down the
         // character route.
         pdev_->osVersion.dwMajorVersion = 5;
         return String(u"A");
       },
       {"font \"123\"", Run("65", "0")}},
      {"a temporary family name",
       [&] {
         RenameFont(u"x.tmp");
         return String(u"A");
       },
       {"font \"x.tmp\"", "char outline 65"}},
      {"EUDC without the text-rules switch: characters",
       [&] {
         // The switch keeps the value SetUp left. PrivateFontsTakeOutlinesWithTheirNumberEveryCall
         // sets it to 1 and gets outlines for this same name.
         RenameFont(u"EUDC");
         return String(u"A");
       },
       {"font \"EUDC\"", Run("65", "0")}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The string is made here, after SetUp, so it is laid out with the font that draws it.
    EXPECT_TRUE(Draw(c.setup()));
    EXPECT_EQ(Records(), c.records);
  }
}

TEST_F(TextOutputTest, CharacterRunStartsAnAscentAboveTheFirstGlyph) {
  ASSERT_TRUE(Draw(String(u"AB")));
  // 40 / 2048 scales the font's 2048 design units per em to the 40 pixels CreateTestFont asks for,
  // the em height checked next.
  const TextMetrics m =
      ComputeTextMetrics(FONTOBJ_pifi(font_), FontTransform{40.0f / 2048, 0, 0, 40.0f / 2048});
  EXPECT_EQ(m.emHeight, 40);
  for (const jobstream::Record& r : Decoded()) {
    if (r.name != "char-run") continue;
    // String puts the baseline at y 200 while the record's point is the top of the cell: an ascent
    // of 38 would give [100,162].
    EXPECT_EQ(jobstream::ValueJson(r.fields[2].value), "[100," + std::to_string(200 - m.ascent) + "]");
  }
}

TEST_F(TextOutputTest, PrivateFontsTakeOutlinesWithTheirNumberEveryCall) {
  // With the switch on, the family name EUDC alone makes the font private.
  pdev_->eudcSwitch = 1;
  RenameFont(u"EUDC");
  STROBJ* s = String(u"A");
  ASSERT_TRUE(Draw(s));
  ASSERT_TRUE(Draw(s));
  const std::string font = "font \"EUDC_" + Uniq() + "\"";
  // Unlike an ordinary font, which OneFontRecordPerFontAndPage covers, a private one gets its font
  // record again in the second call.
  EXPECT_EQ(Records(), (Lines{font, "char outline 65", font, "char outline 65"}));

  // A private-use character marks any font private; the next font is described afresh.
  RenameFont(u"DejaVu Sans");
  // U+E000 is 57344, the code in the expected line. The font keeps its ordinary name here, so the
  // character alone brings the suffix and the outline route.
  ASSERT_TRUE(Draw(String(u"\uE000")));
  ASSERT_TRUE(Draw(String(u"A")));
  EXPECT_EQ(Records(), (Lines{"font \"DejaVu Sans_" + Uniq() + "\"", "char outline 57344",
                              "font \"DejaVu Sans\"", Run("65", "0")}));
}

TEST_F(TextOutputTest, OneFontRecordPerFontAndPage) {
  STROBJ* s = String(u"A");
  ASSERT_TRUE(Draw(s));
  ASSERT_TRUE(Draw(s));
  EXPECT_EQ(Records(), (Lines{"font \"DejaVu Sans\"", Run("65", "0"), Run("65", "0")}));
  // Clearing the mark makes the next call write the font record again, though the font is
  // unchanged.
  pdev_->lastFont.selected = 0;  // as every page start leaves it
  ASSERT_TRUE(Draw(s));
  EXPECT_EQ(Records(), (Lines{"font \"DejaVu Sans\"", Run("65", "0")}));
}

TEST_F(TextOutputTest, OpaqueBoxAndExtraRectangles) {
  RECTL opaque = {90, 150, 300, 220};
  // The third rectangle has equal left and right edges and ends the list, although its bottom is
  // not 0. The fourth must therefore not appear.
  RECTL extras[] = {{100, 205, 200, 207}, {100, 180, 200, 182}, {0, 0, 0, 5}, {1, 1, 9, 9}};
  ASSERT_TRUE(Draw(String(u"A"), extras, &opaque));
  // The order matters on paper: the opaque box comes before the text it lies under, the extra
  // rectangles after it.
  EXPECT_EQ(Records(), (Lines{"rect [90,150,300,220]", "font \"DejaVu Sans\"", Run("65", "0"),
                              "rect [100,205,200,207]", "rect [100,180,200,182]"}));
  // Top equals bottom, so the box is empty and no rect record is written. The font is still
  // selected from the first call, hence no font line either.
  RECTL flat = {90, 150, 300, 150};
  ASSERT_TRUE(Draw(String(u"A"), nullptr, &flat));
  EXPECT_EQ(Records(), (Lines{Run("65", "0")}));
}

// A solid brush draws text with a transparent background whatever the mix says: the colour
// record carries no background colour and the mode record says 1. The engine passes
// R2_COPYPEN in both bytes; a background mix of R2_NOP alone would hide a record that
// kept the mix's mode.
TEST_F(TextOutputTest, ASolidBrushGivesTransparentTextWhateverTheMix) {
  struct Case {
    const char* name;
    MIX mix;
  };
  const Case kCases[] = {
      {"copy pen over copy pen, as the engine passes it", (R2_COPYPEN << 8) | R2_COPYPEN},
      {"copy pen over no-op", (R2_NOP << 8) | R2_COPYPEN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both rows expect the same two records, so the state left by the first is reset; otherwise
    // the second could find its colours and mode already in force.
    ResetPageDrawingState(pdev_);
    pdev_->lastFont.selected = 0;
    ASSERT_TRUE(DrvTextOut(&surface_, String(u"A"), font_, nullptr, nullptr, nullptr, black_, nullptr,
                           nullptr, c.mix));
    Lines state;
    for (const jobstream::Record& r : Decoded()) {
      if (r.name != "colors" && r.name != "bkmode") continue;
      std::string line = r.name + " size " + std::to_string(r.size);
      // Every field goes into the line by name, so a background colour or an unexpected field
      // shows up in the comparison.
      for (const jobstream::Field& f : r.fields) line += " " + f.name + "=" + jobstream::ValueJson(f.value);
      state.push_back(line);
    }
    EXPECT_EQ(state,
              (Lines{"colors size 8 flags=65 fg=\"#000000\" bg=null stroke=null", "bkmode size 4 mode=1"}));
  }
}

TEST_F(TextOutputTest, CallsThatDrawNothing) {
  STROBJ* s = String(u"A");
  // Clears an older error code, which could otherwise satisfy the check after the call.
  SetLastError(0);
  EXPECT_FALSE(
      DrvTextOut(&surface_, nullptr, font_, nullptr, nullptr, nullptr, black_, nullptr, nullptr, 13));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  FONTOBJ copy = *font_;  // no font the engine knows: no metrics
  EXPECT_FALSE(DrvTextOut(&surface_, s, &copy, nullptr, nullptr, nullptr, black_, nullptr, nullptr, 13));
  EXPECT_FALSE(DrvTextOut(&surface_, s, font_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 13));

  // Dropped drawing reports success, since nothing went wrong; failed output reports failure.
  // Neither writes a record.
  pdev_->dropDrawing = 1;
  EXPECT_TRUE(Draw(s));
  pdev_->dropDrawing = 0;
  pdev_->flags |= kPdevOutputFailed;
  EXPECT_FALSE(Draw(s));
  pdev_->flags &= ~kPdevOutputFailed;
  // Nothing was decoded in between, so the empty list answers for all five calls above.
  EXPECT_EQ(Records(), Lines{});
}

TEST_F(TextOutputTest, ImagePrintLeavesTheTextToTheEngineInTheBand) {
  HSURF band = winsub::ddi::CreateBitmapWithPalette(400, 300, BMF_1BPP, 0);
  SURFOBJ* so = EngLockSurface(band);
  ASSERT_NE(so, nullptr);
  // Every pixel starts as 1, so a pixel that reads 0 afterwards was drawn by the text.
  for (LONG y = 0; y < 300; ++y)
    for (LONG x = 0; x < 400; ++x) winsub::ddi::SetPixel(so, x, y, 1);
  so->dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  pdev_->imagePrint = 1;
  EXPECT_TRUE(
      DrvTextOut(so, String(u"A"), font_, nullptr, nullptr, nullptr, black_, nullptr, nullptr, 0x0D0D));
  int inked = 0;
  // The area around the one glyph, whose origin is (100, 200). A count above 20 asks for a real
  // shape without tying the test to exact pixels.
  for (LONG y = 150; y < 210; ++y)
    for (LONG x = 100; x < 140; ++x) inked += winsub::ddi::GetPixel(so, x, y) == 0;
  EXPECT_GT(inked, 20);
  // The text went into the bitmap, so none of it may reach the record stream as well.
  EXPECT_EQ(Records(), Lines{});
  EngUnlockSurface(so);
  EngDeleteSurface(band);
}

TEST_F(TextOutputTest, BadStrings) {
  // No glyphs: the font and nothing else.
  EXPECT_TRUE(Draw(String(u"")));
  EXPECT_EQ(Records(), Lines{"font \"DejaVu Sans\""});

  // An enumeration that ends before cGlyphs: the glyphs it gave, as cells.
  STROBJ* s = String(u"ABC", SO_HORIZONTAL, false);
  // The string was made with three glyphs but now claims five.
  winsub::ddi::SetStringText(s, u"ABCDE", 5, SO_HORIZONTAL);
  s->cGlyphs = 5;
  EXPECT_TRUE(Draw(s));
  // No font line: the empty string drawn before already selected the font.
  EXPECT_EQ(Records(), (Lines{"char 65", "char 66", "char 67"}));
  // The same short string on the outline route, where the font is described again.
  s->flAccel |= SO_GLYPHINDEX_TEXTOUT;
  EXPECT_TRUE(Draw(s));
  EXPECT_EQ(Records(),
            (Lines{"font \"DejaVu Sans\"", "char outline 65", "char outline 66", "char outline 67"}));

  // A font of no design units: an empty em, no fault.
  FONTOBJ_pifi(font_)->fwdUnitsPerEm = 0;
  pdev_->lastFont.selected = 0;
  EXPECT_TRUE(Draw(String(u"A")));
  for (const jobstream::Record& r : Decoded()) {
    if (r.name == "font") {
      EXPECT_EQ(jobstream::ValueJson(r.fields[6].value), "0") << r.fields[6].name;
    }
  }
}

// Names of every length: cut to 128 characters, the private suffix cut where the field ends.
TEST_F(TextOutputTest, LongNamesStayInTheirFields) {
  // In code page 932 the kanji below takes two bytes, 0x96 0xBE, so 128 characters fill 256 bytes.
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  struct Case {
    const char* name;
    char16_t unit;
    size_t units;
    std::string family;  // what the field holds
  };
  // A metrics block made by hand: the structure, then 400 units that the family and face names
  // share. A name of 400 units reaches the end with no terminator, and only cjThis bounds it.
  std::vector<BYTE> block(sizeof(IFIMETRICS) + 2 * 400, 0);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(block.data());
  ifi->cjThis = static_cast<ULONG>(block.size());
  ifi->dpwszFamilyName = ifi->dpwszFaceName = sizeof(IFIMETRICS);
  ifi->fwdUnitsPerEm = 2048;
  FONTOBJ font = {};
  font.iUniq = 0x1234;
  pdev_->eudcSwitch = 1;
  // A private-use character and the switch above give each name the suffix made from iUniq.
  STROBJ* s = String(u"\uE001");
  const std::string ascii(128, 'W');
  const std::string kanji = [] {
    std::string k;
    for (int i = 0; i < 128; ++i) k += "\x96\xBE";
    return k;
  }();
  // 128 ASCII bytes leave room for all of "_1234". After 256 bytes of kanji only "_123" fits.
  const Case kCases[] = {
      {"200 ASCII characters", u'W', 200, ascii + "_1234"},
      {"200 double-byte characters", u'\u660E', 200, kanji + "_123"},
      {"an unterminated name at the block's end", u'W', 400, ascii + "_1234"},
  };
  for (const Case& c : kCases) {
    auto* name = reinterpret_cast<char16_t*>(block.data() + sizeof(IFIMETRICS));
    std::fill(name, name + 400, u'\0');
    std::fill(name, name + c.units, c.unit);
    FontDescription d;
    ASSERT_TRUE(DescribeTextFont(pdev_, s, &font, nullptr, ifi, FontTransform{1, 0, 0, 1}, TextMetrics{}, &d))
        << c.name;
    // The length is bounded by the field, so a name that fills it entirely is read without running
    // on.
    EXPECT_EQ(std::string(d.familyName, strnlen(d.familyName, kFontNameBytes)), c.family) << c.name;
    EXPECT_EQ(std::string(d.faceName, strnlen(d.faceName, kFontNameBytes)), c.family) << c.name;
    EXPECT_EQ(d.kind, 4) << c.name;
  }
  const std::vector<jobstream::Record> records = Decoded();
  // Nothing is drawn here; the three records match the three descriptions, one for each row.
  EXPECT_EQ(records.size(), 3u);
}
}  // namespace
