// The tray-information statics: what each mode writes into the static (the drawing log), and
// the messages they answer.
#include "ui64/controls/tray_statics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mini_page.h"
#include "settings/item_store.h"
#include "tables/control_ids.h"
#include "tables/setting_ids.h"
#include "winsub/host/gdi_host.h"

namespace {
constexpr UINT kTraySuffix = 854;

class TrayStaticsTest : public MiniPageTest {
 protected:
  void SetUp() override {
    MiniPageTest::SetUp();
    name_ = static_cast<UINT>(Code("IDS_MEDIATYPE_NORMAL"));
    ASSERT_NE(Open("", {{name_, u"Tray 1"},
                        {kTraySuffix, u" holds"},
                        {static_cast<UINT>(Code("IDS_PAPERSIZE_A4")), u"A4"},
                        {static_cast<UINT>(Code("IDS_MEDIATYPE_THICK")), u"Thick"},
                        {static_cast<UINT>(Code("IDS_UNKNOWN")), u"Not reported"}}),
              nullptr);
    control_ = Control(kMiniInfoStatic);
    ASSERT_NE(control_, nullptr);
    ASSERT_NE(control_->window, nullptr);
    // The Options page's paper and media choices, whose value lists name a tray's paper and
    // media; the first tray holds thick A4.
    GiveChoice(kMiniIconList, kControl_RPD_IDC_OPTION_CHOICE_PAPERSIZE, kSetting_rdmTray1Paper);
    GiveChoice(kMiniPlainButton, kControl_RPD_IDC_OPTION_CHOICE_PAPERMEDIA, kSetting_rdmTray1Media);
    SetMappedValue(context_, kSetting_rdmTray1Paper, Code("IDS_PAPERSIZE_A4"));
    SetMappedValue(context_, kSetting_rdmTray1Media, Code("IDS_MEDIATYPE_THICK"));
  }
  void GiveChoice(WORD miniControl, WORD asId, WORD setting) {
    ControlRecord* choice = Control(miniControl);
    ASSERT_NE(choice, nullptr);
    choice->controlId = asId;
    choice->optionItem = FindItemById(context_, setting);
  }
  void TearDown() override {
    winsub::gdi::SetDrawingLog(false);
    MiniPageTest::TearDown();
  }

  // The texts a paint of the static wrote, in order.
  std::vector<std::u16string> Paint(int trayIndex, int mode) {
    winsub::gdi::SetDrawingLog(true);
    EXPECT_EQ(PaintTrayInfo(context_, page_, control_, WM_PAINT, trayIndex, mode), 1);
    winsub::gdi::SetDrawingLog(false);
    std::vector<std::u16string> texts;
    for (const winsub::gdi::DrawRecord& r : winsub::gdi::DrawingLog())
      if (r.call == "ExtTextOutW" || r.call == "DrawTextW") texts.push_back(r.text);
    return texts;
  }

