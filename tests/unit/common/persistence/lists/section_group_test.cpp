// A key group's section write and the batch of a save pass: each section is read back whole and
// written once, keeping its other keys; a section too large to read back is refused in words.
#include "persistence/lists/section_group.h"

#include <string>

#include "foundation/ini_access.h"
#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/profile.h"

namespace section_group_test {
namespace {

constexpr char16_t kFile[] = u"C:\\Data\\user.ini";

class SectionGroupTest : public MachineTest {
 protected:
  std::string File() { return test_machine::ReadDriveFile(kFile); }
  std::u16string Value(const char16_t* section, const char16_t* key) {
    WCHAR text[64] = {};
    GetPrivateProfileStringW(section, key, u"<missing>", text, 64, kFile);
    return text;
  }
};

TEST_F(SectionGroupTest, ABatchWritesEachSectionOnceWithItsLastValuesAndKeepsTheOtherKeys) {
  ASSERT_TRUE(test_machine::WriteDriveFile(kFile, "[P]\r\nkept=1\r\nchanged=old\r\n[Q]\r\nother=2\r\n"));
  SectionBatch batch = {};
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"changed", u"first"));
  ASSERT_TRUE(BatchSectionKey(&batch, u"p", u"CHANGED", u"last"));
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"added", u"3"));
  ASSERT_TRUE(BatchSectionKey(&batch, u"New", u"key", u"4"));
  EXPECT_EQ(batch.count, 2u) << "sections are told apart without regard to case";
  EXPECT_EQ(WriteSectionBatch(&batch, kFile), 1);
  EXPECT_EQ(batch.count, 0u);
  EXPECT_EQ(Value(u"P", u"kept"), u"1");
  EXPECT_EQ(Value(u"P", u"changed"), u"last");
  EXPECT_EQ(Value(u"P", u"added"), u"3");
  EXPECT_EQ(Value(u"Q", u"other"), u"2");
  EXPECT_EQ(Value(u"New", u"key"), u"4");
  EXPECT_EQ(File().find("first"), std::string::npos);
}

// A null value deletes its key in the section's one write; a later value for the key takes the
// delete back, a later delete the value. A delete of keys the section lacks writes nothing.
TEST_F(SectionGroupTest, ABatchedDeleteGoesInTheSectionsOneWrite) {
  ASSERT_TRUE(test_machine::WriteDriveFile(kFile, "[P]\r\ngone=1\r\nback=old\r\nkept=2\r\n"));
  SectionBatch batch = {};
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"gone", nullptr));
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"back", nullptr));
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"BACK", u"new"));
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"added", u"3"));
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"added", nullptr));
  winsub::faults::RecordProfileWrites(true);
  EXPECT_EQ(WriteSectionBatch(&batch, kFile), 1);
  winsub::faults::RecordProfileWrites(false);
  EXPECT_EQ(winsub::faults::RecordedProfileWrites().size(), 1u);
  EXPECT_EQ(Value(u"P", u"gone"), u"<missing>");
  EXPECT_EQ(Value(u"P", u"back"), u"new");
  EXPECT_EQ(Value(u"P", u"added"), u"<missing>");
  EXPECT_EQ(Value(u"P", u"kept"), u"2");
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"gone", nullptr));
  ASSERT_TRUE(BatchSectionKey(&batch, u"Absent", u"key", nullptr));
  winsub::faults::FailProfileWrites(winsub::faults::kEveryCall);
  EXPECT_EQ(WriteSectionBatch(&batch, kFile), 1) << "no write was needed";
  winsub::faults::FailProfileWrites(0);
}

