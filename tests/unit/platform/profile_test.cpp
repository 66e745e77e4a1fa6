#include "winsub/profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"
#include "worker_client.h"

namespace profile_test {

namespace {
const char16_t kIni[] = u"C:\\Windows\\System32\\X.INI";

// A NUL-separated list up to its second NUL, with '|' for each NUL.
std::u16string ListText(const WCHAR* buffer, DWORD count) {
  std::u16string text(buffer, count);
  for (char16_t& c : text)
    if (c == 0) c = u'|';
  return text;
}
}  // namespace

class ProfileTest : public MachineTest {
 protected:
  void WriteRaw(const std::string& bytes) { std::ofstream(HostPath(kIni), std::ios::binary) << bytes; }
  std::string RawFile() {
    std::ifstream in(HostPath(kIni), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::u16string Get(const char16_t* section, const char16_t* key, const char16_t* fallback = u"<none>") {
    WCHAR buffer[256];
    DWORD n = GetPrivateProfileStringW(section, key, fallback, buffer, 256, kIni);
    return std::u16string(buffer, n);
  }
};

TEST_F(ProfileTest, ValuesWithWindowsRules) {
  WriteRaw(
      "; comment\r\n"
      "[Printer]\r\n"
      "  Name = Office Printer  \r\n"
      "Quoted=\"  padded  \"\r\n"
      "Single='x'\r\n"
      "Unbalanced=\"open\r\n"
      "Empty=\r\n"
      "Bare\r\n"
      "[Other]\r\n"
      "Name=second\r\n");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  } cases[] = {
      {u"Printer", u"Name", u"Office Printer"},  // blanks around names and values go
      {u"PRINTER", u"name", u"Office Printer"},  // names ignore case
      {u"Printer", u"Quoted", u"  padded  "},    // surrounding quotes go, what they hold stays
      {u"Printer", u"Single", u"x"},
      {u"Printer", u"Unbalanced", u"\"open"},
      {u"Printer", u"Empty", u""},
      {u"Printer", u"Bare", u"<none>"},  // a line without '=' is no key
      {u"Other", u"Name", u"second"},
      {u"Printer", u"Missing", u"<none>"},
      {u"Nowhere", u"Name", u"<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expected) << winsub::Utf16ToUtf8(c.key);
  EXPECT_EQ(Get(u"Printer", u"Missing", u"default   "), u"default");  // the default loses trailing blanks
  EXPECT_EQ(Get(u"Printer", u"Missing", nullptr), u"");
}

TEST_F(ProfileTest, NullKeyAndNullSectionGiveLists) {
  WriteRaw("[A]\r\nk1=1\r\nK2=2\r\n[B]\r\n[C]\r\nx=y\r\n");
  WCHAR buffer[64];
  DWORD n = GetPrivateProfileStringW(u"a", nullptr, u"", buffer, 64, kIni);
  EXPECT_EQ(ListText(buffer, n + 1), u"k1|K2||");
  n = GetPrivateProfileStringW(nullptr, nullptr, u"", buffer, 64, kIni);
  EXPECT_EQ(ListText(buffer, n + 1), u"A|B|C||");
  EXPECT_EQ(GetPrivateProfileSectionNamesW(buffer, 64, kIni), 6u);
  n = GetPrivateProfileStringW(u"B", nullptr, u"", buffer, 64, kIni);  // an empty section
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0);
  n = GetPrivateProfileSectionW(u"C", buffer, 64, kIni);
  EXPECT_EQ(ListText(buffer, n + 1), u"x=y||");
}

// A line without '=' is neither listed nor read as a key, and stays in the whole section.
TEST_F(ProfileTest, LineWithoutEqualsIsNoKey) {
  WriteRaw("[S]\r\nfirst=1\r\nBare\r\n  spaced word  \r\nlast=2\r\n");
  WCHAR buffer[64];
  DWORD n = GetPrivateProfileStringW(u"S", nullptr, u"", buffer, 64, kIni);
  EXPECT_EQ(ListText(buffer, n + 1), u"first|last||");
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"Bare", 7, kIni), 7u);
  n = GetPrivateProfileSectionW(u"S", buffer, 64, kIni);
  EXPECT_EQ(ListText(buffer, n + 1), u"first=1|Bare|spaced word|last=2||");
  // A write of that name adds a key and leaves the bare line alone.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"bare", u"x", kIni));
  EXPECT_EQ(Get(u"S", u"BARE"), u"x");
  n = GetPrivateProfileSectionW(u"S", buffer, 64, kIni);
  EXPECT_EQ(ListText(buffer, n + 1), u"first=1|Bare|spaced word|last=2|bare=x||");
}

TEST_F(ProfileTest, NamesAreFoundThroughBlanksAndCommentsAreNoKeys) {
  WriteRaw(
      "  [ Spaced Name ]  \r\n"
      "  key one  =  v1 \r\n"
      ";hidden=1\r\n"
      "[Open\r\n"
      "k=2\r\n"
      "[Closed] trailing\r\n"
      "k=3\r\n");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  } cases[] = {
      {u"Spaced Name", u"key one", u"v1"},
      {u"spaced name", u"KEY ONE", u"v1"},
      {u"Spaced Name", u";hidden", u"<none>"},  // a comment is no key, even with '='
      {u"Open", u"k", u"2"},                    // a header without ']' names the rest of the line
      {u"Closed", u"k", u"3"},                  // text after ']' is no part of the name
      {u"Closed] trailing", u"k", u"<none>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Get(c.section, c.key), c.expected)
        << winsub::Utf16ToUtf8(c.section) << "/" << winsub::Utf16ToUtf8(c.key);
  WCHAR buffer[64];
  DWORD n = GetPrivateProfileSectionNamesW(buffer, 64, kIni);
  EXPECT_EQ(ListText(buffer, n + 1), u"Spaced Name|Open|Closed||");
  // A replaced value keeps the key's spelling; every other line stays as it was.
  ASSERT_TRUE(WritePrivateProfileStringW(u"SPACED NAME", u"Key One", u"v2", kIni));
  EXPECT_EQ(RawFile(),
            "  [ Spaced Name ]  \r\nkey one=v2\r\n;hidden=1\r\n[Open\r\nk=2\r\n[Closed] trailing\r\nk=3\r\n");
}

// A large file is kept parsed with its sections indexed; its answers are a small file's: the
// first section of a name, the first line of a key in it, names without case, and a later
// section of the same name never read.
TEST_F(ProfileTest, ALargeFileAnswersAsASmallOne) {
  const std::string head =
      "[Dup]\r\nk=first\r\nK=second\r\n[ other ]\r\nx = 1 \r\n[DUP]\r\nk=later\r\nonly=later\r\n";
  std::string padding;
  for (int i = 0; padding.size() < 70 * 1024; ++i)
    padding += "[Pad" + std::to_string(i) + "]\r\nkey=" + std::string(60, 'p') + "\r\n";
  const std::u16string padded(60, u'p');
  struct Case {
    const char16_t* section;
    const char16_t* key;
    std::u16string small, large;
  } cases[] = {
      {u"dup", u"K", u"first", u"first"},   {u"Dup", u"only", u"<none>", u"<none>"},
      {u"Other", u"X", u"1", u"1"},         {u"missing", u"k", u"<none>", u"<none>"},
      {u"pad3", u"KEY", u"<none>", padded},
  };
  for (bool large : {false, true}) {
    WriteRaw(head + (large ? padding : std::string()));
    for (const Case& c : cases)
      EXPECT_EQ(Get(c.section, c.key), large ? c.large : c.small)
          << large << " " << winsub::Utf16ToUtf8(c.section) << "/" << winsub::Utf16ToUtf8(c.key);
    // A write is read back at once, whatever was kept parsed.
    ASSERT_TRUE(WritePrivateProfileStringW(u"dup", u"only", u"now", kIni));
    EXPECT_EQ(Get(u"Dup", u"only"), u"now");
  }
}

// A write to a large file replaces only its section's bytes: the rest of the file is copied as it
// is (here lines ending in LF alone, which a rewrite of every line would end in CR LF), and the
// parse kept for reading follows each write as a fresh parse of the file would.
TEST_F(ProfileTest, ALargeFileWriteReplacesOnlyItsSection) {
  std::vector<std::string> pads;
  size_t bytes = 0;
  for (int i = 0; bytes < 70 * 1024; ++i) {
    pads.push_back("[Pad" + std::to_string(i) + "]\nkey=" + std::string(60, 'p') + "\n");
    bytes += pads.back().size();
  }
  std::string padding;
  for (const std::string& pad : pads) padding += pad;
  WriteRaw("[A]\r\nk=1\r\n\r\n[Dup]\r\nk=first\r\n" + padding + "[DUP]\r\nk=later\r\n[Z]\r\nz=1");
  EXPECT_EQ(Get(u"A", u"k"), u"1");  // the file is now kept parsed
  ASSERT_TRUE(WritePrivateProfileStringW(u"dup", u"k", u"changed", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"added", u"2", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"New", u"n", u"3", kIni));
  ASSERT_TRUE(WritePrivateProfileSectionW(u"pad5", u"a=1\0[Inner]\0b=2\0", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Pad7", nullptr, nullptr, kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Pad9", u"key", nullptr, kIni));
  std::string expected = "[A]\r\nk=1\r\nadded=2\r\n\r\n[Dup]\r\nk=changed\r\n";
  for (size_t i = 0; i < pads.size(); ++i)
    expected += i == 5   ? "[Pad5]\r\na=1\r\n[Inner]\r\nb=2\r\n"
                : i == 7 ? ""
                : i == 9 ? "[Pad9]\r\n"
                         : pads[i];
  expected += "[DUP]\r\nk=later\r\n[Z]\r\nz=1\r\n[New]\r\nn=3\r\n";
  EXPECT_TRUE(RawFile() == expected) << "the file is not the expected splice";
  const std::u16string padded(60, u'p');
  struct Probe {
    const char16_t* section;
    const char16_t* key;
    std::u16string value;
  } probes[] = {
      {u"dup", u"K", u"changed"},   {u"A", u"added", u"2"},    {u"new", u"n", u"3"},
      {u"Inner", u"b", u"2"},       {u"Pad5", u"a", u"1"},     {u"Pad7", u"key", u"<none>"},
      {u"Pad9", u"key", u"<none>"}, {u"Pad8", u"key", padded}, {u"Z", u"z", u"1"},
  };
  for (bool fresh : {false, true}) {
    if (fresh) WriteRaw(RawFile() + ";\r\n");  // a file written by another: parsed again
    for (const Probe& p : probes)
      EXPECT_EQ(Get(p.section, p.key), p.value)
          << fresh << " " << winsub::Utf16ToUtf8(p.section) << "/" << winsub::Utf16ToUtf8(p.key);
  }
}

TEST_F(ProfileTest, AUnicodeFileStaysUnicode) {
  auto utf16 = [](const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
  };
  WriteRaw(utf16(u"[S]\r\nk=\u65e5\u672c\r\n"));
  EXPECT_EQ(Get(u"S", u"k"), u"\u65e5\u672c");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k2", u"\u00e9", kIni));
  EXPECT_EQ(RawFile(), utf16(u"[S]\r\nk=\u65e5\u672c\r\nk2=\u00e9\r\n"));
}

TEST_F(ProfileTest, TooSmallBuffers) {
  WriteRaw("[S]\r\nkey=abcdef\r\nsecond=zz\r\n");
  WCHAR buffer[16];
  // A value is cut to size - 1 and terminated.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"key", u"", buffer, 4, kIni), 3u);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"missing", u"defaults", buffer, 4, kIni), 3u);
  EXPECT_EQ(std::u16string(buffer), u"def");
  // A list is cut to size - 2 and ends with two NULs.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", nullptr, u"", buffer, 8, kIni), 6u);
  EXPECT_EQ(ListText(buffer, 8), u"key|se||");
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"key", u"", buffer, 0, kIni), 0u);
}

