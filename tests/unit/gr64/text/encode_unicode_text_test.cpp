// The ANSI encoder of names and paths.
#include "text/encode_unicode_text.h"

#include <gtest/gtest.h>

#include <string>

#include "winsub/ddi.h"

namespace {
// The encoder takes the text length in bytes, hence the doubling, and returns the number of bytes
// written. Capacity must stay within the 64 bytes of the buffer.
std::string Encode(const std::u16string& text, uint32_t capacity = 64) {
  char out[64];
  uint32_t n = EncodeUnicodeText(out, text.data(), static_cast<uint32_t>(text.size() * 2), capacity);
  return std::string(out, n);
}

// What the engine's ANSI code page makes of one unit.
std::string Engine(char16_t c) {
  // Two bytes are enough for one unit, even in a double-byte code page.
  char out[2];
  ULONG n = 0;
  EngUnicodeToMultiByteN(out, 2, &n, &c, 2);
  return std::string(out, n);
}

TEST(EncodeUnicodeTextTest, Cases) {
  // Expectations made with Engine follow the code page in force; the literal bytes do not.
  const struct {
    const char* name;
    std::u16string text;
    std::string bytes;
  } kCases[] = {
      {"ASCII as it is", u"Ab1\\", "Ab1\\"},
      {"A, e acute, trade mark", u"A\u00E9\u2122", "A" + Engine(u'\u00E9') + "\x99"},
      {"U+0080 is its byte", u"\u0080", "\x80"},
      {"the specials by table", u"\u20AC\u0152\u2026\u201C", Engine(u'\u20AC') + "\x8C\x85\x93"},
      {"a special whose byte leads a pair goes to the engine", u"\u0081", Engine(u'\u0081')},
      {"no text", u"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(Encode(c.text), c.bytes) << c.name;
  // A unit whose bytes do not fit ends the text.
  EXPECT_EQ(Encode(u"abc", 2), "ab");
}

TEST(EncodeUnicodeTextTest, Tables) {
  // Strictly ascending, so a duplicate entry fails as well.
  for (int i = 1; i < 32; ++i) EXPECT_LT(AnsiSpecialTable[i - 1].unicode, AnsiSpecialTable[i].unicode);
  int leads = 0;
  for (int b = 0; b < 256; ++b) leads += LeadByteSet[b];
  // 31 + 29 = 60 lead bytes, the two ranges of code page 932; the checks below pin the edges.
  EXPECT_EQ(leads, (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1));
  EXPECT_EQ(LeadByteSet[0x80], 0);
  EXPECT_EQ(LeadByteSet[0x81], 1);
  EXPECT_EQ(LeadByteSet[0xFC], 1);
  EXPECT_EQ(LeadByteSet[0xFD], 0);
}
}  // namespace
