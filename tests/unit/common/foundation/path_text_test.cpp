/*
 * Checks the text-only path helpers: telling absolute paths from relative ones, finding the name
 * and extension, swapping an extension and cleaning a section name. They are called on plain
 * strings, without a machine fixture, and the tables concentrate on missing parts, dots in odd
 * places and tight buffers.
 */
#include "foundation/path_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_text.h"

TEST(PathTextTest, IsAbsolutePath) {
  struct Case {
    const WCHAR* path;
    int expected;
  } cases[] = {
      {u"C:\\a.ini", 1}, {u"?:\\x", 1}, {u"\\\\srv\\share", 1}, {u"a.ini", 0}, {u"C:a.ini", 0},
      {u"\\a", 0},       {u"", 0},      {nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.expected) << Narrow(c.path);
}

TEST(PathTextTest, NameAndExtensionParts) {
  struct Case {
    const WCHAR* path;
    std::u16string name;
    std::u16string ext;
    int extLength;
    int baseLength;
  } cases[] = {
      {u"C:\\dir\\file.tar.gz", u"file.tar.gz", u"gz", 2, 4},
      {u"C:\\dir\\noext", u"noext", u"noext", 0, 5},
      {u"plain.ini", u"plain.ini", u"ini", 3, 5},
      {u"C:\\dir\\", u"", u"C:\\dir\\", 0, 0},
      {u"", u"", u"", 0, 0},
      {u"C:\\d.x\\file", u"file", u"file", 0, 4},  // a dot in a folder is not the extension's
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wide(FileNamePart(c.path)), c.name) << Narrow(c.path);
    // Starting at -1 proves that the function stores a length even when that length is 0.
    int extLength = -1;
    EXPECT_EQ(Wide(FileExtensionPart(c.path, &extLength)), c.ext) << Narrow(c.path);
    EXPECT_EQ(extLength, c.extLength) << Narrow(c.path);
    int baseLength = -1;
    FileBaseNamePart(c.path, &baseLength);
    EXPECT_EQ(baseLength, c.baseLength) << Narrow(c.path);
  }
  EXPECT_EQ(FileNamePart(nullptr), nullptr);
  EXPECT_EQ(FileExtensionPart(nullptr, nullptr), nullptr);
}

// Only the text after the last dot counts: a.html.b passes and a.b.html does not. A name that is
// empty before the dot fails too.
TEST(PathTextTest, HasShortExtension) {
  struct Case {
    const WCHAR* path;
    int expected;
  } cases[] = {
      {u"a.b", 1},  {u"C:\\x\\name.ini", 1}, {u"name.rsq", 1}, {u".ini", 0},     {u"name.html", 0},
      {u"name", 0}, {u"name.", 0},           {u"a.b.html", 0}, {u"a.html.b", 1}, {nullptr, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasShortExtension(c.path), c.expected) << Narrow(c.path);
    EXPECT_EQ(HasShortExtensionFlag(c.path), c.expected) << Narrow(c.path);
  }
}

TEST(PathTextTest, ReplaceExtension) {
  struct Case {
    const WCHAR* source;
    int capacity;
    int result;
    std::u16string expected;
  } cases[] = {
      {u"C:\\d\\set.rst", 64, 1, u"C:\\d\\set.rsq"},
      {u"C:\\d\\set.v1.rst", 64, 1, u"C:\\d\\set.v1.rsq"},
      {u"C:\\d.x\\set", 64, 1, u"C:\\d.x\\set.rsq"},  // no dot in the name: appended
      {u"a.b", 6, 1, u"a.rsq"},                       // exactly fits with its terminator
      {u"a.b", 5, 0, u""},                            // one short: empty, never an overrun
      {u"", 64, 0, u"?"},
  };
  for (const Case& c : cases) {
    // The question mark tells an untouched target from an emptied one: an empty source leaves it
    // in place, while a capacity that is too small clears it.
    WCHAR target[64] = {u'?', 0};
    EXPECT_EQ(MakeRsqFileName(target, c.source, c.capacity), c.result) << Narrow(c.source);
    EXPECT_EQ(std::u16string(target), c.expected) << Narrow(c.source);
  }
  // Source and target may be the same buffer.
  WCHAR same[32] = u"C:\\x\\list.rst";
  EXPECT_EQ(ReplaceExtension(same, same, u"rsr", 32), 1);
  EXPECT_EQ(std::u16string(same), u"C:\\x\\list.rsr");
  EXPECT_EQ(ReplaceExtension(nullptr, u"a.b", u"c", 8), 0);
  EXPECT_EQ(ReplaceExtension(same, u"a.b", nullptr, 8), 0);
}

// Brackets delimit a section header in an INI file. Each becomes one comma, so the length stays
// the same and the edit is done in place.
TEST(PathTextTest, SanitizeIniSectionNameReplacesBrackets) {
  WCHAR name[] = u"[Printer] A [2]";
  EXPECT_EQ(SanitizeIniSectionName(name), name);
  EXPECT_EQ(std::u16string(name), u",Printer, A ,2,");
  EXPECT_EQ(SanitizeIniSectionName(nullptr), nullptr);
}
