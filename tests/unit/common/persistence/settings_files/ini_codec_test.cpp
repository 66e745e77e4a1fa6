/*
 * Checks a reader and a writer of ini text against files on the test machine's drive. For reading,
 * a file becomes one NUL-terminated byte image, a section search answers a pointer into it, and
 * key lookups scan on from a position the caller keeps between calls. For writing, key lines are
 * appended to a growing buffer, whose text can then be turned into the NUL-separated block the
 * profile functions take. A section pointer lives no longer than its image, and a position belongs
 * to one section and starts at 0.
 */
#include "persistence/settings_files/ini_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "faults.h"
#include "services_machine.h"
#include "test_text.h"

namespace ini_codec_test {

using namespace services_test;

namespace {
const WCHAR kFile[] = u"C:\\_kolt\\SETTINGS.RST";

// A literal's bytes, NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's own terminator, so N - 1 drops it. Building the string from the pointer
  // alone would stop at the first inner NUL and lose the rest of the damaged file.
  return std::string(text, N - 1);
}

// Holds one image at a time. A section pointer taken from image_ is stale after the next Load.
class IniCodecTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The folder must exist before a file is written or created in it: a path in a missing folder
    // gives no image.
    MakeDirectory(u"C:\\_kolt");
  }
  void TearDown() override {
    // Also runs after tests that loaded nothing, when image_ is still null, which FreeIniImage
    // accepts.
    FreeIniImage(image_);
    MachineTest::TearDown();
  }
  // Writes the file and reads its image; the fixture frees it.
  const CHAR* Load(const std::string& bytes) {
    services_test::WriteFile(kFile, bytes);
    // The image of the previous table row is released here, so a loop over many files keeps only
    // the last one.
    FreeIniImage(image_);
    image_ = IniImageFromPath(kFile);
    return image_;
  }
  CHAR* image_ = nullptr;
};

// Where a running position points: the section's text from there, up to its line end.
std::string LineAt(const CHAR* section, DWORD position) {
  // The position is a byte offset from the section's start, not from the image's start. At the end
  // of the text the rest is empty and so is the answer.
  std::string rest(section + position);
  return rest.substr(0, rest.find_first_of("\r\n"));
}

// One step of a case. Steps share the running position, so their order is part of the test.
struct Lookup {
  const char16_t* key;
  const char16_t* expected;  // the value, or "<default>"
  const char* nextLine;      // the line the position points at after it ("" at the end)
};

// dstChars includes the terminator: with 5, the value 0123456789 is answered as 0123.
struct LookupCase {
  const char* name;
  const char* file;
  const char16_t* section;
  DWORD dstChars;
  std::vector<Lookup> lookups;
};

// RstVersion stands in two sections with different values, so a lookup that strayed out of [Rst]
// would answer 999 instead of 310. [Next] gives the last key a line to stop at.
const char kHeader[] =
    "[Other]\r\nRstVersion=999\r\n[Rst]\r\nRstVersion=310\r\nRstMachine=114\r\n"
    "RstLanguage=9\r\n[Next]\r\nRstTail=1\r\n";

