// The interface's own forms of common questions: queue tests without a context, the exact
// Windows 2000 service pack, the administrator-change flag and the byte-bit test.
#include "ui64/session/interface_variants.h"

#include <gtest/gtest.h>

#include <string>

#include "mini_page.h"
#include "ui64/session/interface_accessors.h"
#include "ui_fixture.h"
#include "winsub/host.h"

namespace {

// These tests need no printer context: they change the simulated host or the queue's printer data
// and ask the question again at once. NodeHideJudgeTest further down is the exception, since it
// evaluates a rule row against a small page and its settings.
class InterfaceVariantsTest : public UiTest {};

TEST_F(InterfaceVariantsTest, TheServicePackOfWindows2000IsAskedEachTime) {
  struct Case {
    const char* major;
    const char* minor;
    const char* servicePack;
    int beforeSp4, sp4;
  };
  // Version 5.1 with pack 3 and version 6.0 with pack 4 answer 0 to both questions, so the minor
  // and the major number each have to match before the pack counts.
  const Case cases[] = {
      {"5", "0", "3", 1, 0}, {"5", "0", "4", 0, 1}, {"5", "0", "0", 1, 0},
      {"5", "1", "3", 0, 0}, {"6", "0", "4", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.major) + "." + c.minor + " SP" + c.servicePack);
    // The host changes within one test, so an answer remembered from the first pass would fail in
    // the next.
    ASSERT_TRUE(winsub::host::SetSetting("os.major", c.major));
    ASSERT_TRUE(winsub::host::SetSetting("os.minor", c.minor));
    ASSERT_TRUE(winsub::host::SetSetting("os.sp.major", c.servicePack));
    EXPECT_EQ(IsWindows2000BeforeSp4(), c.beforeSp4);
    EXPECT_EQ(IsWindows2000Sp4(), c.sp4);
  }
}

TEST(TestByteBitTest, OnlyTheLowByteIsTested) {
  struct Case {
    DWORD value, bit;
    int set;
  };
  // The number wraps before the test: 39 modulo 32 is 7, and bit 7 is the one set in 0x80.
  const Case cases[] = {
      {0x1FF, 8, 0},                                             // bit 8 lies outside the low byte
      {0x1FF, 7, 1}, {0x02, 1, 1}, {0x02, 0, 0}, {0x02, 33, 1},  // the number is taken modulo 32
      {0x80, 39, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TestByteBit(c.value, c.bit), c.set) << c.value << " " << c.bit;
}

TEST_F(InterfaceVariantsTest, AQueueIsLocalWithoutAServerNameOrWithoutInformation) {
  EXPECT_EQ(IsLocalQueueByHandle(printer_), 1);
  EXPECT_EQ(IsLocalQueueByHandle(nullptr), 1);  // unreadable information
  // A zero-filled record has a null server name, which counts as local.
  PRINTER_INFO_2W info{};
  EXPECT_EQ(IsLocalQueueInfo(nullptr), 1);
  EXPECT_EQ(IsLocalQueueInfo(&info), 1);
  WCHAR server[] = u"\\\\host";
  info.pServerName = server;
  EXPECT_EQ(IsLocalQueueInfo(&info), 0);
}

TEST_F(InterfaceVariantsTest, TheAdministratorChangeFlagIsAFourByteValueNotZero) {
  WCHAR name[] = u"AdminChange";
  // The 99 shows that the result is written as 0 even when the value is absent, not left as the
  // caller had it.
  DWORD out = 99;
  EXPECT_EQ(IsAdminChangeSet(printer_, &out), 0);  // absent
  EXPECT_EQ(out, 0u);
  struct Case {
    DWORD type;
    DWORD value;
    DWORD size;
    int set;
    DWORD read;
  };
  // The second row is present but zero. The third holds a nonzero 5, yet its two bytes are not
  // taken as a flag and read as 0.
  const Case cases[] = {
      {REG_DWORD, 1, 4, 1, 1},
      {REG_DWORD, 0, 4, 0, 0},
      {REG_BINARY, 5, 2, 0, 0},  // the wrong size: unreadable
  };
  for (const Case& c : cases) {
    DWORD value = c.value;
    ASSERT_EQ(SetPrinterDataW(printer_, name, c.type, reinterpret_cast<LPBYTE>(&value), c.size),
              ERROR_SUCCESS);
    out = 99;
    EXPECT_EQ(IsAdminChangeSet(printer_, &out), c.set) << c.value << " " << c.size;
    EXPECT_EQ(out, c.read);
  }
  // A null result pointer is accepted. The printer still holds the two-byte value of the last
  // case, which answers 0.
  EXPECT_EQ(IsAdminChangeSet(printer_, nullptr), 0);
}

TEST_F(InterfaceVariantsTest, TheHostIsExplorerOnlyInTheWindowsDirectory) {
  struct Case {
    const char* image;
    int explorer;
  };
  // The comparison ignores case but needs the directory and the file name together: the third row
  // has the right name in the wrong place, the fourth another name below the Windows directory.
  const Case cases[] = {
      {"C:\\Windows\\explorer.exe", 1},
      {"c:\\WINDOWS\\EXPLORER.EXE", 1},
      {"C:\\Tools\\explorer.exe", 0},
      {"C:\\Windows\\System32\\spoolsv.exe", 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(winsub::host::SetSetting("process.image", c.image));
    EXPECT_EQ(IsHostExplorer(), c.explorer) << c.image;
  }
}

// The media row's hide judge (the second of its line) is IsThick; its first is DuplexOn.
const char kHideRules[] =
    "*Judge 1=DuplexOn: RPD_IDC_EDIT_CHOICE_DUPLEX == 1\n"
    "*Judge 2=IsThick: RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK\n"
    "*Exclusive: { RPD_IDC_PRESET_CHOICE_MEDIATYPE DuplexOn IsThick NULL NULL NULL NULL NULL }\n";

class NodeHideJudgeTest : public MiniPageTest {};

TEST_F(NodeHideJudgeTest, TheHideJudgeOfTheNodesOwnRow) {
  ASSERT_TRUE(Open(kHideRules));
  struct Case {
    INT_PTR duplex;
    const char* media;
    LONG hidden;
  };
  // In the second row duplex 1 makes DuplexOn true while IsThick is false, and the answer stays 0,
  // so the two judges of the row are not mixed up.
  const Case cases[] = {
      {0, "IDS_MEDIATYPE_THICK", 1},
      {1, "IDS_MEDIATYPE_NORMAL", 0},  // the row's other judge holds, not this one
      {0, "IDS_MEDIATYPE_NORMAL", 0},
  };
  for (const Case& c : cases) {
    SetMappedValue(context_, kSetting_rdmFuncSelectDuplex, c.duplex);
    SetMappedValue(context_, kSetting_rdmMediaType, Code(c.media));
    EXPECT_EQ(EvaluateNodeHideJudge(Node(kMiniMedia), 0, context_), c.hidden) << c.duplex << " " << c.media;
  }
  EXPECT_EQ(EvaluateNodeHideJudge(Node(kMiniDuplex), 0, context_), 0);  // a node without a row
  // A null node is answered as not hidden.
  EXPECT_EQ(EvaluateNodeHideJudge(nullptr, 0, context_), 0);
}

}  // namespace
