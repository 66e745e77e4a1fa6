// The bitmap routes of DrvTextOut: downloads once per page and glyph runs (and again on the
// next page of a whole job), per-glyph bitmaps with and without the cache, the resident faces,
// the glyph cache itself and the failures.
#include "glyph/glyph_routes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/gr_machine.h"
#include "../support/text_fixture.h"
#include "faults.h"
#include "glyph/glyph_cache.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/faults.h"
#include "winsub/host/gdi_host.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {
using Lines = std::vector<std::string>;

class GlyphRoutesTest : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    // Set after the base SetUp, which provides the instance. It sends ordinary text down the
    // bitmap routes instead of the character route.
    pdev_->textAsBitmap = 1;
  }
  // The description the download route makes for the fixture's font.
  FontDescription Describe(STROBJ* s) {
    FontDescription d;
    // The scale makes 2048 font units equal to 40 device pixels, with no rotation or mirroring.
    const FontTransform t = {40.0f / 2048, 0, 0, 40.0f / 2048};
    EXPECT_TRUE(DescribeDownloadFont(pdev_, s, font_, nullptr, FONTOBJ_pifi(font_), t,
                                     ComputeTextMetrics(FONTOBJ_pifi(font_), t), &d));
    return d;
  }
  // Follows each chain as well as the heads, so entries that share a bucket are counted
  // separately.
  int CacheEntries() {
    int n = 0;
    for (const GlyphCacheEntry* head : pdev_->glyphCache)
      for (const GlyphCacheEntry* e = head; e; e = e->next) ++n;
    return n;
  }
  std::string Entries(const std::vector<std::string>& entries) {
    std::string out = "glyph-run [";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
    return out + "]";
  }
  std::string Entry(LONG dx, LONG dy, int code) {
    return "[" + std::to_string(dx) + "," + std::to_string(dy) + "," + std::to_string(code) + "]";
  }
};

TEST_F(GlyphRoutesTest, DownloadOncePerPageThenGlyphRuns) {
  const LONG d = Advance(u'A');
  // Each entry gives its distance from the glyph before it, not from the start: the first is 0 and
  // each later one is a single advance.
  const std::string run = Entries({Entry(0, 0, 65), Entry(d, 0, 65), Entry(d, 0, 65)});
  STROBJ* aaa = String(u"AAA");
  ASSERT_TRUE(Draw(aaa));
  EXPECT_EQ(Records(), (Lines{"downloaded-font \"DejaVu Sans\"", "glyph-download 65 compression 2", run}));
  ASSERT_TRUE(Draw(aaa));
  // The font and the glyph went out with the first draw, so the repeat needs only the run that
  // refers to them.
  EXPECT_EQ(Records(), Lines{run});
}