  UINT name_ = 0;
  ControlRecord* control_ = nullptr;
};

// Mode 2 shows the tray's name alone; the other modes add the suffix string, and a separator
// so that the paper after it reads apart ("Tray 1Unknown" once ran together).
TEST_F(TrayStaticsTest, NameAloneInModeTwo) {
  EXPECT_EQ(Paint(0, kTrayInfoName), (std::vector<std::u16string>{u"Tray 1"}));
  std::vector<std::u16string> withPaper = Paint(0, kTrayInfoWithPaper);
  ASSERT_FALSE(withPaper.empty());
  EXPECT_EQ(withPaper[0], u"Tray 1 holds: ");
  SetMappedValue(context_, kSetting_rdmTray30PaperExt1, Code("IDS_PAPERSIZE_A4"));
  std::vector<std::u16string> withMedia = Paint(29, kTrayInfoWithMedia);
  ASSERT_FALSE(withMedia.empty());
  EXPECT_EQ(withMedia[0], u"Tray 1 holds: ");
}

// A static bound to no tray setting has no option code: its own text names the tray, so the
// paper never stands without a name (the cover dialogs once showed "A4 / Normal" alone).
TEST_F(TrayStaticsTest, AStaticWithoutASettingIsNamedByItsOwnText) {
  control_->optionItem = nullptr;
  SetWindowTextW(control_->window, u"Tray 2");
  EXPECT_EQ(Paint(0, kTrayInfoName), (std::vector<std::u16string>{u"Tray 2"}));
  std::vector<std::u16string> withPaper = Paint(0, kTrayInfoWithPaper);
  ASSERT_FALSE(withPaper.empty());
  EXPECT_EQ(withPaper[0], u"Tray 2: ");
}

// Erasing posts a paint and answers 1; other messages answer 0 and paint nothing.
TEST_F(TrayStaticsTest, MessagesAnswered) {
  EXPECT_EQ(PaintTrayInfo(context_, page_, control_, WM_ERASEBKGND, 0, kTrayInfoWithMedia), 1);
  MSG message{};
  EXPECT_TRUE(PeekMessageW(&message, control_->window, WM_PAINT, WM_PAINT, PM_REMOVE));
  EXPECT_EQ(PaintTrayInfo(context_, page_, control_, WM_MOUSEMOVE, 0, kTrayInfoWithMedia), 0);
}

// A static the tray table does not name is no tray static, nor is a missing control.
TEST_F(TrayStaticsTest, OnlyStaticsOfTheTable) {
  EXPECT_EQ(PaintTrayStatic(context_, page_, control_, WM_PAINT), 0);
  EXPECT_EQ(PaintTrayStatic(context_, page_, nullptr, WM_PAINT), 0);
  EXPECT_EQ(PaintTrayStatic(context_, page_, nullptr, WM_ERASEBKGND), 0);
}
// No picture between paper and media, whatever the machine's feed and the tray's orientation:
// the feed mark read as a glyph no one could name, and the Options page says the feed in words.
TEST_F(TrayStaticsTest, NoFeedMarkOnTheLine) {
  for (INT_PTR feed : {0, 1})
    for (INT_PTR orient : {0, 1}) {
      SCOPED_TRACE(std::to_string(feed) + " " + std::to_string(orient));
      SetItemValue(context_, kSetting_rdmMachineTypeFeed, feed);
      SetItemValue(context_, kSetting_rdmTrayOrient0, orient);
      winsub::gdi::SetDrawingLog(true);
      EXPECT_EQ(PaintTrayInfo(context_, page_, control_, WM_PAINT, 0, kTrayInfoWithMedia), 1);
      winsub::gdi::SetDrawingLog(false);
      for (const winsub::gdi::DrawRecord& r : winsub::gdi::DrawingLog())
        EXPECT_TRUE(r.call == "ExtTextOutW" || r.call == "DrawTextW" || r.call == "FillRect") << r.call;
    }
}
// What the line says of a tray: its paper (and media) where they are told, by the printer or the
// administrator; its name alone where the paper is not, never a filler word after a colon
// ("Tray 1: Not reported" stood on five lines of the Initial Settings page).
TEST_F(TrayStaticsTest, TheLineSaysWhatIsKnownOfTheTray) {
  const INT_PTR a4 = Code("IDS_PAPERSIZE_A4"), thick = Code("IDS_MEDIATYPE_THICK");
  const INT_PTR unknown = Code("IDS_UNKNOWN"), untold = 0;
  struct Case {
    const char* form;
    INT_PTR paper, media;
    int mode;
    std::vector<std::u16string> texts;
  } const cases[] = {
      {"paper and media told", a4, thick, kTrayInfoWithMedia, {u"Tray 1 holds: ", u"A4", u" / Thick"}},
      {"paper told, media not", a4, untold, kTrayInfoWithMedia, {u"Tray 1 holds: ", u"A4", u""}},
      {"paper told, no media asked", a4, thick, kTrayInfoWithPaper, {u"Tray 1 holds: ", u"A4"}},
      {"paper not told", unknown, thick, kTrayInfoWithMedia, {u"Tray 1"}},
      {"paper not told, no media asked", unknown, untold, kTrayInfoWithPaper, {u"Tray 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    SetMappedValue(context_, kSetting_rdmTray1Paper, c.paper);
    SetMappedValue(context_, kSetting_rdmTray1Media, c.media);
    EXPECT_EQ(Paint(0, c.mode), c.texts);
  }
}

// The Initial Settings page's table of trays: name, paper, media. A media column that says
// "Not reported" on every line reads as a second, unheaded paper column and tells nothing: it is
// left out while no tray shown has a media told, and the paper takes its room.
TEST_F(TrayStaticsTest, TheTableLeavesOutAMediaColumnNoTrayTells) {
  const INT_PTR a4 = Code("IDS_PAPERSIZE_A4"), thick = Code("IDS_MEDIATYPE_THICK"), untold = 0;
  // The page's first tray line, as the Initial Settings page shows it.
  control_->controlId = kControl_RPD_IDC_INIT_STATIC_TRAY1;
  struct Case {
    const char* form;
    INT_PTR media;
    std::vector<std::u16string> texts;
  } const cases[] = {
      {"media told", thick, {u"Tray 1", u"A4", u"Thick"}},
      {"no media told", untold, {u"Tray 1", u"A4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    SetMappedValue(context_, kSetting_rdmTray1Paper, a4);
    SetMappedValue(context_, kSetting_rdmTray1Media, c.media);
    EXPECT_EQ(Paint(0, kTrayInfoColumns), c.texts);
  }
}
}  // namespace