// A list whose first strings fill the buffer to its last unit: the next string has no room
// at all, and the buffer still ends with two NULs inside its size.
TEST_F(ProfileTest, ListFilledToTheLastUnitBeforeTheCut) {
  WriteRaw("[S]\r\nkey=abcdef\r\nsecond=zz\r\n");
  WCHAR buffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
  EXPECT_EQ(GetPrivateProfileStringW(u"S", nullptr, u"", buffer, 5, kIni), 3u);
  EXPECT_EQ(ListText(buffer, 6), u"key||#");
  char ansi[6] = "#####";
  EXPECT_EQ(GetPrivateProfileStringA("S", nullptr, "", ansi, 5, "C:\\Windows\\System32\\X.INI"), 3u);
  EXPECT_EQ(std::string(ansi, 6), std::string("key\0\0", 6));
}

TEST_F(ProfileTest, WritesDeletesAndIntegers) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Count", u"42", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Minus", u"-1", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Hex", u"0x10", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Text", u"abc", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Gone", u"a", u"1", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"MAIN", u"count", u"43", kIni));  // same key, other case
  EXPECT_EQ(RawFile(), "[Main]\r\nCount=43\r\nMinus=-1\r\nHex=0x10\r\nText=abc\r\n[Gone]\r\na=1\r\n");
  struct Case {
    const char16_t* key;
    UINT value;
  } cases[] = {{u"Count", 43}, {u"Minus", 0xFFFFFFFFu}, {u"Hex", 16}, {u"Text", 0}, {u"Missing", 7}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntW(u"main", c.key, 7, kIni), c.value);
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Count", 0, "C:\\Windows\\System32\\X.INI"), 43u);

  ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Minus", nullptr, kIni));  // a null value deletes the key
  ASSERT_TRUE(WritePrivateProfileStringW(u"gone", nullptr, nullptr, kIni));  // a null key deletes the section
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni));  // the flush has nothing to do
  EXPECT_EQ(RawFile(), "[Main]\r\nCount=43\r\nHex=0x10\r\nText=abc\r\n");

  ASSERT_TRUE(WritePrivateProfileSectionW(u"Main", u"a=1\0b=2\0", kIni));
  EXPECT_EQ(RawFile(), "[Main]\r\na=1\r\nb=2\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionW(u"main", nullptr, kIni));
  EXPECT_EQ(RawFile(), "");
}