TEST_F(GlyphRoutesTest, PerGlyphRoutes) {
  struct Case {
    const char* name;
    FontTransform transform;
    int16_t escapement;
    FLONG accel;
    const char* family;
    Lines records;
    int cached;
  };
  const FontTransform upright = {1, 0, 0, 1}, mirrored = {1, 0, 0, -1};
  // The 0x40 mark stays once a cached glyph went out: B, sent with its bits, carries it too.
  const Lines rotated = {"glyph 65 flags 8 bits ", "glyph 65 flags 72 bits 0", "glyph 66 flags 72 bits "};
  // Rotated and vertical text goes through the cache and leaves entries for A and B. Mirrored text
  // and the EUDC family bypass it, so the repeated A is sent with its bits again and no entry is
  // left.
  const Case kCases[] = {
      {"rotated", upright, 90, SO_HORIZONTAL, "DejaVu Sans", rotated, 2},
      {"vertical", upright, 0, SO_VERTICAL, "DejaVu Sans", rotated, 2},
      {"mirrored",
       mirrored,
       0,
       SO_HORIZONTAL,
       "DejaVu Sans",
       {"uncached-glyph 65 flags 8 bits ", "uncached-glyph 65 flags 8 bits ",
        "uncached-glyph 66 flags 8 bits "},
       0},
      {"EUDC",
       upright,
       0,
       SO_HORIZONTAL,
       "EUDC",
       {"uncached-glyph 65 flags 8 bits ", "uncached-glyph 65 flags 8 bits ",
        "uncached-glyph 66 flags 8 bits "},
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // An A left by the case before would be found at once, and the first record would then have no
    // bits.
    ClearGlyphCache(pdev_);
    STROBJ* s = String(u"AAB", c.accel);
    FontDescription d = Describe(s);
    // Takes away what Describe may have put into the stream, so the next call returns the records
    // of the chosen route alone.
    Records();
    // Only the description is changed, after it was made from the upright font, so the route is
    // chosen from these fields and the transform.
    d.escapement = c.escapement;
    std::strcpy(d.familyName, c.family);
    ASSERT_TRUE(ChooseGlyphRoute(pdev_, font_, s, 30, 8, c.transform, &d));
    // Below, a line such as "glyph 65 flags 8 bits 118" is cut to "glyph 65 flags 8 bits ", while
    // one that ends in "bits 0" stays whole.
    Lines got = Records();
    // Bits lengths vary with the font's rendering: keep only whether there are any.
    for (std::string& line : got)
      if (line.back() != ' ' && line.rfind(" bits 0") == std::string::npos) line.erase(line.rfind(' ') + 1);
    EXPECT_EQ(got, c.records);
    EXPECT_EQ(CacheEntries(), c.cached);
  }
}

TEST_F(GlyphRoutesTest, ResidentFacesTakeTheCharacterRoute) {
  // Code page 932 is the Japanese one that these face names belong to. The names cover a
  // full-width and a half-width spelling, and the "@" that Windows puts before vertical faces.
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  for (const char16_t* name : {u"\u660E\u671D", u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78", u"@\u660E\u671D"}) {
    RenameFont(name);
    // The font object stays the same and only its name changes, so the remembered selection is
    // dropped to have the font chosen again.
    pdev_->lastFont.selected = 0;
    ASSERT_TRUE(Draw(String(u"A")));
    const Lines got = Records();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].rfind("font ", 0), 0u) << got[0];
    // A character run with no download before it, although the fixture asks for text as bitmaps: a
    // resident face overrides that.
    EXPECT_EQ(got[1], "char-run [65] [0]");
  }
}

TEST_F(GlyphRoutesTest, BlankAndEmptyGlyphs) {
  // Returns the engine's own glyph bits, not a copy, so the changes made through the pointer are
  // what the draw below gets to see.
  auto bits = [&](char16_t c) {
    HGLYPH hg = winsub::ddi::GlyphOfChar(font_, c);
    GLYPHDATA* data = nullptr;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(font_, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)), 1u);
    return data->gdf.pgb;
  };
  // A blank A codes to nothing: its raw rows go out. A B of no pixels is cached, never sent.
  GLYPHBITS* a = bits(u'A');
  // Rows are padded to whole bytes: a glyph 27 pixels wide takes (27 + 7) / 8 = 4 bytes a row.
  std::memset(a->aj, 0, static_cast<size_t>((a->sizlBitmap.cx + 7) / 8 * a->sizlBitmap.cy));
  bits(u'B')->sizlBitmap = SIZEL{0, 7};
  STROBJ* s = String(u"AB");
  ASSERT_TRUE(Draw(s));
  Lines got = Records();
  // The font, the A and the run; nothing is sent for B.
  ASSERT_EQ(got.size(), 3u) << ::testing::PrintToString(got);
  // The glyph code of an all-zero bitmap is empty, so the download falls back to plain rows,
  // marked 0 where coded ones are marked 2.
  EXPECT_EQ(got[1], "glyph-download 65 compression 0");
  EXPECT_EQ(CacheEntries(), 2);
  // The second draw finds both glyphs in the cache. Without its entry, B would be looked at afresh
  // each time.
  ASSERT_TRUE(Draw(s));
  got = Records();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].rfind("glyph-run", 0), 0u);
}

