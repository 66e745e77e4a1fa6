#include "ui64/dialogs/context_help.h"

#include "foundation/registry_values.h"
#include "mini_page.h"
#include "ui64/printer/registry_writes.h"
#include "ui64/texts/help_model.h"
#include "ui64/texts/html_help.h"
#include "ui64/ui_tables/help_topics.h"
#include "winsub/host/help_host.h"
#include "winsub/machine.h"

namespace {
using winsub::help::HelpKind;
using winsub::help::HelpLog;
using winsub::help::HelpRecord;

constexpr int kHelpKindSlot = 66;
constexpr uint64_t kHtmlHelpBit = uint64_t{1} << 32;
constexpr WORD kPresetPaperTrayHelp = 10102;
constexpr WORD kNoTopicHelp = 10150;  // between the preset page's rows and the next page's
constexpr WORD kEditPageHelp = 22301;

class ContextHelpTest : public MiniPageTest {
 protected:
  void SetUp() override {
    MiniPageTest::SetUp();
    winsub::help::ResetHelpLog();
    ReleaseHtmlHelp();
  }
  void TearDown() override {
    ReleaseHtmlHelp();
    MiniPageTest::TearDown();
  }

  // A printer whose description names its UI resource DLL, which names the help file.
  PrinterContext* OpenWithResourceDll() { return Open("*UIResDLLName: \"KOLTMI56.DLL\"\n"); }
  // The model's help kind, in the context's own copy of the model record.
  void UseHtmlHelp(bool html) {
    ModelSlot& slot = const_cast<ModelSlot*>(context_->modelRecord)[kHelpKindSlot];
    slot.value = html ? slot.value | kHtmlHelpBit : slot.value & ~kHtmlHelpBit;
  }
  ControlRecord* WithHelp(WORD controlId, WORD helpId) {
    ControlRecord* control = Control(controlId);
    control->helpId = helpId;
    return control;
  }
};

TEST(HelpTopicTable, FindsTheFirstRowOfAnIdAndStopsAtTheEndRow) {
  const HelpTopicRow* rows = GetHelpTopicTable();
  const HelpTopicRow* first = rows;
  while (first->helpId != 13405) ++first;
  ASSERT_EQ(first[1].helpId, 13405);
  EXPECT_EQ(FindHelpTopic(13405), first->path);  // the first of the two rows, not the second
  EXPECT_EQ(FindHelpTopic(0), nullptr);
  EXPECT_EQ(FindHelpTopic(kNoTopicHelp), nullptr);
  EXPECT_EQ(std::u16string(FindHelpTopic(kPresetPaperTrayHelp)), u"kolt_rtf/IDH_TAB_PRESET.htm#papertray");
  EXPECT_EQ(std::u16string(FindHelpTopic(26201)), u"kolt_rtf/IDH_DLG_ADVANCED_LIMITATION.htm");
  EXPECT_EQ(std::u16string(FindHelpTopic(101)), u"koltContext_rtf/IDH_KEY_COM_OK.htm");
}

// With WinHelp the list {control id, help id, 0, 0} goes to WinHelpW; a right click on a group
// frame names the page, anything else the control.
TEST_F(ContextHelpTest, WinHelpGetsTheControlsIdListAndItsTarget) {
  ASSERT_NE(OpenWithResourceDll(), nullptr);
  UseHtmlHelp(false);
  ControlRecord* frame = WithHelp(kMiniPlainButton, 12051);
  frame->kind = kControlGroupFrame;
  WithHelp(kMiniMedia, kPresetPaperTrayHelp);
  struct Case {
    WORD controlId;
    UINT message;
    bool toPage;
    UINT command;
    DWORD helpId;
  };
  const Case cases[] = {
      {kMiniPlainButton, WM_CONTEXTMENU, true, HELP_CONTEXTMENU, 12051},
      {kMiniPlainButton, WM_HELP, false, HELP_WM_HELP, 12051},
      {kMiniMedia, WM_CONTEXTMENU, false, HELP_CONTEXTMENU, kPresetPaperTrayHelp},
      {kMiniMedia, WM_HELP, false, HELP_WM_HELP, kPresetPaperTrayHelp},
      {kMiniDuplex, WM_HELP, false, HELP_WM_HELP, 0},  // a help id of 0 goes on like any other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.controlId << " " << c.message);
    winsub::help::ResetHelpLog();
    HWND window = Control(c.controlId)->window;
    ShowContextHelp(page_->window, window, c.message);
    std::vector<HelpRecord> log = HelpLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, HelpKind::kWinHelp);
    EXPECT_EQ(log[0].window, c.toPage ? page_->window : window);
    EXPECT_EQ(log[0].command, c.command);
    EXPECT_EQ(log[0].ids, (std::vector<DWORD>{c.controlId, c.helpId, 0, 0}));
    EXPECT_EQ(log[0].file.substr(log[0].file.size() - 4), u".hlp");
  }
}

