// The first opening of a sheet refreshes the preset list once per printer and user INI: the
// document sheet asks for the options first and goes on only after OK, a commit rebuilds at
// once, the device sheet tells the user; the marks in the per-user INI and printer data stop
// every later call.
#include "ui64/features/preset_first_use.h"

#include <gtest/gtest.h>

#include <string>

#include "../sheet/sheet_fixture.h"
#include "faults.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "ui64/module_calls/preset_calls.h"
#include "winsub/spooler.h"

namespace {

class PresetFirstUseTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
  }
  // The options dialog's template and the strings, in the context's resource module.
  void WithOptionsDialog() {
    winsub::host::ResourceModuleBuilder builder;
    const PageRecord* page = FindPageRecord(context_, kPage_RPD_IDD_DIALOG_OPTION);
    ASSERT_NE(page, nullptr);
    winsub::host::AddDialog(builder, {kPage_RPD_IDD_DIALOG_OPTION, {}}, TemplateOf(*page));
    AddStrings(builder);
    winsub::host::AddString(builder, kMessage_FirstUseOptions, u"Set the options first");
    LoadModule(winsub::host::BuildResourceModule(builder));
  }
  void WithMessageOnly() {
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddString(builder, kMessage_FirstUseOptions, u"Set the options first");
    LoadModule(winsub::host::BuildResourceModule(builder));
  }
  std::u16string IniValue(const char16_t* key) {
    WCHAR text[64] = {};
    IniGetString(GetUserIniSection(context_), key, u"", text, 64, UserIniPath(context_));
    return text;
  }
  void PutIni(const char16_t* key, const char16_t* value) {
    ASSERT_TRUE(IniPutString(GetUserIniSection(context_), key, value, UserIniPath(context_)));
  }
  // Printer data "PresetRefresh": its type and value, type 0 when missing.
  std::pair<DWORD, DWORD> PrinterMark() {
    DWORD type = 0, value = 0, needed = 0;
    if (GetPrinterDataW(printer_, const_cast<WCHAR*>(u"PresetRefresh"), &type,
                        reinterpret_cast<BYTE*>(&value), sizeof value, &needed) != ERROR_SUCCESS)
      return {0, 0};
    return {type, value};
  }
  bool Marked() {
    return IniValue(u"PresetRefresh") == u"1" && PrinterMark() == std::make_pair(DWORD{REG_BINARY}, DWORD{1});
  }
  int Boxes() {
    int seen = 0;
    for (const winsub::user::BoxRecord& box : winsub::user::BoxLog())
      seen += box.text == u"Set the options first";
    return seen;
  }
};

// The device sheet's note asks for the printer's options: a printer already marked (its options
// set by another user's sheet) asks nothing, though this user's INI has no mark yet.
TEST_F(PresetFirstUseTest, TheDeviceSheetAsksNothingOnceThePrinterIsMarked) {
  WithMessageOnly();
  PutIni(u"PresetRefresh", u"");
  DWORD one = 1;
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<WCHAR*>(u"PresetRefresh"), REG_BINARY,
                            reinterpret_cast<BYTE*>(&one), sizeof one),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(RefreshPresetsOnFirstUse(context_, kPresetRefreshDeviceSheet), 1);
  EXPECT_EQ(Boxes(), 0);
  EXPECT_TRUE(Marked());
}

TEST_F(PresetFirstUseTest, EachCallerKindOnce) {
  struct Case {
    const char* what;
    int kind;
    const char16_t* packInstallDone;
    BYTE bidi;
    int boxes;
    bool marked;
  };
  const Case cases[] = {
      {"commit", kPresetRefreshSheetEnd, u"", 0, 0, true},
      {"device sheet", kPresetRefreshDeviceSheet, u"", 0, 1, true},
      {"device sheet after a pack install", kPresetRefreshDeviceSheet, u"1", 0, 0, false},
      {"document sheet with bidi: as a commit", kPresetRefreshDocumentSheet, u"", 1, 0, true},
      {"document sheet after a pack install: as a commit", kPresetRefreshDocumentSheet, u"1", 0, 0, true},
  };
  WithMessageOnly();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    winsub::user::ResetScript();
    PutIni(u"PresetRefresh", u"");
    PutIni(u"PackInstallDone", c.packInstallDone);
    DeletePrinterDataW(printer_, const_cast<WCHAR*>(u"PresetRefresh"));
    SetEnvironmentByte(context_, kSetting_rdmBiDirect, c.bidi);
    if (c.boxes) winsub::user::QueueBoxAnswer(IDOK);
    EXPECT_EQ(RefreshPresetsOnFirstUse(context_, c.kind), 1);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(Marked(), c.marked);
    // Once marked, nothing happens again.
    winsub::user::ResetScript();
    EXPECT_EQ(RefreshPresetsOnFirstUse(context_, c.kind), 1);
    EXPECT_EQ(Boxes(), c.marked ? 0 : c.boxes);
  }
}

// A commit's refresh killed before any of its writes, the marks' among them: the next commit
// completes it, so the printer ends marked for every other user's sheet too.
TEST_F(PresetFirstUseTest, ARefreshKilledAtAnyWriteIsCompletedByTheNextCommit) {
  auto unmarked = [this] {
    PutIni(u"PresetRefresh", u"");
    DeletePrinterDataW(printer_, const_cast<WCHAR*>(u"PresetRefresh"));
  };
  unmarked();
  FaultLoopResult result = FailEach(
      {FaultKind::kKillBeforeWrite},
      [this] { return RefreshPresetsOnFirstUse(context_, kPresetRefreshSheetEnd) == 1; },
      [&] {
        EXPECT_EQ(RefreshPresetsOnFirstUse(context_, kPresetRefreshSheetEnd), 1);
        EXPECT_TRUE(Marked());
        unmarked();
      });
  EXPECT_TRUE(result.succeeded);
  EXPECT_GT(result.runs, 1u);
}

TEST_F(PresetFirstUseTest, TheDocumentSheetGoesOnOnlyAfterTheOptionsDialogEndsWithOk) {
  WithOptionsDialog();
  struct Case {
    int button;
    bool marked;
  };
  for (const Case& c : {Case{IDCANCEL, false}, Case{IDOK, true}}) {
    SCOPED_TRACE(c.button);
    winsub::user::ResetScript();
    PutIni(u"PresetRefresh", u"");
    static DWORD seenFlag;
    seenFlag = 0;
    winsub::user::QueueBoxAnswer(IDOK);
    static PrinterContext* context;
    context = context_;
    static int button;
    button = c.button;
    winsub::host::ui::QueueStep([](HWND dialog) {
      seenFlag = GetInterfaceSession(context)->firstUse;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    EXPECT_EQ(RefreshPresetsOnFirstUse(context_, kPresetRefreshDocumentSheet), 1);
    EXPECT_EQ(Boxes(), 1);
    EXPECT_EQ(seenFlag, 1u);  // the dialog knew it ran for the first use
    EXPECT_EQ(Session()->firstUse, 0u);
    EXPECT_EQ(Marked(), c.marked);
  }
}

}  // namespace
