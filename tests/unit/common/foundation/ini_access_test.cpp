/*
 * Checks reading and writing ini values through wrappers that replace brackets in section names
 * before using the profile functions. Values are written under the bracketed name and read back
 * through the wrappers, directly with the system function, and from another process. Allocation
 * failures and section names that are too long must leave the stored data as it was.
 */
#include "foundation/ini_access.h"

#include <gtest/gtest.h>

#include <string>

#include "services_machine.h"
#include "test_text.h"
#include "winsub/faults.h"
#include "worker_client.h"

namespace ini_access_test {

using namespace services_test;

namespace {
const WCHAR kFile[] = u"C:\\_kolt\\QV48L856.ini";
const WCHAR kBracketed[] = u"[Office] Printer [2]";
// Each bracket becomes a comma and the rest stays, spaces included, so both names have the same
// length.
const WCHAR kFiltered[] = u",Office, Printer ,2,";

class IniAccessTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Writing a profile string creates the file but not its folder, so the folder has to exist
    // first.
    MakeDirectory(u"C:\\_kolt");
  }
};
}  // namespace

TEST_F(IniAccessTest, BracketedSectionsReadAndWriteTheFilteredSection) {
  ASSERT_TRUE(IniPutString(kBracketed, u"Count", u"7", kFile));
  WCHAR text[32] = {};
  // The system function is asked with the replaced name, which proves where the value went. A
  // round trip through the wrappers alone would not show that.
  EXPECT_EQ(GetPrivateProfileStringW(kFiltered, u"Count", u"", text, 32, kFile), 1u);
  EXPECT_EQ(Wide(text), u"7");
  EXPECT_EQ(IniGetString(kBracketed, u"Count", u"", text, 32, kFile), 1u);
  EXPECT_EQ(Wide(text), u"7");
  EXPECT_EQ(IniGetInt(kBracketed, u"Count", -1, kFile), 7u);
  EXPECT_EQ(IniGetInt(kBracketed, u"Missing", 42, kFile), 42u);
  // The caller's section text is never changed.
  EXPECT_EQ(Wide(kBracketed), u"[Office] Printer [2]");
  // A null text deletes the key.
  ASSERT_TRUE(IniPutString(kBracketed, u"Count", nullptr, kFile));
  EXPECT_EQ(IniGetString(kBracketed, u"Count", u"none", text, 32, kFile), 4u);
  EXPECT_EQ(Wide(text), u"none");
}

TEST_F(IniAccessTest, AnotherProcessSeesTheValueAtOnce) {
  ASSERT_TRUE(IniPutString(kBracketed, u"PresetList0", u"C:\\p\\first.rst", kFile));
  EXPECT_EQ(RunWorker("read-ini", root_, {Narrow(kFile), Narrow(kFiltered), "PresetList0"}),
            "C:\\p\\first.rst");
  // The second write shows that the other process sees a replaced value too, not just the first
  // one stored.
  ASSERT_TRUE(IniPutString(kBracketed, u"PresetList0", u"C:\\p\\second.rst", kFile));
  EXPECT_EQ(RunWorker("read-ini", root_, {Narrow(kFile), Narrow(kFiltered), "PresetList0"}),
            "C:\\p\\second.rst");
}

TEST_F(IniAccessTest, ScratchAllocationFailure) {
  ASSERT_TRUE(IniPutString(kBracketed, u"Key", u"stored", kFile));
  WCHAR text[8];
  // The filler makes it visible that the default text and its terminator were really written into
  // the buffer.
  for (WCHAR& c : text) c = u'?';
  winsub::faults::FailAllocationAt(1);
  EXPECT_EQ(IniGetString(kBracketed, u"Key", u"default text", text, 8, kFile), 7u);
  EXPECT_EQ(Wide(text), u"default");  // the default, cut to capacity - 1
  // The failure is armed again for each call, so every wrapper meets one of its own. The number
  // reader then gives its default, 9.
  winsub::faults::FailAllocationAt(1);
  EXPECT_EQ(IniGetInt(kBracketed, u"Key", 9, kFile), 9u);
  winsub::faults::FailAllocationAt(1);
  EXPECT_FALSE(IniPutString(kBracketed, u"Key", u"changed", kFile));
  // Injection must be off before reading back, or the read could give the default instead of the
  // stored text.
  winsub::faults::FailAllocationAt(0);
  WCHAR stored[16] = {};
  IniGetString(kBracketed, u"Key", u"", stored, 16, kFile);
  EXPECT_EQ(Wide(stored), u"stored");  // nothing was written
}

TEST_F(IniAccessTest, OverlongSectionIsRefusedNotCut) {
  // A name of exactly kIniSectionChars characters is accepted and one more is refused. The shorter
  // name is the longer one's beginning, so a silent cut would end up in the same section.
  std::u16string longName(kIniSectionChars + 1, u'S');
  std::u16string cut(kIniSectionChars, u'S');
  EXPECT_FALSE(IniPutString(longName.c_str(), u"Key", u"x", kFile));
  ASSERT_TRUE(IniPutString(cut.c_str(), u"Key", u"fits", kFile));
  WCHAR text[8] = {};
  // The shorter section already holds "fits" under this key. A length of 0 therefore shows that
  // the long name was not shortened for the lookup.
  EXPECT_EQ(IniGetString(longName.c_str(), u"Key", u"", text, 8, kFile), 0u);
  EXPECT_EQ(IniGetString(cut.c_str(), u"Key", u"", text, 8, kFile), 4u);
}

}  // namespace ini_access_test
