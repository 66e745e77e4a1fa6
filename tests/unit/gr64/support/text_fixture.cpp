/*
 * Drives the text hook with no printer and turns what it writes into short lines that tests can
 * compare. SetUp builds the device instance, font and brush that the other members rely on, and
 * ties surface_ to the instance through dhpdev. A test lays out text with String, passes it to
 * Draw, then calls Records or Decoded, which flush the stream and decode the bytes gathered in
 * bytes_.
 */
#include "text_fixture.h"

#include <cstring>

#include "glyph/glyph_cache.h"
#include "graphics/graphics_state.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "pdev/private_heap.h"
#include "test_pdev.h"
#include "winsub/faults.h"
#include "winsub/host/gdi_host.h"

namespace {
// Gives "?" for a record without the field, so a missing field shows up in the compared line
// instead of stopping the test.
std::string Json(const jobstream::Record& r, const char* name) {
  for (const jobstream::Field& f : r.fields)
    if (f.name == name) return jobstream::ValueJson(f.value);
  return "?";
}
}  // namespace

FONTOBJ* CreateTestFont() {
  // The zeroed structure supplies the name's terminator, as only its 11 characters are copied. A
  // negative height asks for an em of 40 pixels, not a cell of 40.
  LOGFONTW lf = {};
  lf.lfHeight = -40;
  std::char_traits<char16_t>::copy(lf.lfFaceName, u"DejaVu Sans", 11);
  return winsub::ddi::CreateFont(lf, 600);
}

void TextFixture::SetUp() {
  MachineTest::SetUp();
  pdev_ = CreateTestPdev(&bytes_);
  ASSERT_NE(pdev_, nullptr);
  pdev_->colorMachine = 1;
  pdev_->color = 2;
  pdev_->osVersion.dwMajorVersion = 10;
  ASSERT_TRUE(CreateGraphicsState(pdev_));
  surface_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
  font_ = CreateTestFont();
  ASSERT_NE(font_, nullptr) << "fonts-dejavu-core must be installed";
  black_ = winsub::ddi::CreateSolidBrush(0);
}

void TextFixture::TearDown() {
  winsub::faults::FailAllocationAt(0);
  for (STROBJ* s : strings_) winsub::ddi::DeleteString(s);
  // A fatal assertion in SetUp still leads here, so handles it never reached are null.
  if (black_) winsub::ddi::DeleteBrush(black_);
  if (font_) winsub::ddi::DeleteFont(font_);
  if (pdev_) {
    FlushStream(&pdev_->stream);
    DestroyPrivateHeap(pdev_->heap);
  }
  MachineTest::TearDown();
}

// The shift drops the fraction of a sixteenth-pixel value: 440 gives 27, not 27.5. String steps by
// the same whole numbers, so expected deltas can be built from this.
LONG TextFixture::Advance(char16_t c) {
  return winsub::ddi::GlyphAdvance(font_, winsub::ddi::GlyphOfChar(font_, c)) >> 4;
}

STROBJ* TextFixture::String(const std::u16string& text, FLONG accel, bool givePositions) {
  std::vector<HGLYPH> glyphs;
  std::vector<POINTL> positions;
  LONG x = 100;
  for (char16_t c : text) {
    glyphs.push_back(winsub::ddi::GlyphOfChar(font_, c));
    positions.push_back(POINTL{x, 200});
    x += Advance(c);
  }
  // After the loop x is the right end of the text: two advances of 27 place glyphs at 100 and 127
  // and end the box at 154.
  const RECTL background = {100, 160, x, 210};
  STROBJ* s = winsub::ddi::CreateString(glyphs.data(), positions.data(), static_cast<ULONG>(text.size()),
                                        givePositions, 2, background);
  winsub::ddi::SetStringText(s, text.data(), static_cast<ULONG>(text.size()), accel);
  strings_.push_back(s);
  return s;
}

BOOL TextFixture::Draw(STROBJ* pstro, RECTL* extra, RECTL* opaque, FONTOBJ* font) {
  // The low byte of the mix is R2_COPYPEN for the foreground, the high byte R2_NOP for the
  // background.
  return DrvTextOut(&surface_, pstro, font ? font : font_, nullptr, extra, opaque, black_,
                    opaque ? black_ : nullptr, nullptr, 0x0B0D);
}

void TextFixture::RenameFont(const std::u16string& name) {
  IFIMETRICS* ifi = FONTOBJ_pifi(font_);
  auto* at = reinterpret_cast<char16_t*>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFamilyName);
  ASSERT_LE(name.size(), 11u);
  // Clears 12 units, the longest name and its terminator, so a shorter name leaves no tail of the
  // old one.
  std::memset(at, 0, 12 * sizeof(char16_t));
  std::memcpy(at, name.data(), name.size() * sizeof(char16_t));
}

std::vector<jobstream::Record> TextFixture::Decoded() {
  return FirstPageRecords(FlushAndDecode(pdev_, &bytes_));
}

std::vector<std::string> TextFixture::Records() {
  std::vector<std::string> out;
  for (const jobstream::Record& r : Decoded()) {
    const std::string& n = r.name;
    if (n == "font" || n == "downloaded-font")
      out.push_back(n + " " + Json(r, "face"));
    else if (n == "char")
      out.push_back(n + (Json(r, "outline") == "true" ? " outline " : " ") + Json(r, "code"));
    else if (n == "char-run")
      out.push_back(n + " " + Json(r, "codes") + " " + Json(r, "deltas"));
    else if (n == "glyph" || n == "uncached-glyph")
      out.push_back(n + " " + Json(r, "code") + " flags " + Json(r, "flags") + " bits " + Json(r, "length"));
    else if (n == "glyph-download")
      out.push_back(n + " " + Json(r, "code") + " compression " + Json(r, "compression"));
    else if (n == "glyph-run")
      out.push_back(n + " " + Json(r, "entries"));
    else if (n == "rect" && Json(r, "operation") == "1")
      out.push_back(n + " " + Json(r, "rect"));
  }
  return out;
}