// While a file is gathered, key writes, group writes and batches into it are held: reads see
// them, and the end writes each section once. Another file is written at once.
TEST_F(SectionGroupTest, AGatheredFileIsWrittenOncePerSectionAtTheEnd) {
  ASSERT_TRUE(test_machine::WriteDriveFile(kFile, "[P]\r\nold=1\r\nList0=a\r\nList1=b\r\n"));
  const char16_t other[] = u"C:\\Data\\other.ini";
  auto read = [](const char16_t* section, const char16_t* key) {
    WCHAR text[64] = {};
    IniGetString(section, key, u"<missing>", text, 64, kFile);
    return std::u16string(text);
  };
  ASSERT_TRUE(BeginSectionGather(kFile));
  EXPECT_TRUE(IsSectionGathered(u"c:\\data\\USER.INI")) << "paths are told apart without regard to case";
  winsub::faults::RecordProfileWrites(true);
  EXPECT_TRUE(IniPutString(u"P", u"count", u"1", kFile));
  EXPECT_TRUE(IniPutString(u"P", u"old", nullptr, kFile));
  EXPECT_TRUE(IniPutString(u"Q", u"key", u"q", kFile));
  EXPECT_TRUE(IniPutString(u"P", u"elsewhere", u"x", other));
  SectionLines list = {};
  ASSERT_TRUE(AppendSectionLine(&list, u"List0", u"z"));
  auto inList = [](const WCHAR* key, DWORD length) { return length == 5 && key[0] == u'L'; };
  EXPECT_EQ(ReplaceSectionGroup(kFile, u"P", &list, inList), 1);
  FreeSectionLines(&list);
  SectionBatch batch = {};
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"count", u"2"));
  EXPECT_EQ(WriteSectionBatch(&batch, kFile), 1);
  EXPECT_EQ(IniGetInt(u"P", u"count", 0, kFile), 2u);
  EXPECT_TRUE(IniPutString(u"Q", u"hex", u" 0x1F", kFile));
  EXPECT_EQ(IniGetInt(u"Q", u"hex", 0, kFile), 31u) << "read as the profile reads a number";
  EXPECT_EQ(IniGetInt(u"Q", u"missing", 7, kFile), 7u);
  EXPECT_EQ(read(u"P", u"old"), u"<missing>");
  EXPECT_EQ(read(u"P", u"List1"), u"<missing>");
  EXPECT_EQ(read(u"P", u"List0"), u"z");
  EXPECT_EQ(File().find("count"), std::string::npos) << "nothing written before the end";
  EXPECT_EQ(winsub::faults::RecordedProfileWrites().size(), 1u) << "the other file at once";
  EXPECT_EQ(EndSectionGather(), 1);
  winsub::faults::RecordProfileWrites(false);
  EXPECT_EQ(winsub::faults::RecordedProfileWrites().size(), 3u) << "the other file, then P and Q once";
  EXPECT_FALSE(IsSectionGathered(kFile));
  EXPECT_EQ(Value(u"P", u"count"), u"2");
  EXPECT_EQ(Value(u"P", u"old"), u"<missing>");
  EXPECT_EQ(Value(u"P", u"List0"), u"z");
  EXPECT_EQ(Value(u"P", u"List1"), u"<missing>");
  EXPECT_EQ(Value(u"Q", u"key"), u"q");
}

TEST_F(SectionGroupTest, ABatchRefusesBadInputAndWritesNothingForAnEmptyOne) {
  SectionBatch batch = {};
  EXPECT_FALSE(BatchSectionKey(&batch, nullptr, u"k", u"v"));
  EXPECT_FALSE(BatchSectionKey(&batch, u"P", u"", u"v"));
  EXPECT_FALSE(BatchSectionKey(&batch, std::u16string(300, u'S').c_str(), u"k", u"v"));
  EXPECT_EQ(batch.count, 0u);
  EXPECT_EQ(WriteSectionBatch(&batch, kFile), 1);
  EXPECT_FALSE(test_machine::DriveFileExists(kFile));
}

// A section of more than 2^24 characters (a per-user INI grown by junk keys) is not read back,
// so it is not rewritten: the write is refused with ERROR_FILE_TOO_LARGE and the file is kept.
TEST_F(SectionGroupTest, ASectionTooLargeToReadBackIsRefusedAndTheFileKept) {
  std::string text = "[P]\r\n";
  const std::string junk = "=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n";
  for (int i = 0; i < 290000; ++i) text += "junk" + std::to_string(i) + junk;
  text += "[Q]\r\nother=2\r\n";
  ASSERT_TRUE(test_machine::WriteDriveFile(kFile, text));
  SectionBatch batch = {};
  ASSERT_TRUE(BatchSectionKey(&batch, u"Q", u"other", u"3"));
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"key", u"4"));
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(WriteSectionBatch(&batch, kFile), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  EXPECT_EQ(Value(u"Q", u"other"), u"3") << "the sections that could be written are";
  EXPECT_EQ(Value(u"P", u"key"), u"<missing>");
  EXPECT_EQ(Value(u"P", u"junk289999"), u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
  // Values it already holds need no write, so they are no refusal.
  ASSERT_TRUE(
      BatchSectionKey(&batch, u"P", u"junk7", u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"));
  EXPECT_EQ(WriteSectionBatch(&batch, kFile), 1);
}

TEST_F(SectionGroupTest, AGroupThatWouldNotChangeIsNotWritten) {
  ASSERT_TRUE(test_machine::WriteDriveFile(kFile, "[P]\r\nkept = 1\r\nsame=2\r\n"));
  SectionBatch batch = {};
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"same", u"2"));
  winsub::faults::FailProfileWrites(winsub::faults::kEveryCall);
  EXPECT_EQ(WriteSectionBatch(&batch, kFile), 1) << "no write was needed";
  ASSERT_TRUE(BatchSectionKey(&batch, u"P", u"same", u"3"));
  EXPECT_EQ(WriteSectionBatch(&batch, kFile), 0);
  winsub::faults::FailProfileWrites(0);
  EXPECT_EQ(Value(u"P", u"same"), u"2");
}

}  // namespace
}  // namespace section_group_test