// In the third case B is found first and leaves the position at the second A, so the next lookup
// of A answers "second". The one after starts at the section's end, wraps to the top and answers
// "first". In the case about misses, a miss begun at B=2 leaves the position there, while one
// begun at the section's end leaves it at the top, on A=1.
const LookupCase kLookupCases[] = {
    {"file order in one forward pass",
     kHeader,
     u"Rst",
     32,
     {{u"RstVersion", u"310", "RstMachine=114"},
      {u"RstMachine", u"114", "RstLanguage=9"},
      {u"RstLanguage", u"9", "[Next]"}}},
    {"out of order after the wrap",
     kHeader,
     u"rst",
     32,
     {{u"RstLanguage", u"9", "[Next]"}, {u"rstversion", u"310", "RstMachine=114"}}},
    {"the scan goes on from the running position",
     "[S]\nA=first\nB=1\nA=second\n",
     u"S",
     32,
     {{u"B", u"1", "A=second"}, {u"A", u"second", ""}, {u"A", u"first", "B=1"}}},
    {"only a key at the start of a line, directly before '='",
     "[S]\r\n Key=spaced\r\nKey =gap\r\nKeyed=other\r\n;Key=comment\r\n",
     u"S",
     32,
     {{u"Key", u"<default>", " Key=spaced"}}},
    {"a miss keeps the position, unless begun at the section end",
     "[S]\r\nA=1\r\nB=2\r\n[T]\r\nMissing=elsewhere\r\n",
     u"S",
     32,
     {{u"A", u"1", "B=2"},
      {u"Missing", u"<default>", "B=2"},
      {u"B", u"2", "[T]"},
      {u"Missing", u"<default>", "A=1"}}},
    {"a cut value, and the lookup after it",
     "[S]\r\nLong=0123456789\r\nNext=after\r\n",
     u"S",
     5,
     {{u"Long", u"0123", "Next=after"}, {u"Next", u"afte", ""}}},
    {"LF line ends", "[S]\nA=1\nB=2\n", u"S", 32, {{u"B", u"2", ""}, {u"A", u"1", "B=2"}}},
    {"a last line without a line end",
     "[S]\r\nA=1\r\nB=2",
     u"S",
     32,
     {{u"B", u"2", ""}, {u"A", u"1", "B=2"}}},
    {"an empty value", "[S]\r\nA=\r\nB=2\r\n", u"S", 32, {{u"A", u"", "B=2"}}},
    {"an empty section", "[S]\r\n[T]\r\nA=1\r\n", u"S", 32, {{u"A", u"<default>", "[T]"}}},
};

TEST_F(IniCodecTest, LookupTable) {
  for (const LookupCase& c : kLookupCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Load(c.file), nullptr);
    const CHAR* section = SeekIniSection(c.section, image_);
    ASSERT_NE(section, nullptr);
    // Reset for each case only; within a case it carries over from lookup to lookup.
    DWORD position = 0;
    for (const Lookup& l : c.lookups) {
      SCOPED_TRACE(Narrow(l.key));
      // One cell more than the lookup is told about, filled with a mark that shows a write beyond
      // the limit.
      std::vector<WCHAR> dst(c.dstChars + 1, u'?');
      DWORD n = FindIniKey(l.key, u"<default>", dst.data(), c.dstChars, section, &position);
      EXPECT_EQ(Wide(dst.data()), l.expected);
      // The answer counts the characters stored, without the terminator and after any cut: 4 for
      // "0123" in 5 cells.
      EXPECT_EQ(n, std::u16string(l.expected).size());
      EXPECT_EQ(dst[c.dstChars], u'?');  // nothing written past dstChars
      EXPECT_EQ(LineAt(section, position), l.nextLine);
    }
  }
}

// A header counts only at the start of a line, its name compares without regard to case, and text
// after the closing bracket is skipped. The section's text begins on the line below the header.
TEST_F(IniCodecTest, SectionSearch) {
  ASSERT_NE(Load(" [Indented]\r\nA=1\r\n[Sect] tail\r\nB=2\r\n[Section]\r\nC=3\r\n[Last]"), nullptr);
  EXPECT_EQ(SeekIniSection(u"Indented", image_), nullptr);
  EXPECT_EQ(SeekIniSection(u"Sec", image_), nullptr);  // the name must be followed by ']'
  EXPECT_EQ(LineAt(SeekIniSection(u"sect", image_), 0), "B=2");
  EXPECT_EQ(LineAt(SeekIniSection(u"SECTION", image_), 0), "C=3");
  const CHAR* last = SeekIniSection(u"Last", image_);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(*last, 0);  // found at the image's end: a section with no keys
  EXPECT_EQ(SeekIniSection(u"Missing", image_), nullptr);
  EXPECT_EQ(SeekIniSection(nullptr, image_), nullptr);
  EXPECT_EQ(SeekIniSection(u"Sect", nullptr), nullptr);

  // Without a section every lookup answers the default and starts again at 0.
  DWORD position = 7;
  // Eight cells hold seven characters and the terminator, so "defaulted" is cut to "default": the
  // default is cut like a value found in the file.
  WCHAR dst[8];
  EXPECT_EQ(FindIniKey(u"A", u"defaulted", dst, 8, nullptr, &position), 7u);
  EXPECT_EQ(Wide(dst), u"default");
  EXPECT_EQ(position, 0u);
  // Set away from 0 again, so that the reset by the integer lookup can be seen as well.
  position = 3;
  EXPECT_EQ(FindIniInt(u"A", -5, nullptr, &position), -5);
  EXPECT_EQ(position, 0u);
}