TEST_F(ProfileTest, TextIsInTheActiveCodePage) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"Gr\u00fc\u00df", kIni));
  EXPECT_EQ(RawFile(), "[S]\r\nk=Gr\xfc\xdf\r\n");
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"\u65e5\u672c", kIni));
  EXPECT_EQ(RawFile(), "[S]\r\nk=\x93\xfa\x96\x7b\r\n");
  EXPECT_EQ(Get(u"S", u"k"), u"\u65e5\u672c");
  char narrow[4];
  // The ANSI form cuts on whole characters: only one of the two fits in 3 bytes.
  GetPrivateProfileStringA("S", "k", "", narrow, 4, "C:\\Windows\\System32\\X.INI");
  EXPECT_EQ(std::string(narrow), "\x93\xfa");
}

TEST_F(ProfileTest, ReadOnlyFileAndMissingFolder) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", kIni));
  ASSERT_TRUE(SetFileAttributesW(kIni, FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"changed", kIni));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Get(u"S", u"k"), u"v");
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\NoFolder\\a.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A bare file name lies in the Windows directory.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"w", u"bare.ini"));
  WCHAR buffer[8];
  GetPrivateProfileStringW(u"S", u"k", u"", buffer, 8, u"C:\\WINDOWS\\BARE.INI");
  EXPECT_EQ(std::u16string(buffer), u"w");
}

TEST_F(ProfileTest, AnotherProcessSeesEachWriteAtOnce) {
  const std::string file = "C:\\Windows\\System32\\X.INI";
  ASSERT_TRUE(WritePrivateProfileStringW(u"Shared", u"Key", u"from test", kIni));
  EXPECT_EQ(RunWorker("read-ini", root_, {"c:\\windows\\system32\\x.ini", "SHARED", "key"}), "from test");
  EXPECT_EQ(RunWorker("write-ini", root_, {file, "Shared", "Key", "from worker"}), "ok");
  EXPECT_EQ(Get(u"Shared", u"Key"), u"from worker");

  // Writers in several processes at once lose nothing: each write is a locked replace.
  std::vector<WorkerProcess> workers;
  for (int i = 0; i < 6; ++i)
    workers.push_back(
        StartWorker("write-ini", root_, {file, "Many", "k" + std::to_string(i), std::to_string(i)}));
  for (WorkerProcess& w : workers) EXPECT_EQ(WaitWorker(w), 0);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(GetPrivateProfileIntW(u"Many", winsub::Utf8ToUtf16("k" + std::to_string(i)).c_str(), -1, kIni),
              static_cast<UINT>(i));
}

}  // namespace profile_test