TEST_F(ContextHelpTest, HiddenControlsAndMissingPiecesShowNothing) {
  ASSERT_NE(OpenWithResourceDll(), nullptr);
  for (bool html : {false, true}) {
    SCOPED_TRACE(html);
    UseHtmlHelp(html);
    ControlRecord* media = WithHelp(kMiniMedia, kPresetPaperTrayHelp);
    media->state = kControlHidden;
    ShowContextHelp(page_->window, media->window, WM_HELP);
    media->state = 0;
    ShowContextHelp(nullptr, media->window, WM_HELP);
    ShowContextHelp(page_->window, nullptr, WM_HELP);
    ShowContextHelp(page_->window, page_->window, WM_CONTEXTMENU);  // no control record
    HWND stranger =
        CreateWindowExW(0, u"BUTTON", u"", WS_CHILD, 0, 0, 5, 5, page_->window, nullptr, nullptr, nullptr);
    ShowContextHelp(page_->window, stranger, WM_HELP);
    DestroyWindow(stranger);
    HWND lone = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ShowContextHelp(lone, media->window, WM_HELP);  // a window without a context
    DestroyWindow(lone);
    EXPECT_TRUE(HelpLog().empty());
  }
}

// With HTML Help a control's help id is looked up in the topic table; an id of 0 shows nothing
// and an id without a row asks for the file's default topic.
TEST_F(ContextHelpTest, HtmlHelpShowsTheTopicOfTheHelpId) {
  ASSERT_NE(OpenWithResourceDll(), nullptr);
  UseHtmlHelp(true);
  struct Case {
    WORD helpId;
    bool shown;
    bool hasTopic;
  };
  for (const Case& c :
       {Case{kPresetPaperTrayHelp, true, true}, Case{0, false, false}, Case{kNoTopicHelp, true, false}}) {
    SCOPED_TRACE(c.helpId);
    winsub::help::ResetHelpLog();
    ControlRecord* media = WithHelp(kMiniMedia, c.helpId);
    ShowContextHelp(page_->window, media->window, WM_CONTEXTMENU);
    std::vector<HelpRecord> log = HelpLog();
    ASSERT_EQ(log.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    EXPECT_EQ(log[0].kind, HelpKind::kHtmlHelp);
    EXPECT_EQ(log[0].window, media->window);
    EXPECT_EQ(log[0].command, HH_DISPLAY_TOPIC);
    EXPECT_EQ(log[0].hasTopic, c.hasTopic);
    if (c.hasTopic) {
      EXPECT_EQ(log[0].topic, FindHelpTopic(c.helpId));
    }
    EXPECT_EQ(log[0].file.substr(log[0].file.size() - 4), u".chm");
  }
}

TEST_F(ContextHelpTest, PageHelpByItsHelpId) {
  ASSERT_NE(OpenWithResourceDll(), nullptr);
  page_->helpId = kEditPageHelp;
  UseHtmlHelp(false);
  ShowPageHelp(context_, page_, page_->window);
  UseHtmlHelp(true);
  ShowPageHelp(context_, page_, page_->window);
  page_->helpId = 0;
  ShowPageHelp(context_, page_, page_->window);  // an HTML Help page without an id: nothing
  std::vector<HelpRecord> log = HelpLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, HelpKind::kWinHelp);
  EXPECT_EQ(log[0].command, HELP_CONTEXT);
  EXPECT_EQ(log[0].data, kEditPageHelp);
  EXPECT_FALSE(log[0].hasIds);
  EXPECT_EQ(log[1].kind, HelpKind::kHtmlHelp);
  EXPECT_EQ(log[1].topic, u"kolt_rtf/IDH_TAB_EDIT.htm");
}

// A page whose help id has no topic asks for the topic of its first control that has one; with
// none, for the file's default topic.
TEST_F(ContextHelpTest, PageHelpWithoutATopicShowsItsControlsTopic) {
  ASSERT_NE(OpenWithResourceDll(), nullptr);
  UseHtmlHelp(true);
  page_->helpId = kNoTopicHelp;
  for (int16_t i = 0; i < page_->controlCount; ++i) WithHelp(page_->controls[i].controlId, 0);
  ShowPageHelp(context_, page_, page_->window);
  WithHelp(kMiniMedia, kPresetPaperTrayHelp);
  ShowPageHelp(context_, page_, page_->window);
  std::vector<HelpRecord> log = HelpLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FALSE(log[0].hasTopic);
  ASSERT_TRUE(log[1].hasTopic);
  EXPECT_EQ(log[1].topic, FindHelpTopic(kPresetPaperTrayHelp));
}