// The keys are asked for in file order with one position. The default differs from what the text
// would give, so a default and a parsed number can't be confused.
TEST_F(IniCodecTest, FindIniIntReadsDecimalOrTheDefault) {
  ASSERT_NE(Load("[S]\r\nV=310\r\nN=-12\r\nE=\r\nT=7x\r\nW=12345678901234\r\n"), nullptr);
  const CHAR* section = SeekIniSection(u"S", image_);
  DWORD position = 0;
  EXPECT_EQ(FindIniInt(u"V", 0xFFFF, section, &position), 310);
  EXPECT_EQ(FindIniInt(u"N", 0, section, &position), -12);
  EXPECT_EQ(FindIniInt(u"E", 0xFFFF, section, &position), 0xFFFF);  // empty: the default
  // Digits are read up to the first other character, so a tail does not turn the value into the
  // default.
  EXPECT_EQ(FindIniInt(u"T", 0, section, &position), 7);
  EXPECT_EQ(FindIniInt(u"W", 0, section, &position), 1234567890);  // cut to 10 characters
  EXPECT_EQ(FindIniInt(u"Missing", 0xFFFF, section, &position), 0xFFFF);
}

TEST_F(IniCodecTest, DoubleBytePairsAreNeverSplit) {
  // Set before the file is loaded and the keys are converted, because the byte pairs below have
  // their meaning only in this code page.
  SetCodePage(932);
  // U+30A2 is 83 41 and U+30C2 is 83 61: their trail bytes differ only in ASCII case.
  char encoded[4] = {};
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u30A2\u30C2", 2, encoded, 4, nullptr, nullptr), 4);
  // Confirms the premise of the test: the two keys really become these four bytes on this machine.
  ASSERT_EQ(std::string(encoded, 4), "\x83\x41\x83\x61");
  // The other key comes first in the file. A comparison that folded case byte by byte would take
  // trail byte 61 for 41, match this line and answer "other" instead of "mine".
  ASSERT_NE(Load("[S]\r\n\x83\x61=other\r\n\x83\x41=mine\r\nV=\x82\xA0\x82\xA2\x82\xA4\r\n"), nullptr);
  const CHAR* section = SeekIniSection(u"S", image_);
  ASSERT_NE(section, nullptr);
  struct Case {
    const char16_t* key;
    DWORD dstChars;
    const char16_t* expected;
  } cases[] = {
      {u"\u30A2", 8, u"mine"},
      {u"V", 8, u"\u3042\u3044\u3046"},
      {u"V", 3, u"\u3042\u3044"},  // two whole characters, though they take four bytes
      {u"V", 2, u"\u3042"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dstChars);
    DWORD position = 0;
    // As large as the largest dstChars in the table; the smaller limits are only told to the
    // lookup.
    WCHAR dst[8];
    EXPECT_EQ(FindIniKey(c.key, u"", dst, c.dstChars, section, &position), std::u16string(c.expected).size());
    EXPECT_EQ(Wide(dst), c.expected);
  }

  // Written and read back as whole characters.
  IniOutputBuffer out = {};
  DWORD fill = 0;
  // Key and value are both converted to the code page: 2 bytes of key, the equals sign, 4 bytes of
  // value and the line end.
  ASSERT_EQ(AppendIniKey(&fill, u"\u30C2", u"\u3042\u3044", &out), 1);
  EXPECT_EQ(std::string(out.bytes, fill), "\x83\x61=\x82\xA0\x82\xA2\r\n");
  FreeIniOutputBuffer(&out);
}

