// The colour-profile file: the header test over small byte fixtures, and the file dialog of the
// colour-profile kind, which builds the chosen path from its folder list and keeps a file that
// is no profile of this family out with its warning.
#include "ui64/dialogs/profile_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "srgb_profile.h"
#include "ui64/session/context_services.h"
#include "ui64/sheet/sheet_session.h"
#include "ui64/sheet/sub_dialog.h"
#include "ui_context_fixture.h"
#include "winsub/host/file_dialog_host.h"
#include "winsub/host/user_host.h"
#include "winsub/resource_builder.h"
#include "winsub/shlobj.h"
#include "winsub/ui_script.h"

namespace ui = winsub::host::ui;

namespace {
constexpr WORD kProfileFilePage = 4003;
constexpr WORD kProfileKindFlags = 0x4400;
constexpr WORD kNotFamilyProfile = 10077;
const std::u16string kNotFamilyText = u"Not a profile of this printer";

// A profile header of this family with one four-byte field replaced (offset -1: none), cut to
// size bytes.
std::string ProfileBytes(int offset = -1, const char* field = nullptr, size_t size = 128) {
  std::string bytes = FamilyProfileHeader(128);
  if (offset >= 0) bytes.replace(static_cast<size_t>(offset), 4, field);
  return bytes.substr(0, size);
}

class ProfileFileTest : public UiContextTest {
 protected:
  ProfileFileTest() : UiContextTest(kByTest) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    winsub::user::ResetScript();
    ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\profiles"));
  }
  void TearDown() override {
    winsub::user::ResetScript();
    UiContextTest::TearDown();
  }
  static std::u16string Put(const std::u16string& name, const std::string& bytes) {
    std::u16string path = u"C:\\profiles\\" + name;
    EXPECT_TRUE(test_machine::WriteDriveFile(path, bytes));
    return path;
  }
};

TEST_F(ProfileFileTest, OnlyAHeaderOfThisFamilyPasses) {
  struct Case {
    const char* name;
    std::string bytes;  // empty name below: no file at all
    int accepted;
  };
  const Case cases[] = {
      {"valid", ProfileBytes(), 1},
      {"XYZ connection space", ProfileBytes(20, "XYZ "), 0},
      {"Lab connection space", ProfileBytes(20, "Lab "), 0},
      // The test reads offset 20, not the data colour space at 16.
      {"other data space, RGB at 20", ProfileBytes(16, "CMYK"), 1},
      {"wrong class", ProfileBytes(12, "mntr"), 0},
      {"other module", ProfileBytes(4, "ADBE"), 0},
      {"no signature", ProfileBytes(36, "xxxx"), 0},
      {"other maker", ProfileBytes(48, "ABCD"), 0},
      {"truncated before the maker", ProfileBytes(-1, nullptr, 50), 0},
      {"exactly the fields", ProfileBytes(-1, nullptr, 52), 1},
      {"empty", std::string(), 0},
      {"ten bytes", ProfileBytes(-1, nullptr, 10), 0},
  };
  for (const Case& c : cases) {
    std::u16string path = Put(u"case.qcm", c.bytes);
    EXPECT_EQ(CheckColorProfileFile(path.c_str()), c.accepted) << c.name;
  }
  EXPECT_EQ(CheckColorProfileFile(u"C:\\profiles\\missing.qcm"), 0);
  EXPECT_EQ(CheckColorProfileFile(u"C:\\profiles"), 0);
  EXPECT_EQ(CheckColorProfileFile(nullptr), 0);
}

// The file page of the colour-profile kind through the launcher and winsub's open dialog.
class ProfileDialogTest : public ProfileFileTest {
 protected:
  void SetUp() override {
    ProfileFileTest::SetUp();
    winsub::user::ResetFileDialogLog();
    context_ = InterfaceContext(printer_);
    ASSERT_NE(context_, nullptr);
    winsub::user::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    dialog.cx = 300;
    dialog.cy = 160;
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddDialog(builder, {kProfileFilePage, u""}, dialog);
    ASSERT_TRUE(winsub::host::AddString(builder, kNotFamilyProfile, kNotFamilyText));
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\Windows\\System32\\PROFPAGE.DLL",
                                             winsub::host::BuildResourceModule(builder)));
    context_->resourceModule = LoadLibraryW(u"PROFPAGE.DLL");
    ASSERT_NE(context_->resourceModule, nullptr);
    // The pages a sheet showed before: the chosen path goes into the file edit's own item.
    ASSERT_EQ(InitPageSession(context_, nullptr), 1);
    // What the reference button of the profile dialogs does before it opens the page.
    auto* page = const_cast<PageRecord*>(FindPageRecord(context_, kProfileFilePage));
    ASSERT_NE(page, nullptr);
    page->flags = kProfileKindFlags;
  }
  void TearDown() override {
    DestroyContext();
    ProfileFileTest::TearDown();
  }
  static std::u16string Documents() {
    WCHAR documents[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
    return documents;
  }
  // Types the name and presses OK inside the dialog; Cancel afterwards when it stays open.
  static void QueueName(const std::u16string& name) {
    ui::QueueStep([name](HWND dialog) {
      SetDlgItemTextW(dialog, kFileNameEdit, name.c_str());
      EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDOK)));
    });
    ui::QueueStep([](HWND dialog) { ui::Click(ui::FindControl(dialog, IDCANCEL)); });
  }
  static int Warnings() {
    int count = 0;
    for (const auto& box : winsub::user::BoxLog())
      if (box.text == kNotFamilyText) ++count;
    return count;
  }
};

TEST_F(ProfileDialogTest, ThePathComesFromTheFolderAndOnlyAProfileIsTaken) {
  ASSERT_TRUE(test_machine::WriteDriveFile(Documents() + u"\\good.qcm", ProfileBytes()));
  ASSERT_TRUE(test_machine::WriteDriveFile(Documents() + u"\\other.qcm", ProfileBytes(20, "XYZ ")));
  Put(u"rooted.qcm", ProfileBytes());
  struct Case {
    const char16_t* typed;
    bool taken;
    int warnings;
  };
  const Case cases[] = {
      {u"good.qcm", true, 0},                  // the folder list's folder
      {u"C:\\profiles\\rooted.qcm", true, 0},  // a full path as typed
      {u"\\profiles\\rooted.qcm", true, 0},    // the list's root
      {u"other.qcm", false, 1},                // a profile of another family
      {u"missing.qcm", false, 1},              // nothing to read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.typed));
    winsub::user::ResetScript();
    ui::QueueBoxAnswer(IDOK);
    QueueName(c.typed);
    INT_PTR answer = OpenSubDialog(context_, nullptr, kProfileFilePage, 0);
    EXPECT_EQ(answer != 0, c.taken);
    EXPECT_EQ(context_->workArea->dialogAcceptedFlag, c.taken ? 1u : 0u);
    EXPECT_EQ(Warnings(), c.warnings);
    // The page is the bitmap page with the profile kind added; a profile never becomes the
    // stamp's picture file.
    WCHAR stampFile[1025] = {};
    GetItemTextById(context_, kSetting_wdmWmImage, stampFile, 1025);
    EXPECT_EQ(std::u16string(stampFile), u"");
  }
}

}  // namespace