TEST_F(GlyphRoutesTest, GlyphsWithoutBitsKeepTheirPlace) {
  STROBJ* s = String(u"AB");
  FontDescription d = Describe(s);
  Records();
  FONTOBJ unknown = *font_;  // the engine gives no glyph of a font it does not know
  ASSERT_TRUE(EmitGlyphRun(pdev_, &unknown, s, 30, &d));
  // The run keeps one entry per character with its code, at a distance of 0 because there is no
  // glyph to measure.
  EXPECT_EQ(Records(), Lines{"glyph-run [[0,0,65],[0,0,66]]"});
  ASSERT_TRUE(EmitGlyphBitmaps(pdev_, &unknown, s, 30, true, &d));
  EXPECT_EQ(Records(), Lines{});
  // Records() gives only the text records as lines, so the decoded stream is checked as well for
  // anything else left behind.
  for (const jobstream::Record& r : Decoded()) ADD_FAILURE() << r.name;

  // An enumeration that ends before cGlyphs: (0, 0) entries for the rest.
  STROBJ* shortString = String(u"AB", SO_HORIZONTAL, false);
  winsub::ddi::SetStringText(shortString, u"ABCD", 4, SO_HORIZONTAL);
  // The string was made with two glyphs. Raising the count and giving it four characters makes the
  // enumeration end two short.
  shortString->cGlyphs = 4;
  ASSERT_TRUE(EmitGlyphRun(pdev_, font_, shortString, 30, &d));
  const Lines got = Records();
  ASSERT_FALSE(got.empty());
  EXPECT_NE(got.back().find(",[0,0,67],[0,0,68]]"), std::string::npos) << got.back();
}

TEST_F(GlyphRoutesTest, FailedDownloadClearsTheCacheAndSendsBitmapsUncached) {
  STROBJ* s = String(u"AB");
  FontDescription d = Describe(s);
  Records();
  // Puts one unrelated entry into the cache, so that the clearing shows in the entry count and not
  // only in the generation.
  ASSERT_TRUE(AddGlyphCacheEntry(pdev_, 0, 7, pdev_->glyphCacheGeneration, 0x3F9, 2));
  const uint16_t generation = pdev_->glyphCacheGeneration;
  // The next allocation fails, which spoils the download. The run still succeeds, because its
  // glyphs then go out one by one with their bits.
  winsub::faults::FailAllocationAt(1);
  ASSERT_TRUE(EmitGlyphRun(pdev_, font_, s, 30, &d));
  EXPECT_EQ(pdev_->glyphCacheGeneration, generation + 1);
  // No entry may outlive the failed download, or a later run would refer to a glyph that was never
  // sent.
  EXPECT_EQ(CacheEntries(), 0);
  Lines got = Records();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rfind("uncached-glyph 65 flags 8", 0), 0u);
  EXPECT_EQ(got[1].rfind("uncached-glyph 66 flags 8", 0), 0u);

  winsub::faults::FailAllocationAt(1);
  // Called directly, the download reports the failure that EmitGlyphRun makes up for.
  EXPECT_FALSE(DownloadGlyphs(pdev_, font_, s, &d));
}

// Whichever allocation fails, the call ends and what it left in the stream decodes.
TEST_F(GlyphRoutesTest, EveryFailedAllocationOfTheDownloadRoute) {
  STROBJ* s = String(u"AAB");
  auto draw = [&] {
    // Both are reset so that each run goes through the font and glyph downloads again. Otherwise
    // later runs would find them done and never reach the later allocations.
    ClearGlyphCache(pdev_);
    pdev_->lastFont.selected = 0;
    Draw(s);
    // The cache's entries outlive the call; emptied here so that the loop's leak check sees
    // only what the call lost.
    ClearGlyphCache(pdev_);
    // The result of Draw is left out on purpose of the count: with a failed allocation it may go
    // either way, and the loop goes on through every allocation regardless.
    return true;
  };
  EXPECT_TRUE(FailEach({FaultKind::kAllocation}, draw, [&] { Decoded(); }, {.throughEveryAllocation = true})
                  .succeeded);
}

