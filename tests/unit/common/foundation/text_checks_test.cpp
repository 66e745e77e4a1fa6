/*
 * Checks text and path helpers that must treat a double-byte character as one unit, and the probes
 * that find out whether a file can be made at a path. Tables of cases run through the helpers
 * after a code page is chosen, because the same bytes are judged differently in 932 and in 1252. A
 * probe may have to make a file or folder to get its answer, so the probe tests also check that
 * nothing new is left behind and that existing files survive.
 */
#include "foundation/text_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "services_machine.h"

namespace text_checks_test {

using namespace services_test;

namespace {
class TextChecksTest : public MachineTest {
 protected:
  bool Exists(const std::u16string& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
};

// Code page 932: 0x95 0x5C is one character whose trail byte is the backslash's byte.
const char kTrail5C[] = "\x95\x5C";

TEST_F(TextChecksTest, CutsNeverSplitAPair) {
  SetCodePage(932);
  const std::string text = std::string("A") + kTrail5C + "B";
  // The text has four bytes, with the pair in the second and third. A limit of 2 would keep only
  // the lead byte, so the cut falls back to 1; a limit of 3 takes the pair whole, and 9 stops at
  // the end of the text.
  struct Case {
    size_t max;
    size_t kept;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {9, 4}};
  for (const Case& c : cases) {
    char out[16];
    // The fill makes a missing terminator show up in the string comparison.
    std::memset(out, '?', sizeof out);
    EXPECT_EQ(CopyAnsiAtMost(out, text.c_str(), c.max), c.kept) << c.max;
    EXPECT_EQ(std::string(out), text.substr(0, c.kept)) << c.max;
  }
  // An unterminated field ending in a lead byte: nothing past the field is read (an exact-size
  // heap block lets the sanitizers see it).
  auto field = std::make_unique<char[]>(3);
  // In code page 932 the last byte, 0x82, is a lead byte with no partner inside the field, so it
  // is dropped and two bytes remain.
  std::memcpy(field.get(), "ab\x82", 3);
  char cut[4];
  EXPECT_EQ(CopyAnsiAtMost(cut, field.get(), 3), 2u);
  EXPECT_STREQ(cut, "ab");
  char out[4] = "xyz";
  EXPECT_EQ(CopyAnsiAtMost(out, nullptr, 3), 0u);
  EXPECT_EQ(out[0], 0);
  // In a single-byte code page every byte is a character.
  SetCodePage(1252);
  char single[4];
  // The limit of 2 now keeps the A and the byte 0x95, where code page 932 kept the A alone.
  EXPECT_EQ(CopyAnsiAtMost(single, text.c_str(), 2), 2u);
}

TEST_F(TextChecksTest, PathAndNameChecks) {
  struct Case {
    UINT codePage;
    const char* text;
    // The first two results come from isValidPathChars with its second argument 0 and 1; with 1 a
    // backslash is allowed. That is why the same two bytes give 0 and 1 in code page 1252.
    int chars, charsWithBackslash, fileName, path, overlay;
  } cases[] = {
      {932, kTrail5C, 1, 1, 1, 1, 0},  // the trail byte is no backslash
      {1252, kTrail5C, 0, 1, 0, 1, 0},
      {932, "C:\\dir\\file.RPO", 0, 0, 0, 1, 1},
      {932, "C:\\dir\\file.rpo", 0, 0, 0, 1, 1},
      {932, "C:\\dir\\file", 0, 0, 0, 1, 0},
      {932, "file.rpo", 1, 1, 1, 1, 0},  // no folder
      {932, "C:\\dir\\", 0, 0, 0, 1, 0},
      {932, "C:\\dir\\a.rpox", 0, 0, 0, 1, 0},
      {932, "C:\\d*r\\a.rpo", 0, 0, 0, 0, 0},
      {932, "a;b", 0, 0, 0, 0, 0},
      {932, "a<b>", 0, 0, 0, 0, 0},
      {932, "x:y", 0, 0, 0, 1, 0},  // the drive part is skipped
      {932, "", 1, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SetCodePage(c.codePage);
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.codePage));
    EXPECT_EQ(isValidPathChars(c.text, 0), c.chars);
    EXPECT_EQ(isValidPathChars(c.text, 1), c.charsWithBackslash);
    EXPECT_EQ(isValidFileName(c.text), c.fileName);
    EXPECT_EQ(isValidPath(c.text), c.path);
    EXPECT_EQ(isValidOverlayPath(c.text), c.overlay);
  }
  // Null is refused here, although an empty text passes the first two of these checks.
  EXPECT_EQ(isValidPathChars(nullptr, 1), 0);
  EXPECT_EQ(isValidPath(nullptr), 0);
  EXPECT_EQ(isValidOverlayPath(nullptr), 0);
}

TEST_F(TextChecksTest, TextChecks) {
  EXPECT_EQ(IsAlphanumericText(""), 1);
  EXPECT_EQ(IsAlphanumericText("abcXYZ019"), 1);
  EXPECT_EQ(IsAlphanumericText("ab-c"), 0);
  EXPECT_EQ(IsAlphanumericText(nullptr), 0);
  for (int v : {0, 1, 2, 3, 4, -1}) EXPECT_EQ(isKindOneToThree(v), v >= 1 && v <= 3) << v;
  SetCodePage(932);
  // The search steps over whole characters, so a trail byte equal to the backslash is no match.
  EXPECT_EQ(containsCharDbcs(kTrail5C, '\\'), 0);
  EXPECT_EQ(containsCharDbcs("a\\b", '\\'), 1);
  EXPECT_EQ(containsCharDbcs(nullptr, 'a'), 0);
}

TEST_F(TextChecksTest, NameParts) {
  // An extension is looked for only after the last backslash. If there is no backslash, or no dot
  // behind it, the whole input comes back with length 0: the dot in the folder a.b does not count
  // for the file c.
  struct Case {
    const char* text;
    const char* name;
    const char* extension;
    int length;
  } cases[] = {
      {"C:\\a.b\\c.txt", "c.txt", "txt", 3}, {"C:\\a.b\\c", "c", "C:\\a.b\\c", 0},
      {"c.txt", "c.txt", "c.txt", 0},  // no backslash
      {"C:\\dir\\", "", "C:\\dir\\", 0},     {"", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(fileNamePartA(c.text), c.name);
    // The start value of -1 shows that the length is written even when there is no extension.
    int length = -1;
    EXPECT_STREQ(extensionPartA(c.text, &length), c.extension);
    EXPECT_EQ(length, c.length);
  }
  EXPECT_EQ(fileNamePartA(nullptr), nullptr);
}

TEST_F(TextChecksTest, ShortPathProbesLeaveNothingBehind) {
  struct Case {
    const char16_t* path;
    int answer;
  } cases[] = {
      {u"C:\\probe.txt", 1},                    // missing file
      {u"C:\\new folder\\probe.txt", 1},        // missing folder, one level
      {u"C:\\one\\two\\probe.txt", 0},          // two levels are not made
      {u"C:\\Windows\\win.ini\\probe.txt", 0},  // a file where the folder would be
  };
  MakeDirectory(u"C:\\Windows");
  WriteFile(u"C:\\Windows\\win.ini", "x");
  for (const Case& c : cases) {
    std::u16string path(c.path);
    SCOPED_TRACE(HostPath(path));
    WCHAR out[260];
    // The marker shows that the buffer is written in both outcomes: with the path on success and
    // with an empty text on failure.
    out[0] = u'?';
    EXPECT_EQ(getShortPathForFile(path.c_str(), out), c.answer);
    EXPECT_EQ(std::u16string(out), c.answer ? path : u"");
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(u"C:\\new folder"));
    EXPECT_FALSE(Exists(u"C:\\one"));
  }
  // An existing file is named and kept.
  WCHAR out[260];
  EXPECT_EQ(getShortPathForFile(u"C:\\Windows\\win.ini", out), 1);
  EXPECT_EQ(std::u16string(out), u"C:\\Windows\\win.ini");
  EXPECT_TRUE(Exists(u"C:\\Windows\\win.ini"));
  EXPECT_EQ(getShortPathForFile(nullptr, out), 0);
}

TEST_F(TextChecksTest, WritableProbesLeaveNothingBehind) {
  struct Case {
    const char* path;
    int answer;
    const char* full;
  } cases[] = {
      {"C:\\probe.txt", 1, "C:\\probe.txt"},
      {"C:\\new folder\\probe.txt", 1, "C:\\new folder\\probe.txt"},
      {"C:\\one\\two\\probe.txt", 0, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Unlike the short path probe, this one leaves the output alone when it fails, so the marker
    // is still there.
    char out[260] = "?";
    EXPECT_EQ(probeWritableFile(c.path, out), c.answer);
    EXPECT_STREQ(out, c.full);
    EXPECT_FALSE(Exists(u"C:\\probe.txt"));
    EXPECT_FALSE(Exists(u"C:\\new folder"));
    EXPECT_FALSE(Exists(u"C:\\one"));
  }
  WriteFile(u"C:\\kept.txt", "x");
  // The output buffer is optional, and a file that was there before the probe has to stay.
  EXPECT_EQ(probeWritableFile("C:\\kept.txt", nullptr), 1);
  EXPECT_TRUE(Exists(u"C:\\kept.txt"));
  EXPECT_EQ(probeWritableFile(nullptr, nullptr), 0);
}
}  // namespace

}  // namespace text_checks_test