TEST_F(IniCodecTest, AppendIniKeyLines) {
  IniOutputBuffer out = {};
  // The offset at which the next line goes. The caller keeps it, and it moves only when a line is
  // appended.
  DWORD fill = 0;
  EXPECT_EQ(AppendIniKey(nullptr, u"K", u"v", &out), 0);
  EXPECT_EQ(AppendIniKey(&fill, nullptr, u"v", &out), 0);
  EXPECT_EQ(AppendIniKey(&fill, u"K", nullptr, &out), 0);
  EXPECT_EQ(AppendIniKey(&fill, u"K", u"v", nullptr), 0);
  EXPECT_EQ(AppendIniKey(&fill, u"", u"v", &out), 1);  // an empty key appends nothing
  // Neither the four refusals nor the empty key moved the offset, though the empty key answers 1.
  EXPECT_EQ(fill, 0u);
  EXPECT_EQ(AppendIniKey(&fill, u"RstVersion", u"310", &out), 1);
  EXPECT_EQ(AppendIniKey(&fill, u"Empty", u"", &out), 1);
  // A line end in a value cannot start a line of its own; one in a key writes nothing.
  EXPECT_EQ(AppendIniKey(&fill, u"Text", u"first\r\n[Other]\r\nInjected=1", &out), 1);
  EXPECT_EQ(AppendIniKey(&fill, u"Bad\nKey", u"x", &out), 0);
  // The value "first\r\n[Other]..." is kept up to its first line end only, and the key with a line
  // end leaves no trace between the lines.
  const std::string expected = "RstVersion=310\r\nEmpty=\r\nText=first\r\n";
  ASSERT_EQ(fill, expected.size());
  EXPECT_EQ(std::string(out.bytes, fill), expected);
  // The text stays terminated after each append, but the terminator is not counted in fill.
  EXPECT_EQ(out.bytes[fill], 0);
  FreeIniOutputBuffer(&out);
  // Freeing clears the pointer too, so the structure does not keep a dangling one.
  EXPECT_EQ(out.bytes, nullptr);
}

// Over 32 KiB of lines, then the section block written with the profile function and read
// back both ways.
TEST_F(IniCodecTest, LargeSectionRoundTrip) {
  IniOutputBuffer out = {};
  DWORD fill = 0;
  std::string expected;
  const int kKeys = 1500;  // about 45 KiB
  for (int i = 0; i < kKeys; ++i) {
    std::u16string key = u"Key" + winsub::AnsiToUtf16(std::to_string(i));
    std::u16string value = u"value-of-key-number-" + winsub::AnsiToUtf16(std::to_string(i));
    ASSERT_EQ(AppendIniKey(&fill, key.c_str(), value.c_str(), &out), 1);
    expected += winsub::Utf16ToAnsi(key) + "=" + winsub::Utf16ToAnsi(value) + "\r\n";
  }
  // Guards the purpose of the test: with shorter keys or fewer of them the text could slip under
  // 32 KiB unnoticed.
  ASSERT_GT(fill, 32768u);
  ASSERT_EQ(std::string(out.bytes, fill), expected);
  // Strictly greater, because the terminator needs a byte beyond the text.
  EXPECT_GT(out.capacity, fill);
  EXPECT_EQ(out.bytes[fill], 0);

  // The text is ASCII, so it has as many characters as bytes. The block never grows beyond fill,
  // which leaves room for the closing NUL at block[n].
  std::vector<WCHAR> block(fill + 2, u'?');
  std::u16string wide = winsub::AnsiToUtf16(std::string(out.bytes, fill));
  std::memcpy(block.data(), wide.data(), wide.size() * sizeof(WCHAR));
  // Works in place and answers the shorter length: each CR LF pair becomes one NUL, so n is fill
  // less 1500.
  DWORD n = ToProfileSectionBlock(block.data(), fill);
  // The last line already ends in a NUL; this second one ends the whole block, as the profile
  // function requires.
  block[n] = 0;
  FreeIniOutputBuffer(&out);
  ASSERT_TRUE(WritePrivateProfileSectionW(u"Big", block.data(), kFile));

  WCHAR value[64];
  EXPECT_GT(GetPrivateProfileStringW(u"Big", u"Key1499", u"", value, 64, kFile), 0u);
  EXPECT_EQ(Wide(value), u"value-of-key-number-1499");
  CHAR* image = IniImageFromPath(kFile);
  const CHAR* section = SeekIniSection(u"Big", image);
  DWORD position = 0;
  // Looks up keys 0, 499, 998 and 1497 in file order, so the position moves forward through the
  // large section.
  for (int i = 0; i < kKeys; i += 499) {
    std::u16string key = u"Key" + winsub::AnsiToUtf16(std::to_string(i));
    FindIniKey(key.c_str(), u"", value, 64, section, &position);
    EXPECT_EQ(Wide(value), u"value-of-key-number-" + winsub::AnsiToUtf16(std::to_string(i)));
  }
  FreeIniImage(image);
}