// Without the control nothing is shown, and the process does not try to load it again.
TEST_F(ContextHelpTest, MissingHtmlHelpControlIsNotLoadedAgain) {
  ASSERT_NE(OpenWithResourceDll(), nullptr);
  UseHtmlHelp(true);
  ControlRecord* media = WithHelp(kMiniMedia, kPresetPaperTrayHelp);
  ASSERT_TRUE(winsub::machine::SetSetting("builtin.hhctrl.ocx", "0"));
  EXPECT_EQ(CallHtmlHelp(page_->window, u"x.chm", HH_DISPLAY_TOPIC, 0), nullptr);
  ShowContextHelp(page_->window, media->window, WM_HELP);
  ASSERT_TRUE(winsub::machine::SetSetting("builtin.hhctrl.ocx", "1"));
  ShowContextHelp(page_->window, media->window, WM_HELP);
  EXPECT_TRUE(HelpLog().empty());
  ReleaseHtmlHelp();  // a new process
  ShowContextHelp(page_->window, media->window, WM_HELP);
  EXPECT_EQ(HelpLog().size(), 1u);
}

// The registered server is loaded when the registry names it; the control by name otherwise.
TEST_F(ContextHelpTest, HtmlHelpControlByItsRegisteredServerOrByName) {
  ASSERT_NE(OpenWithResourceDll(), nullptr);
  constexpr WCHAR kServerKey[] =
      u"SOFTWARE\\Classes\\CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
  for (const WCHAR* server : {u"C:\\Windows\\System32\\HHCTRL.OCX", u"C:\\nowhere\\hh.ocx"}) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(server));
    ReleaseHtmlHelp();
    winsub::help::ResetHelpLog();
    ASSERT_TRUE(test_machine::AsAdministrator([&] {
      return WriteHklmValue(kServerKey, nullptr, server,
                            static_cast<DWORD>((std::u16string(server).size() + 1) * sizeof(WCHAR)), REG_SZ);
    }));
    CallHtmlHelp(page_->window, u"x.chm", HH_DISPLAY_TOPIC, 0);
    EXPECT_EQ(HelpLog().size(), 1u);
  }
}

TEST_F(ContextHelpTest, HelpFilePathFromPrinterDataOrTheResourceDll) {
  ASSERT_NE(OpenWithResourceDll(), nullptr);
  UseHtmlHelp(true);
  std::u16string chm = HelpFilePath(context_);
  EXPECT_EQ(chm.substr(chm.size() - 4), u".chm");
  EXPECT_EQ(chm.rfind(u"C:\\", 0), 0u);
  UseHtmlHelp(false);
  std::u16string hlp = HelpFilePath(context_);
  EXPECT_EQ(hlp.substr(0, hlp.size() - 3) + u"chm", chm);
  WCHAR name[] = u"HelpFileName";
  WCHAR file[] = u"KOLTHELP.CHM";
  ASSERT_TRUE(test_machine::AsAdministrator([&] {
    HANDLE printer = test_machine::OpenPrinterHandle(u"M0", true);
    DWORD written = SetPrinterDataW(printer, name, REG_SZ, reinterpret_cast<BYTE*>(file),
                                    static_cast<DWORD>(sizeof file));
    ClosePrinter(printer);
    return written == ERROR_SUCCESS;
  }));
  std::u16string named = HelpFilePath(context_);
  EXPECT_EQ(named.substr(named.size() - 13), u"\\KOLTHELP.CHM");
  EXPECT_EQ(named.substr(0, named.size() - 12), chm.substr(0, chm.rfind(u'\\') + 1));
}

// A standard user's write is refused and leaves the value as it was.
TEST_F(ContextHelpTest, DriverRegistryWriteNeedsAnAdministrator) {
  constexpr WCHAR kValue[] = u"SpoolDirectory";
  const std::u16string folder = u"C:\\Spool";
  const DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR));
  ASSERT_TRUE(
      test_machine::AsAdministrator([&] { return WriteDriverRegistryValue(kValue, folder.c_str(), bytes); }));
  test_machine::SetAdministrator(false);
  EXPECT_EQ(WriteDriverRegistryValue(kValue, u"", sizeof(WCHAR)), 0);
  WCHAR stored[32] = {};
  ASSERT_EQ(ReadDriverRegistryValue(kValue, stored, sizeof stored), 1);
  EXPECT_EQ(std::u16string(stored), folder);
}
}  // namespace
