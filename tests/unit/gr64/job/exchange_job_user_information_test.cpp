// The job's user information from the job-credential fake: values into their settings,
// passwords through the two transforms, the lock flag's checks, and the refusals that leave
// every setting as it was.
#include "job/exchange_job_user_information.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../support/gr_machine.h"
#include "context/printer_context.h"
#include "plugins/clear_job_credential_item.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {
// Drives the job-credential exchange against a scripted fake and reads the outcome back from the
// printer context's settings. The fixture installs the fake as a DLL in the driver directory, then
// acquires the context that the exchange writes to. A test first scripts the fake through host
// settings under "fake.jc.", seeds old values where it must tell "kept" from "emptied", runs the
// exchange, and then compares settings, return value or the fake's log. The scripted settings and
// the context last for the whole test, so table-driven tests put back or overwrite what a row
// changed before the next row runs.
class ExchangeTest : public GrMachineTest {
 protected:
  void SetUp() override {
    GrMachineTest::SetUp();
    ASSERT_TRUE(
        winsub::host::InstallFile(FAKE_JOB_CREDENTIALS_PATH, test_machine::kDriverDir + u"QEVJC64.DLL"));
    context_ = AcquirePrinterContext(printer_, printer_, nullptr, 0x10000);
    ASSERT_NE(context_, nullptr);
  }
  // Runs even when an assertion in SetUp stopped it early, hence the null check. The context goes
  // before the base fixture takes down the machine it was acquired on.
  void TearDown() override {
    if (context_) DestroyPrinterContext(context_, kDestroyNowReason);
    GrMachineTest::TearDown();
  }
  // A failed assertion here leaves only this helper: the calling test is marked as failed but goes
  // on.
  static void Script(const std::string& name, const std::string& value) {
    ASSERT_TRUE(winsub::host::SetSetting("fake.jc." + name, value));
  }
  // The id becomes part of the setting's name: Hold(3, "1234") sets "fake.jc.value.3" to "1234".
  static void Hold(int id, const std::string& value) { Script("value." + std::to_string(id), value); }
  // Splits the fake's log into lines and keeps, in log order, those that start with the prefix.
  // rfind with position 0 can match only at the start of the line, so a prefix found further in
  // does not count.
  static std::vector<std::string> LogOf(const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(winsub::machine::GetSetting("fake.jc.log", ""));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  std::string Text(WORD id) {
    // Zeroed first, so an item that yields no text reads as an empty string.
    WCHAR text[512] = {};
    GetItemTextById(context_, id, text, 512);
    return winsub::Utf16ToUtf8(text);
  }
  void SetText(WORD id, const char16_t* text) { SetItemText(context_, FindItemById(context_, id), text); }
  void HoldEverything() {
    Hold(1, "U100");
    Hold(2, "Owner");
    Hold(3, "1234");
    Hold(4, "alice");
    Hold(5, "Report");
    Hold(8, "9876");
    Hold(9, "auth-user");
    Hold(10, "secret");
    Hold(11, "netkey");
  }
  // Goes through the outer entry point with job 0 and leaves the result to the caller. Tests that
  // check for success or refusal call RunCredentialExchange directly, with a mask of their own.
  int Run() { return ExchangeJobUserInformation(context_, printer_, 0); }
  PrinterContext* context_ = nullptr;
};

TEST_F(ExchangeTest, WritesEachValueAndPasswordsThroughBothTransforms) {
  HoldEverything();
  EXPECT_EQ(RunCredentialExchange(context_, printer_, 0, 0x389F), 1);
  EXPECT_EQ(Text(kSetting_rdmUserCode), "U100");
  EXPECT_EQ(Text(kSetting_rdmOwnerName), "Owner");
  EXPECT_EQ(Text(kSetting_rdmUserID), "alice");
  EXPECT_EQ(Text(kSetting_rdmDocumentName), "Report");
  EXPECT_EQ(Text(kSetting_wdmAuthenticationUserName), "auth-user");
  EXPECT_EQ(Text(kSetting_wdmAuthenticationNetworkKey), "netkey");
  // Mode 4 tags and reverses ("4:4321"), then mode 1 does the same to that output.
  EXPECT_EQ(Text(kSetting_wdmJOBPassword), "1:1234:4");
  // Traced: "9876" becomes "4:6789" in mode 4, and mode 1 reverses that to "9876:4" and puts "1:"
  // in front. The last digit therefore names the transform that ran first.
  EXPECT_EQ(Text(kSetting_wdmStoredPassword), "1:9876:4");
  EXPECT_EQ(Text(kSetting_wdmAuthenticationPassword), "1:secret:4");
  // No secure mode: no key material.
  EXPECT_TRUE(LogOf("key").empty());
  EXPECT_EQ(LogOf("dispose").size(), 2u);
}

TEST_F(ExchangeTest, SecureModeKeysTheAuthenticationTransform) {
  HoldEverything();
  DWORD on = 1;
  // An array rather than a literal, because SetPrinterDataW takes a pointer to non-const
  // characters.
  WCHAR name[] = u"AuthenticationSecureMode";
  HANDLE all = test_machine::OpenPrinterHandle(u"Sample", true);
  ASSERT_EQ(SetPrinterDataW(all, name, REG_DWORD, reinterpret_cast<BYTE*>(&on), sizeof on), 0u);
  ClosePrinter(all);
  Run();
  // The key line carries the held values 9 and 11, the authentication user name and the network
  // key, so both must reach the key step.
  EXPECT_EQ(LogOf("key"), std::vector<std::string>{"key 256 16 auth-user netkey"});
  // The trailing 2 shows that the first transform ran in mode 2 instead of 4: "secret", then
  // "2:terces", then "1:secret:2".
  EXPECT_EQ(Text(kSetting_wdmAuthenticationPassword), "1:secret:2");
}

// The refusals of the exchange: no setting is touched.
TEST_F(ExchangeTest, RefusalsTouchNothing) {
  struct Case {
    const char* name;
    const char* setting;
    const char* value;
  };
  // The "versions" setting lists the interfaces the fake offers. Leaving only 517 takes away the
  // transform interface and leaving only 642 the store, so 642 is the transform and 517 the store.
  const Case cases[] = {
      {"no transform interface", "versions", "517"},
      {"no store interface", "versions", "642"},
      {"store refuses to open", "fail.open", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HoldEverything();
    // The old texts differ from the held "U100" and from any transform of "1234", so a partial
    // exchange would show.
    SetText(kSetting_rdmUserCode, u"KEPT");
    SetText(kSetting_wdmJOBPassword, u"OLD");
    Script(c.setting, c.value);
    EXPECT_EQ(RunCredentialExchange(context_, printer_, 0, 0x389F), 0);
    EXPECT_EQ(Text(kSetting_rdmUserCode), "KEPT");
    EXPECT_EQ(Text(kSetting_wdmJOBPassword), "OLD");
    // Restores the fake for the next row: both interfaces again, or no open failure. The
    // std::string makes this a comparison of text, not of pointers.
    Script(c.setting, c.setting == std::string("versions") ? "517,642" : "0");
  }
}

// Password rows: what the setting holds after the exchange.
TEST_F(ExchangeTest, PasswordEdgeCases) {
  struct Case {
    const char* name;
    const char* setting;
    const char* value;
    const char* held;  // the job password the fake holds, or null
    // Null asks for the cut result of 229 characters; an empty string means that the old password
    // is gone.
    const char* expected;
  };
  const Case cases[] = {
      {"empty text writes an empty password", "", "", "", ""},
      {"absent value still empties the old password", "", "", nullptr, ""},
      {"first transform refused", "refuse.4", "1", "1234", ""},
      {"second transform refused", "refuse.1", "1", "1234", ""},
      {"output past the work buffer dropped", "oversize.4", "512", "1234", ""},
      {"result of 256 bytes kept", "oversize.1", "256", "1234", nullptr},
      {"result past 256 bytes dropped", "oversize.1", "257", "1234", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded for each row, so that an empty result proves the setting was written and not just
    // left empty by the row before.
    SetText(kSetting_wdmJOBPassword, u"OLD");
    if (c.held)
      Hold(3, c.held);
    else
      Script("missing.3", "1");
    // Rows with an empty setting name script nothing beyond the held value.
    if (*c.setting) Script(c.setting, c.value);
    Run();
    if (c.expected) {
      EXPECT_EQ(Text(kSetting_wdmJOBPassword), c.expected);
    } else {
      // The setting keeps what its 229-byte field holds of the result.
      EXPECT_EQ(Text(kSetting_wdmJOBPassword), std::string(229, 'x'));
    }
    // Without these resets a refusal or an oversize from one row would still act in the next.
    if (*c.setting) Script(c.setting, "0");
    Script("missing.3", "0");
  }
}

// The job's spooler user unless it is "UNKNOWN", else the thread's: without either, no exchange.
TEST_F(ExchangeTest, UserNameOfTheJobOrTheThread) {
  struct Case {
    const char* name;
    const char* jobUser;
    const char* threadUser;
    const char* expected;
  };
  const Case cases[] = {
      {"job user", "bob", "", "U100"},
      {"UNKNOWN takes the thread's name", "UNKNOWN", "alice", "U100"},
      {"UNKNOWN and no thread name", "UNKNOWN", "", "KEPT"},
  };
  HoldEverything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(kSetting_rdmUserCode, u"KEPT");
    // The one host setting serves both names. The job takes its user when it starts, so the name
    // is set to the job's user before StartDocPrinterW and to the thread's user after it, before
    // the exchange runs.
    ASSERT_TRUE(winsub::host::SetSetting("user.name", c.jobUser));
    DOC_INFO_1W doc = {const_cast<WCHAR*>(u"doc"), nullptr, nullptr};
    DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&doc));
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(winsub::host::SetSetting("user.name", c.threadUser));
    // With mask 0x1 the user code is the value checked. The expected return follows from the
    // expected text: 1 when "U100" arrives, 0 when "KEPT" stays.
    EXPECT_EQ(RunCredentialExchange(context_, printer_, job, 0x1), std::string(c.expected) == "U100" ? 1 : 0);
    EXPECT_EQ(Text(kSetting_rdmUserCode), c.expected);
    // Ends this row's job before the next row starts another on the same handle.
    EndDocPrinter(printer_);
  }
}

