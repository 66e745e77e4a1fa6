// One option change as a property sheet makes it: the check's answer, the store, the first
// alert, the stop page and the settings the forcing rules changed.
#include "settings/values/option_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../sample_context.h"
#include "../settings_fixture.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/values/value_checks.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "winsub/wtext.h"

namespace values_option_change_test {

namespace {

INT_PTR Code(const char* symbol) { return FindOptionValueByName(symbol)->optionCode; }
INT_PTR Stored(const char* symbol) { return FindOptionValueByName(symbol)->storedValue; }

class OptionChangeTest : public SampleSettingsTest {
 protected:
  void SetUp() override {
    SampleSettingsTest::SetUp();
    ASSERT_TRUE(OpenSample());
  }
  OptionChange Change(WORD settingId, INT_PTR optionCode, const WCHAR* text = nullptr,
                      BYTE* before = nullptr) {
    OptionChange change;
    EXPECT_EQ(ApplyOptionChange(context_, settingId, optionCode, text, before, &change), 1);
    return change;
  }
  INT_PTR Get(WORD settingId) { return GetItemValue(context_, settingId); }
};

// A change of one setting: its value as a value symbol or a number, or a text setting's text.
struct Step {
  WORD settingId;  // 0: no change
  const char* value;
};

struct Answer {
  int check;
  const char* alert;  // message name, null for none
  WORD stopPage;
  std::vector<WORD> changed;  // against the image once the value was stored (or put back)
  bool refused = false;       // the alert's answer put the old value back
};

struct ChangeCase {
  const char* name;
  Step earlier;  // accepted before the change
  Step change;
  Answer answer;
  const char* after;  // the setting's value afterwards, in the form of Step's
  int boxAnswer = 0;  // the alert box's answer; 0 takes its default button
};

const ChangeCase kCases[] = {
    {"AcceptedValue",
     {},
     {kSetting_dmPaperSize, "IDS_PAPERSIZE_A3"},
     {kCheckValid, nullptr, 0, {}},
     "IDS_PAPERSIZE_A3"},
    // Thick paper is disabled on a small paper: the media type stays normal.
    {"DisabledValue",
     {kSetting_dmPaperSize, "IDS_PAPERSIZE_A5"},
     {kSetting_rdmMediaType, "IDS_MEDIATYPE_THICK"},
     {kCheckDisabled, nullptr, 0, {}},
     "IDS_MEDIATYPE_NORMAL"},
    // No paper has the option code 9999.
    {"UnlistedValue",
     {},
     {kSetting_dmPaperSize, "9999"},
     {kCheckInvalid, nullptr, 0, {}},
     "IDS_PAPERSIZE_A4"},
    // Duplex on transparencies alerts. Its box's default OK keeps duplex and runs the OK
    // row's rule, which makes the media plain paper; the node's own forcing rules (duplex
    // off on transparencies) do not run while an alert holds.
    {"AlertingValue",
     {kSetting_rdmMediaType, "IDS_MEDIATYPE_TRANSPARENCY"},
     {kSetting_rdmFuncSelectDuplex, "1"},
     {kCheckValid, "RPD_DuplexOnMessage", 0, {kSetting_rdmMediaType}},
     "1"},
    // Cancel puts duplex back off and keeps the transparencies.
    {"AlertingValueCancelled",
     {kSetting_rdmMediaType, "IDS_MEDIATYPE_TRANSPARENCY"},
     {kSetting_rdmFuncSelectDuplex, "1"},
     {kCheckValid, "RPD_DuplexOnMessage", 0, {}, true},
     "0",
     2},
    // Thick paper chosen with duplex on: the media row's forcing rule makes it plain paper.
    {"ForcingValue",
     {kSetting_rdmFuncSelectDuplex, "1"},
     {kSetting_rdmMediaType, "IDS_MEDIATYPE_THICK"},
     {kCheckValid, nullptr, 0, {kSetting_rdmMediaType}},
     "IDS_MEDIATYPE_NORMAL"},
    // Staples on a small paper alert; the Yes/No box's default Yes does not keep them (only an
    // OK keeps a value). The sample sends the sheet to no page: its finishing page is a tab.
    {"RefusedValue",
     {kSetting_dmPaperSize, "IDS_PAPERSIZE_A5"},
     {kSetting_rdmFuncSelectStaple, "1"},
     {kCheckValid, "RPD_PrintSizeIllegalMessage", 0, {}, true},
     "0"},
    // A text is checked as 0 and stored whole.
    {"Text", {}, {kSetting_rdmJOBPassword, "1234"}, {kCheckValid, nullptr, 0, {}}, "1234"},
    // A text that would not come back as given is refused: a line break would end the line
    // that carries it, and a character the code page lacks would be stored as '?'.
    {"TextWithALineBreak",
     {kSetting_rdmOwnerName, "Ann"},
     {kSetting_rdmOwnerName, "Ann\nBob"},
     {kCheckInvalid, nullptr, 0, {}},
     "Ann"},
    {"TextOutsideTheCodePage",
     {kSetting_rdmOwnerName, "Ann"},
     {kSetting_rdmOwnerName, "Ann \xE4\xB8\x80"},
     {kCheckInvalid, nullptr, 0, {}},
     "Ann"},
    {"TextWithQuotes",
     {},
     {kSetting_rdmOwnerName, "\"Ann\" O'Neil"},
     {kCheckValid, nullptr, 0, {}},
     "\"Ann\" O'Neil"},
    {"EmptyText",
     {kSetting_rdmOwnerName, "Ann"},
     {kSetting_rdmOwnerName, ""},
     {kCheckValid, nullptr, 0, {}},
     ""},
    // The per-user INI's read drops a text's end blanks and enclosing quotes; a quote inside stays.
    {"IniTextInQuotes", {}, {kSetting_wdmImageFormName, "\"form\""}, {kCheckInvalid, nullptr, 0, {}}, ""},
    {"IniTextWithAnEndBlank", {}, {kSetting_wdmImageFormName, "form "}, {kCheckInvalid, nullptr, 0, {}}, ""},
    {"IniTextWithAQuoteInside",
     {},
     {kSetting_wdmImageFormName, "the \"form\""},
     {kCheckValid, nullptr, 0, {}},
     "the \"form\""},
    // A credential that breaks its rule is refused whole, never cut into another password.
    {"RefusedCredential",
     {kSetting_rdmJOBPassword, "1234"},
     {kSetting_rdmJOBPassword, "secret-and-more"},
     {kCheckInvalid, nullptr, 0, {}},
     "1234"},
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class OptionChangeCase : public OptionChangeTest, public ::testing::WithParamInterface<ChangeCase> {
 protected:
  OptionItem* Item(WORD settingId) { return FindItemById(context_, settingId); }
  bool IsText(WORD settingId) {
    DWORD type = DescriptorType(Item(settingId)->descriptor);
    return type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt || type == kItemTypeWideText ||
           type == kItemTypeWideTextAlt;
  }
  static INT_PTR Number(const char* value) {
    return std::isdigit(static_cast<unsigned char>(value[0])) ? std::stoll(value) : Code(value);
  }
  OptionChange Make(Step step, int boxAnswer = 0) {
    if (!IsText(step.settingId)) {
      OptionChange change;
      EXPECT_EQ(ApplyOptionChange(context_, step.settingId, Number(step.value), nullptr, nullptr, &change,
                                  boxAnswer),
                1);
      return change;
    }
    std::u16string text = winsub::Utf8ToUtf16(step.value);
    return Change(step.settingId, 0, text.c_str());
  }
  // The setting's value now, in the form of Step's.
  std::string Now(WORD settingId) {
    if (!IsText(settingId)) return std::to_string(Get(settingId));
    // A character for every byte of the field.
    std::vector<WCHAR> text(DescriptorSize(Item(settingId)->descriptor) + 1, 0);
    GetItemText(context_, Item(settingId), text.data());
    return winsub::Utf16ToUtf8(text.data());
  }
  // A value symbol as its stored value; numbers and texts as they are.
  static std::string Expected(const char* value) {
    const ValueSymbol* symbol = FindOptionValueByName(value);
    return symbol ? std::to_string(symbol->storedValue) : value;
  }
};

TEST_P(OptionChangeCase, AnswersWhatASheetShows) {
  const ChangeCase& c = GetParam();
  if (c.earlier.settingId) {
    ASSERT_TRUE(Make(c.earlier).accepted);
  }
  OptionChange change = Make(c.change, c.boxAnswer);
  const Answer& answer = c.answer;
  EXPECT_EQ(change.check, answer.check);
  EXPECT_EQ(change.accepted, answer.check == kCheckValid && !answer.refused);
  EXPECT_EQ(change.refused, answer.refused);
  if (answer.alert) {
    ASSERT_NE(change.alert, nullptr);
    EXPECT_STREQ(change.alert->name, answer.alert);
    EXPECT_EQ(change.alertMessage, FindMessageByName(answer.alert)->messageId);
  } else {
    EXPECT_EQ(change.alertMessage, 0);
    EXPECT_EQ(change.alert, nullptr);
  }
  EXPECT_EQ(change.stopPage, answer.stopPage);
  EXPECT_EQ(std::vector<WORD>(change.changed, change.changed + change.changedCount), answer.changed);
  EXPECT_EQ(Now(c.change.settingId), Expected(c.after));
  if (IsText(c.change.settingId)) {
    EXPECT_EQ(change.stored, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sample, OptionChangeCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Thick paper chosen with duplex on is forced back to plain paper by the media row's rule: the
// image the rules began with holds the chosen value and the duplex beside it.
TEST_F(OptionChangeTest, TheImageTheRulesBeganWithHoldsTheOldValues) {
  ASSERT_TRUE(Change(kSetting_rdmFuncSelectDuplex, 1).accepted);
  std::vector<BYTE> before(kSettingsImageBytes);
  OptionChange change = Change(kSetting_rdmMediaType, Code("IDS_MEDIATYPE_THICK"), nullptr, before.data());
  ASSERT_EQ(change.changedCount, 1);
  OptionItem* media = FindItemById(context_, kSetting_rdmMediaType);
  OptionItem* duplex = FindItemById(context_, kSetting_rdmFuncSelectDuplex);
  EXPECT_EQ(DecodeItemValue(before.data(), media), Stored("IDS_MEDIATYPE_THICK"));
  EXPECT_EQ(DecodeItemValue(before.data(), duplex), 1);
  EXPECT_EQ(Get(kSetting_rdmMediaType), Stored("IDS_MEDIATYPE_NORMAL"));
  EXPECT_EQ(Get(kSetting_rdmFuncSelectDuplex), 1);
}

TEST_F(OptionChangeTest, AChangeWithoutItsImageCopyChangesNothing) {
  ASSERT_TRUE(Change(kSetting_rdmFuncSelectDuplex, 1).accepted);
  FaultLoopResult result = FailEachAllocation(
      [&] {
        OptionChange change;
        if (ApplyOptionChange(context_, kSetting_rdmMediaType, Code("IDS_MEDIATYPE_THICK"), nullptr, nullptr,
                              &change))
          return true;
        EXPECT_EQ(change.check, 0);
        EXPECT_FALSE(change.accepted);
        EXPECT_EQ(change.changedCount, 0);
        return false;
      },
      [&] {
        EXPECT_EQ(Get(kSetting_rdmFuncSelectDuplex), 1);
        EXPECT_NE(Get(kSetting_rdmMediaType), Stored("IDS_MEDIATYPE_THICK"));
      });
  EXPECT_TRUE(result.succeeded);
  EXPECT_GE(result.failures, 1u);
}

TEST_F(OptionChangeTest, NoContextImageOrRecordIsRefused) {
  OptionChange change;
  EXPECT_EQ(ApplyOptionChange(nullptr, kSetting_dmPaperSize, 0, nullptr, nullptr, &change), 0);
  EXPECT_EQ(ApplyOptionChange(context_, kSetting_dmPaperSize, 0, nullptr, nullptr, nullptr), 0);
}

// A forcing run longer than the list, over a description whose copies rule sets 7 into forty
// number settings: every changed setting is counted, the first of them listed in table order.
class LongForcingRunTest : public SettingsTest {
 protected:
  // Forty number settings by RPD name, in table order.
  static std::vector<const RpdNameRow*> Targets() {
    std::vector<const RpdNameRow*> targets;
    const TableVector<RpdNameRow>* names = GetRpdNameTable();
    for (WORD i = 0; i < names->count && targets.size() < 40; ++i) {
      const RpdNameRow& row = names->rows[i];
      const OptionItemRow* item = row.settingId ? FindCatalogueRow(row.settingId) : nullptr;
      DWORD type = item ? DescriptorType(item->descriptor) : 0;
      if (row.settingId == kSetting_dmCopies || type < kItemTypeI8 || type > kItemTypeU32Alt) continue;
      targets.push_back(&row);
    }
    std::sort(targets.begin(), targets.end(),
              [](const RpdNameRow* a, const RpdNameRow* b) { return a->settingId < b->settingId; });
    return targets;
  }
  static const OptionItemRow* FindCatalogueRow(WORD settingId) {
    const TableVector<OptionItemRow>* table = GetOptionItemTable();
    for (WORD i = 0; i < table->count; ++i)
      if (table->rows[i].id == settingId) return &table->rows[i];
    return nullptr;
  }
};

TEST_F(LongForcingRunTest, CountsEveryChangedSettingAndListsTheFirst) {
  std::vector<const RpdNameRow*> targets = Targets();
  std::string action = "*Action 1=Many: {";
  for (const RpdNameRow* target : targets) action += std::string(" ") + target->name + " 7";
  ASSERT_TRUE(
      Open("*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
           "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n" +
           action +
           " }\n*Transact 1: { { NULL Many } }\n"
           "*Exclusive: { RPD_IDC_PRESET_EDIT_COPIES NULL NULL NULL NULL Transact1 NULL NULL }\n"));
  std::vector<INT_PTR> old;
  for (const RpdNameRow* target : targets) old.push_back(GetItemValue(context_, target->settingId));
  OptionChange change;
  ASSERT_EQ(ApplyOptionChange(context_, kSetting_dmCopies, 2, nullptr, nullptr, &change), 1);
  ASSERT_TRUE(change.accepted);
  std::vector<WORD> changed;
  for (size_t i = 0; i < targets.size(); ++i)
    if (GetItemValue(context_, targets[i]->settingId) != old[i]) changed.push_back(targets[i]->settingId);
  ASSERT_GT(changed.size(), static_cast<size_t>(kOptionChangeListedIds));
  EXPECT_EQ(change.changedCount, static_cast<int>(changed.size()));
  changed.resize(kOptionChangeListedIds);
  EXPECT_EQ(std::vector<WORD>(change.changed, change.changed + kOptionChangeListedIds), changed);
}

}  // namespace

}  // namespace values_option_change_test