// Lines become NUL-terminated strings in place. The lengths 8 and 11 are given because the
// expected blocks contain NULs. A last line without a line end gets no NUL of its own, so the
// caller has to add it.
TEST_F(IniCodecTest, ProfileSectionBlocks) {
  struct Case {
    std::u16string text;
    std::u16string block;
  } cases[] = {
      {u"a=1\r\nb=2\r\n", std::u16string(u"a=1\0b=2\0", 8)},
      {u"a=1\nb=2\rc=3", std::u16string(u"a=1\0b=2\0c=3", 11)},
      // An empty line would end the block early: runs of line ends are one.
      {u"\r\na=1\r\n\r\n\n\rb=2\r\n", std::u16string(u"a=1\0b=2\0", 8)},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    std::u16string text = c.text + u"#";  // a character past the length stays
    DWORD n = ToProfileSectionBlock(text.data(), static_cast<DWORD>(c.text.size()));
    // Only the first n characters are the block; what lies between n and the old length is left
    // unspecified here.
    EXPECT_EQ(text.substr(0, n), c.block);
    EXPECT_EQ(text[c.text.size()], u'#');
  }
  EXPECT_EQ(ToProfileSectionBlock(nullptr, 4), 0u);
}

// Only a full path on a drive whose folder exists gives an image. A bare name, a network share and
// a missing folder answer null.
TEST_F(IniCodecTest, ImagesOfPaths) {
  EXPECT_EQ(IniImageFromPath(nullptr), nullptr);
  EXPECT_EQ(IniImageFromPath(u"SETTINGS.RST"), nullptr);
  EXPECT_EQ(IniImageFromPath(u"\\\\server\\share\\SETTINGS.RST"), nullptr);
  EXPECT_EQ(IniImageFromPath(u"C:\\Missing\\SETTINGS.RST"), nullptr);  // no such folder
  // A missing file is created empty.
  image_ = IniImageFromPath(u"c:\\_kolt\\NEW.RST");
  ASSERT_NE(image_, nullptr);
  // An empty file gives an empty text, not null, so callers can tell it from a path that failed.
  EXPECT_EQ(image_[0], 0);
  EXPECT_TRUE(test_machine::DriveFileExists(u"C:\\_kolt\\NEW.RST"));
  EXPECT_EQ(FreeIniImage(nullptr), 1);
}