TEST_F(GlyphRoutesTest, CacheBucketsAndGenerations) {
  // (1 + 0 + 0x41) and (0x41 + 0 + 1) share a bucket.
  const uint32_t bucket = GlyphCacheBucket(1, 0, 0x41);
  ASSERT_EQ(GlyphCacheBucket(0x41, 0, 1), bucket);
  ASSERT_TRUE(AddGlyphCacheEntry(pdev_, bucket, 1, 0, 0x41, 2));
  ASSERT_TRUE(AddGlyphCacheEntry(pdev_, bucket, 0x41, 0, 1, 2));
  // Both entries sit in one chain, so a find has to compare the values themselves and not rely on
  // the bucket.
  EXPECT_EQ(FindGlyphCacheEntry(pdev_, bucket, 1, 0, 0x41, 2), 1);
  EXPECT_EQ(FindGlyphCacheEntry(pdev_, bucket, 0x41, 0, 1, 2), 1);
  EXPECT_EQ(FindGlyphCacheEntry(pdev_, bucket, 1, 0, 0x41, 3), 0);
  // Buckets end at 1023. A find beyond them answers 0 and an add answers null, so neither touches
  // memory past the heads.
  EXPECT_EQ(FindGlyphCacheEntry(pdev_, 1024, 1, 0, 0x41, 2), 0);
  EXPECT_EQ(AddGlyphCacheEntry(pdev_, 1024, 1, 0, 0x41, 2), nullptr);

  pdev_->glyphCacheGeneration = 0xFFFF;
  ASSERT_TRUE(AddGlyphCacheEntry(pdev_, GlyphCacheBucket(9, 0xFFFF, 0x41), 9, 0xFFFF, 0x41, 2));
  EXPECT_EQ(ClearGlyphCache(pdev_), 1);
  EXPECT_EQ(pdev_->glyphCacheGeneration, 0);
  EXPECT_EQ(CacheEntries(), 0);
  // After the wrap the generation is 0 again. The old entry must be gone from the cache, since the
  // number alone could match an entry from an earlier time at 0.
  EXPECT_EQ(FindGlyphCacheEntry(pdev_, GlyphCacheBucket(9, 0, 0x41), 9, 0, 0x41, 2), 0);
}

TEST_F(GlyphRoutesTest, GlyphsOfThousandsOfPixels) {
  LOGFONTW lf = {};
  // A negative height sets the em size rather than the cell height, so the W becomes thousands of
  // pixels wide and high.
  lf.lfHeight = -2500;
  std::char_traits<char16_t>::copy(lf.lfFaceName, u"DejaVu Sans", 11);
  FONTOBJ* big = winsub::ddi::CreateFont(lf, 600);
  ASSERT_NE(big, nullptr);
  HGLYPH glyphs[] = {winsub::ddi::GlyphOfChar(big, u'W')};
  POINTL at[] = {{100, 3000}};
  STROBJ* s = winsub::ddi::CreateString(glyphs, at, 1, true, 0, RECTL{100, 500, 2700, 3100});
  winsub::ddi::SetStringText(s, u"W", 1, SO_HORIZONTAL);
  EXPECT_TRUE(Draw(s, nullptr, nullptr, big));
  const Lines got = Records();
  // One font, one glyph and one run: a bitmap of this size is still a single download.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].rfind("glyph-download 87", 0), 0u);
  // Made here and not by the fixture's helpers, so they are released here, the string before its
  // font.
  winsub::ddi::DeleteString(s);
  winsub::ddi::DeleteFont(big);
}