// Under lock flag 0x100 the authentication name and password are checked and guarded.
TEST_F(ExchangeTest, LockFlagGuardsAuthenticationValues) {
  struct Case {
    const char* name;
    bool authenticationMode;
    // A std::string because one row builds its name of 129 characters at run time.
    std::string user;
    const char* expectedUser;
    const char* expectedPassword;
  };
  const Case cases[] = {
      {"valid name", true, "auth-user", "auth-user", "1:secret:4"},
      {"name with a double quote", true, "auth\"user", "", ""},
      {"name with a colon", true, "auth:user", "", ""},
      {"name of 129 characters", true, std::string(129, 'a'), "", ""},
      {"mode off: no check", false, "auth:user", "auth:user", "1:secret:4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HoldEverything();
    // Must follow HoldEverything, which has just put the valid name back under id 9.
    Hold(9, c.user);
    // The flags are given in decimal: 256 is 0x100.
    Script("lock_flags", "256");
    // Empties the log, so the count of "property" lines below belongs to this row's run alone.
    Script("log", "");
    SetItemValue(context_, kSetting_rdmPrnFuncAuthenticationMode, c.authenticationMode ? 1 : 0);
    // Old values in both settings show that a rejected name empties the name and the password,
    // instead of leaving the previous user's in place.
    SetText(kSetting_wdmAuthenticationUserName, u"OLDUSER");
    SetText(kSetting_wdmAuthenticationPassword, u"OLDPASS");
    Run();
    EXPECT_EQ(Text(kSetting_wdmAuthenticationUserName), c.expectedUser);
    EXPECT_EQ(Text(kSetting_wdmAuthenticationPassword), c.expectedPassword);
    // The lock flags are read only with the authentication mode on.
    EXPECT_EQ(LogOf("property").size(), c.authenticationMode ? 1u : 0u);
  }
}

TEST_F(ExchangeTest, ClearJobCredentialItemEmptiesTwinsAndSkipsDriverValues) {
  SetText(kSetting_rdmJOBPassword, u"1");
  SetText(kSetting_wdmJOBPassword, u"2");
  SetText(kSetting_rdmStoredPassword, u"3");
  SetItemValue(context_, kSetting_rdmTelLine, 5);
  // Id 3 covers both job password settings, while the stored password next to them keeps its "3".
  EXPECT_EQ(ClearJobCredentialItem(context_, 3), 0u);
  EXPECT_EQ(Text(kSetting_rdmJOBPassword), "");
  EXPECT_EQ(Text(kSetting_wdmJOBPassword), "");
  EXPECT_EQ(Text(kSetting_rdmStoredPassword), "3");
  EXPECT_EQ(ClearJobCredentialItem(context_, 7), 0u);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmTelLine), 0);
  // An id that is not accepted gives a non-zero code instead of 0.
  EXPECT_EQ(ClearJobCredentialItem(context_, 258), 0x20000001u);
}
}  // namespace