// Damaged files: each read completes, reads nothing past the image, and answers clearly.
TEST_F(IniCodecTest, BadInputTable) {
  std::string binary = "[S]\r\nA=1\r\n";
  // 151 is odd, so the products run through all 255 nonzero byte values in a scattered order (151,
  // 46, 197 and so on), line ends and lead bytes included. No NUL occurs, as that would end the
  // text before B.
  for (int i = 1; i < 256; ++i) binary += static_cast<char>((i * 151) & 0xFF ? (i * 151) & 0xFF : 1);
  binary += "\r\nB=2\r\n\x82";  // ends on a lone lead byte
  std::string utf16 = "\xFF\xFE";
  // Each character is followed by a zero byte, which is little-endian UTF-16 for ASCII. The row
  // without the mark reuses this text from its third byte on.
  for (char c : std::string("[S]\r\nA=1\r\nB=2\r\n")) utf16 += std::string(1, c) + '\0';
  std::string bigLine = "[S]\r\nA=" + std::string(1 << 20, 'x') + "\r\nB=2\r\n";
  struct Case {
    const char* name;
    std::string file;
    UINT codePage;
    const char16_t* a;  // what A and B answer, "<default>" when missing
    const char16_t* b;
  } cases[] = {
      {"binary bytes", binary, 1252, u"1", u"2"},
      {"binary bytes, double-byte", binary, 932, u"1", u"2"},
      {"a NUL ends the text", Bytes("[S]\r\nA=1\r\n\0B=2\r\n"), 1252, u"1", u"<default>"},
      {"a NUL in a value", Bytes("[S]\r\nA=1\0x\r\nB=2\r\n"), 1252, u"1", u"<default>"},
      {"a section header cut by a NUL", Bytes("[S\0]\r\nA=1\r\n"), 1252, u"<default>", u"<default>"},
      {"a 1 MB line", bigLine, 1252, u"xxxxxxxxxxxxxxx", u"2"},
      {"CR-only line ends: one line", "[S]\rA=1\rB=2\r", 1252, u"<default>", u"<default>"},
      {"UTF-16 with its byte-order mark", utf16, 1252, u"1", u"2"},
      {"UTF-16 without a mark", utf16.substr(2), 1252, u"<default>", u"<default>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCodePage(c.codePage);
    ASSERT_NE(Load(c.file), nullptr);
    // Not asserted, because several rows have no section to find. The lookups then get a null
    // section and must answer the default.
    const CHAR* section = SeekIniSection(u"S", image_);
    DWORD position = 0;
    // Sixteen cells: the 1 MB value is cut to 15 characters, and the lookup of B must still get
    // past the rest of that line.
    WCHAR dst[16];
    FindIniKey(u"A", u"<default>", dst, 16, section, &position);
    EXPECT_EQ(Wide(dst), c.a);
    FindIniKey(u"B", u"<default>", dst, 16, section, &position);
    EXPECT_EQ(Wide(dst), c.b);
    // Nothing is compared here: a key that isn't there makes the scan run over the whole section,
    // up to the end of the image.
    FindIniKey(u"Missing", u"", dst, 16, section, &position);
  }
}

TEST_F(IniCodecTest, ArgumentsWithoutRoomAreRefused) {
  ASSERT_NE(Load("[S]\r\nA=1\r\n"), nullptr);
  const CHAR* section = SeekIniSection(u"S", image_);
  DWORD position = 0;
  WCHAR dst[4] = {u'?', u'?', u'?', u'?'};
  EXPECT_EQ(FindIniKey(u"A", u"", dst, 0, section, &position), 0u);
  // With no cells at all, not even a terminator is written.
  EXPECT_EQ(dst[0], u'?');
  EXPECT_EQ(FindIniKey(u"A", u"", nullptr, 4, section, &position), 0u);
  EXPECT_EQ(FindIniKey(u"A", u"", dst, 4, section, nullptr), 0u);
  EXPECT_EQ(position, 0u);
  // A null key is treated like a missing one: the default is answered, here cut to 3 characters
  // and the terminator.
  EXPECT_EQ(FindIniKey(nullptr, u"dflt", dst, 4, section, &position), 3u);
  EXPECT_EQ(Wide(dst), u"dfl");
  // A fill offset past the buffer is not written at.
  IniOutputBuffer out = {};
  // The buffer is still empty, so offset 10 lies outside it. The call is refused before anything
  // is allocated.
  DWORD fill = 10;
  EXPECT_EQ(AppendIniKey(&fill, u"K", u"v", &out), 0);
  EXPECT_EQ(out.bytes, nullptr);
}

TEST_F(IniCodecTest, AllocationFailures) {
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[S]\r\nA=1\r\n")) utf16 += std::string(1, c) + '\0';
  services_test::WriteFile(kFile, utf16);
  // The body answers true only when the whole sequence worked. With an allocation failing, it must
  // stop with a plain failure and release what it holds.
  FailEachAllocation([&] {
    CHAR* image = IniImageFromPath(kFile);
    if (!image) return false;
    const CHAR* section = SeekIniSection(u"S", image);
    DWORD position = 0;
    WCHAR value[8];
    FindIniKey(u"A", u"<default>", value, 8, section, &position);
    // A missing section or a wrong value counts as a failed run, not as a failed test.
    bool found = section && Wide(value) == u"1";
    FreeIniImage(image);
    if (!found) return false;
    // Enough lines to grow the buffer twice; a failed growth keeps what was appended.
    IniOutputBuffer out = {};
    DWORD fill = 0;
    bool appended = true;
    // Each line takes 29 bytes, so 3000 of them come to 87,000 bytes.
    for (int i = 0; i < 3000 && appended; ++i) {
      DWORD before = fill;
      appended = AppendIniKey(&fill, u"SomeKeyName", u"some value text", &out) == 1;
      if (!appended) {
        // A refused line must not move the offset, or the next append would leave a hole in the
        // text.
        EXPECT_EQ(fill, before);
      }
    }
    FreeIniOutputBuffer(&out);
    return appended;
  });
}
}  // namespace

}  // namespace ini_codec_test