// A glyph run far down a long custom paper starts where its first glyph is: the start point
// keeps every bit of the position, the deltas between glyphs stay small.
TEST_F(GlyphRoutesTest, GlyphRunsStartAnywhereOnALongPage) {
  const LONG d = Advance(u'A');
  const HGLYPH a = winsub::ddi::GlyphOfChar(font_, u'A');
  // Draws two glyphs at a point, checks that their distance stays one advance and returns the
  // run's start as text. "none" comes back if no run was sent.
  auto start = [&](LONG x, LONG y) {
    const HGLYPH glyphs[] = {a, a};
    const POINTL at[] = {{x, y}, {x + d, y}};
    STROBJ* s = winsub::ddi::CreateString(glyphs, at, 2, true, 2, RECTL{x, y - 40, x + 2 * d, y + 10});
    winsub::ddi::SetStringText(s, u"AA", 2, SO_HORIZONTAL);
    strings_.push_back(s);
    EXPECT_TRUE(Draw(s));
    std::string got = "none";
    for (const jobstream::Record& r : Decoded()) {
      if (r.name != "glyph-run") continue;
      for (const jobstream::Field& f : r.fields) {
        if (f.name == "start") got = jobstream::ValueJson(f.value);
        if (f.name == "entries") {
          EXPECT_EQ(jobstream::ValueJson(f.value), "[[0,0,65],[" + std::to_string(d) + ",0,65]]");
        }
      }
    }
    return got;
  };
  // A draw at a known point shows how far the page origin shifts a position; the cases below add
  // the same shift.
  const std::string near = start(100, 200);
  const size_t comma = near.find(',');
  ASSERT_NE(comma, std::string::npos) << near;
  // The text has the form "[x,y]". std::stol stops at the first character that is not a digit, so
  // the comma and the bracket need no removal.
  const LONG originX = std::stol(near.substr(1)) - 100, originY = std::stol(near.substr(comma + 1)) - 200;
  struct Case {
    LONG x, y;
  };
  // The first y lands on 32767, the largest signed 16-bit value; 40000 passes it, 70000 passes
  // 65535 too, and the last case is negative in both directions. A start point cut to 16 bits
  // would come back changed.
  const Case kCases[] = {{100, 32767 - originY}, {100, 40000}, {100, 70000}, {40000, 1000000}, {-40000, -5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(start(c.x, c.y),
              "[" + std::to_string(c.x + originX) + "," + std::to_string(c.y + originY) + "]");
  }
}

// A whole job through the stand-in spool DLL, each page started and sent by the hooks the
// spooler calls: the page break alone makes the font and the glyph go out again.
class GlyphPagesTest : public GrMachineTest {
 protected:
  void SetUp() override {
    GrMachineTest::SetUp();
    std::ifstream in(SPOOL_CAPTURE_PATH, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Must be in the driver directory before a job starts, under the name that the driver answers
    // for its spool DLL.
    ASSERT_TRUE(test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48N894.DLL", bytes.str()));
    font_ = CreateTestFont();
    ASSERT_NE(font_, nullptr) << "fonts-dejavu-core must be installed";
    black_ = winsub::ddi::CreateSolidBrush(0);
  }
  void TearDown() override {
    // SetUp can stop halfway at a failed ASSERT, so each object is released only if it was made.
    if (string_) winsub::ddi::DeleteString(string_);
    if (black_) winsub::ddi::DeleteBrush(black_);
    if (font_) winsub::ddi::DeleteFont(font_);
    GrMachineTest::TearDown();
  }
  // "AAA" on one baseline from (100, 200), each glyph at the last one's advance.
  STROBJ* Aaa(LONG* advance) {
    // The shift by four below drops the fraction of the advance. Positions are then whole pixels,
    // and the distances in the run equal the advance exactly.
    const HGLYPH a = winsub::ddi::GlyphOfChar(font_, u'A');
    *advance = winsub::ddi::GlyphAdvance(font_, a) >> 4;
    const HGLYPH glyphs[] = {a, a, a};
    const POINTL at[] = {{100, 200}, {100 + *advance, 200}, {100 + 2 * *advance, 200}};
    string_ = winsub::ddi::CreateString(glyphs, at, 3, true, 2, RECTL{100, 160, 100 + 3 * *advance, 210});
    winsub::ddi::SetStringText(string_, u"AAA", 3, SO_HORIZONTAL);
    return string_;
  }
  BOOL Draw(SURFOBJ* so, STROBJ* s) {
    return DrvTextOut(so, s, font_, nullptr, nullptr, nullptr, black_, nullptr, nullptr, 0x0B0D);
  }
  FONTOBJ* font_ = nullptr;
  BRUSHOBJ* black_ = nullptr;
  STROBJ* string_ = nullptr;
};

// The text records of each page of a captured job, as short lines.
std::vector<Lines> TextRecordsByPage(const std::string& prn) {
  jobstream::Job job = jobstream::DecodeJob(reinterpret_cast<const uint8_t*>(prn.data()), prn.size());
  // A decoding error fails the test but does not stop it, so the page lists are still compared and
  // show how far the job was readable.
  for (const jobstream::Error& e : job.errors) ADD_FAILURE() << e.offset << ": " << e.message;
  auto field = [](const jobstream::Record& r, const char* name) {
    for (const jobstream::Field& f : r.fields)
      if (f.name == name) return jobstream::ValueJson(f.value);
    // A missing field gives "?", which shows up as a plain mismatch in the compared lines.
    return std::string("?");
  };
  std::vector<Lines> pages;
  for (const jobstream::Page& page : job.pages) {
    // Added before its records are looked at, so a page without text still counts as an empty
    // list.
    pages.emplace_back();
    for (const jobstream::Record& r : page.records) {
      if (r.name == "downloaded-font")
        pages.back().push_back(r.name + " " + field(r, "face"));
      else if (r.name == "glyph-download")
        pages.back().push_back(r.name + " " + field(r, "code"));
      else if (r.name == "glyph-run")
        pages.back().push_back(r.name + " " + field(r, "entries"));
    }
  }
  return pages;
}

TEST_F(GlyphPagesTest, ANewPageDownloadsTheFontAndGlyphsAgain) {
  Pdev* pdev = Enable({{kSetting_rdmHiddenFunc26, 1}});
  ASSERT_NE(pdev, nullptr);
  // Confirms that the setting above really chose bitmap text; without it the pages would hold no
  // downloads to compare.
  ASSERT_EQ(pdev->textAsBitmap, 1u);
  SURFOBJ so = {};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  LONG d = 0;
  STROBJ* aaa = Aaa(&d);
  std::u16string name = u"glyph pages";
  // The job number 41 also names the output file that is read back at the end.
  ASSERT_TRUE(DrvStartDoc(&so, name.data(), 41));
  // The same text twice on each page: the second draw shows that nothing is downloaded again
  // within a page, and the second page that the break resets this.
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(DrvStartPage(&so));
    ASSERT_TRUE(Draw(&so, aaa));
    ASSERT_TRUE(Draw(&so, aaa));
    ASSERT_TRUE(DrvSendPage(&so));
  }
  // The captured file is read only after this call, when the whole job has been sent.
  ASSERT_TRUE(DrvEndDoc(&so, 0));

  const std::string run =
      "glyph-run [[0,0,65],[" + std::to_string(d) + ",0,65],[" + std::to_string(d) + ",0,65]]";
  const Lines page = {"downloaded-font \"DejaVu Sans\"", "glyph-download 65", run, run};
  EXPECT_EQ(TextRecordsByPage(test_machine::ReadDriveFile(u"C:\\Windows\\System32\\spool\\PRINTERS\\41.prn")),
            (std::vector<Lines>{page, page}));
}
}  // namespace
