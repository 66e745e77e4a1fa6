// The page and control tables: the given page rows, counts per page and per kind, the telling
// control rows, and the lookups by id, key and name.
#include "tables/page_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "tables/model_tables.h"
#include "tables/shared_tables.h"

namespace {

// The record keeps its option item as a pointer that must be cast, and static_cast checks nothing
// at run time. Changing the type behind optionItem would still compile here and read wrong fields.
// The result can be null, so the tests read it through ItemId.
const OptionItemRow* ItemOf(const ControlRecord* c) {
  return static_cast<const OptionItemRow*>(c->optionItem);
}

// Gives 0 for a control without an option item, so that one comparison covers both cases: name
// rows and case tables also write 0 where there is no setting.
uint64_t ItemId(const ControlRecord* c) { return ItemOf(c) != nullptr ? ItemOf(c)->id : 0; }

}  // namespace

// Page keys must run without gaps in row order, and each must equal the key of the RPD name row
// with the page's name. Inserting a page in the middle therefore shifts the key of every later
// page, and the name table has to shift with it.
TEST(PageTables, PageRowsAsGiven) {
  const TableVector<PageRecord>* t = GetPageTable();
  // Asserted rather than expected, because the cases below index rows up to 79 and would read past
  // the end of a shorter table.
  ASSERT_EQ(t->count, 80);
  int total = 0;
  for (WORD i = 0; i < t->count; ++i) {
    const PageRecord& p = t->rows[i];
    // Row 0 has key 464 and row 79 has 464 + 79 = 543, which is why Lookups expects key 543 to be
    // found and 544 to be missing.
    EXPECT_EQ(p.key, 464 + i) << p.name;
    const RpdNameRow* r = FindRpdName(p.name);
    ASSERT_NE(r, nullptr) << p.name;
    EXPECT_EQ(r->key, static_cast<WORD>(p.key)) << p.name;
    EXPECT_EQ(p.reserved, 0);
    EXPECT_EQ(p.window, nullptr);
    total += p.controlCount;
  }
  // The per-kind counts in the next test add up to the same 1450. Adding a control changes both
  // places, while giving a control another kind changes two counts there and leaves this sum
  // alone.
  EXPECT_EQ(total, 1450);
  struct Case {
    int row;
    WORD id;
    const char* name;
    WORD flags;
    WORD help;
    int16_t count;
  };
  // The first number is a row index, not a page id. The two don't run in parallel: row 26 holds
  // page 1024, row 45 holds page 4019 and row 71 holds page 4001.
  const Case cases[] = {{0, 1001, "RPD_IDD_PRESET", 0x1, 20101, 42},
                        {1, 1002, "RPD_IDD_BASIC", 0x11, 22001, 54},
                        {19, 1020, "RPD_IDD_DIALOG_STATUS", 0x4, 0, 3},
                        {26, 1024, "RPD_IDD_DIALOG_MARGIN", 0x4, 22601, 68},
                        {40, 4015, "RPD_IDD_DIALOG_CREATE_MIDFILES", 0x8000, 20305, 10},
                        {45, 4019, "RPD_IDD_ADVANCED", 0xa, 26101, 12},
                        {71, 4001, "RPD_FILEOPEN", 0x100, 0, 12},
                        {79, 4012, "RPD_IDD_CMMMODPROFILE", 0x4, 0, 8}};
  for (const Case& c : cases) {
    const PageRecord& p = t->rows[c.row];
    EXPECT_EQ(p.pageId, c.id);
    EXPECT_STREQ(p.name, c.name);
    EXPECT_EQ(p.flags, c.flags) << c.name;
    EXPECT_EQ(p.helpId, c.help) << c.name;
    EXPECT_EQ(p.controlCount, c.count) << c.name;
  }
}

// One walk over all controls does two jobs: it checks rules that hold for every record, and it
// tallies kinds and marked rows for the totals compared after the loop.
TEST(PageTables, ControlKindsAndMarkedRowsCount) {
  std::map<WORD, int> kinds;
  int unit_pairs = 0, lock_texts = 0, lock_settings = 0;
  const TableVector<PageRecord>* t = GetPageTable();
  for (WORD i = 0; i < t->count; ++i) {
    // The set is new for each page because control ids need to be unique within a page but not
    // across pages; the preview picture 2039, for one, appears on eleven of them.
    std::set<WORD> ids;
    for (int k = 0; k < t->rows[i].controlCount; ++k) {
      const ControlRecord& c = t->rows[i].controls[k];
      ++kinds[c.kind];
      // insert reports false in second when the id is already there, so a duplicate is caught at
      // its second occurrence and named with its page.
      EXPECT_TRUE(ids.insert(c.controlId).second) << t->rows[i].name << " id " << c.controlId;
      EXPECT_TRUE(c.flags == 0 || c.flags == 0x80000000u);
      // The comparison adds 1 or 0. The line before allows just two flag values, so the rows not
      // counted here have flags of 0.
      unit_pairs += c.flags == 0x80000000u;
      if (c.lockTextId != 0) {
        EXPECT_EQ(c.lockTextId, 10204);
        ++lock_texts;
      }
      if (c.lockSettingId != 0) {
        EXPECT_TRUE(c.lockSettingId == 10421 || c.lockSettingId == 10425);
        ++lock_settings;
      }
      EXPECT_EQ(c.commandId, 0);
      EXPECT_EQ(c.reserved, 0);
      EXPECT_NE(FindRpdNameByKey(c.key), nullptr);
      // A control shows the setting its key's RPD name carries.
      const RpdNameRow* n = FindRpdNameByKey(c.key);
      // The setting is recorded twice, through the control's item pointer and through the name row
      // of its key. Both must agree, including on 0 for a control that shows no setting, so a
      // change to one needs the same change to the other.
      EXPECT_EQ(ItemId(&c), n->settingId) << n->name;
    }
  }
  // The maps are compared whole: a kind that is missing here fails the test just as a wrong count
  // does, so a newly used kind needs its own entry.
  const std::map<WORD, int> expected = {{kControlStaticText, 376},
                                        {kControlLayeredPicture, 127},
                                        {kControlGroupFrame, 42},
                                        {kControlPictureButton, 314},
                                        {kControlCheckBox, 127},
                                        {kControlSpin, 21},
                                        {kControlRadioButton, 94},
                                        {kControlListBox, 6},
                                        {kControlComboBox, 21},
                                        {kControlOwnerDrawnList, 33},
                                        {kControlPictureCombo, 107},
                                        {kControlHiddenFunctionList, 1},
                                        {kControlIconList, 2},
                                        {kControlTextEdit, 94},
                                        {kControlNumericEdit, 53},
                                        {kControlUnitSpin, 12},
                                        {kControlMirroredSlider, 3},
                                        {kControlSlider, 15},
                                        {kControlTree, 2}};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(unit_pairs, 35);
  EXPECT_EQ(lock_texts, 18);
  EXPECT_EQ(lock_settings, 2);
}

// The page-1001 rows' help ids are given; the other telling rows' are the designed topics of their
// names (#margin, #emfspool, #help, #presetname; the maintenance list its dialog's topic).
TEST(PageTables, TellingControlRows) {
  // The page is kept and asserted here because the checks after the loop look up several of its
  // controls again.
  const PageRecord* preset = FindPageRecord(1001);
  ASSERT_NE(preset, nullptr);
  struct Case {
    WORD page;
    WORD id;
    const char* name;
    WORD kind;
    WORD help;
    uint64_t item;
  };
  // The preset list carries the topic of the preset it names (10101), so F1 on it shows words.
  const Case cases[] = {{1001, 2001, "RPD_IDC_PRESET_ICONLIST", kControlIconList, 10101, 37},
                        {1001, 2003, "RPD_IDC_PRESET_BUTTON_CHANGE", kControlPictureButton, 10108, 0},
                        {1001, 2006, "RPD_IDC_PRESET_STATIC_SOURCETRAY", kControlStaticText, 10102, 0},
                        {1001, 2007, "RPD_IDC_PRESET_CHOICE_SOURCETRAY", kControlPictureCombo, 10102, 13},
                        {1001, 2025, "RPD_IDC_PRESET_BMP_ORIENTATION", kControlLayeredPicture, 10109, 0},
                        {1001, 2026, "RPD_RADIOLIST_1", kControlRadioButton, 10109, 7},
                        {1001, 2027, "RPD_RADIOLIST_1", kControlRadioButton, 10109, 7},
                        {1001, 2029, "RPD_IDC_PRESET_EDIT_COPIES", kControlNumericEdit, 10112, 12},
                        {1001, 2030, "RPD_IDC_PRESET_SPIN_COPIES", kControlSpin, 10112, 12},
                        {1003, 2470, "RPD_IDC_EDIT_EDIT_MARGIN", kControlNumericEdit, 12304, 96},
                        {1005, 2478, "RPD_IDC_OTHERS_CHOICE_EMFSPOOL", kControlCheckBox, 12813, 193},
                        {1007, 2146, "RPD_IDC_MAINTENANCE_EDIT_HELP", kControlTextEdit, 10209, 946},
                        {1007, 2145, "RPD_IDC_MAINTENANCE_EDIT_PRESETNAME", kControlTextEdit, 10204, 945},
                        {1007, 2139, "RPD_IDC_MAINTENANCE_ICONLIST", kControlIconList, 20201, 0},
                        // Settings of several values are chosen from a list, never ticked.
                        {1030, 2619, "RPD_IDC_COVER_CHOICE_MEDIATYPE", kControlComboBox, 12105, 404},
                        {1044, 2781, "RPD_IDC_CHAPTER_CHOICE_KIND", kControlComboBox, 14020, 1022},
                        {1044, 2791, "RPD_IDC_CHAPTER_CHOICE_PRINT", kControlComboBox, 14023, 1024}};
  for (const Case& c : cases) {
    // The page is part of the search because an id alone is ambiguous: 2007, for example, is on
    // both page 1001 and page 1002.
    const ControlRecord* r = FindControlById(FindPageRecord(c.page), c.id);
    ASSERT_NE(r, nullptr) << c.name;
    // The name leads to a key, not to one control. Radio buttons 2026 and 2027 both carry the key
    // of RPD_RADIOLIST_1, and just their ids tell them apart.
    EXPECT_EQ(r->key, FindRpdName(c.name)->key) << c.name;
    EXPECT_EQ(r->kind, c.kind) << c.name;
    EXPECT_EQ(r->helpId, c.help) << c.name;
    // An item of 0 normally demands that the control has no setting. The exception is an icon list
    // with 0, here 2139, whose item is left unchecked; icon list 2001 gives 37 and is still
    // compared.
    if (c.item != 0 || c.kind != kControlIconList) {
      EXPECT_EQ(ItemId(r), c.item) << c.name;
    }
  }
  const ControlRecord* icons = FindControlById(preset, 2001);
  EXPECT_EQ(icons->linkedControl, 2039);
  EXPECT_EQ(icons->changeClass, 1);
  EXPECT_EQ(FindControlById(preset, 2003)->tipTextId, 2503);
  EXPECT_EQ(FindControlById(preset, 2006)->infoTextId, 2004);
  EXPECT_EQ(FindControlById(preset, 2006)->lockTextId, 10204);
  ASSERT_NE(FindControlById(preset, 2007)->extraBlock, nullptr);
  EXPECT_EQ(FindControlById(preset, 2007)->extraBlock->tag, 4);
  // This link holds a key, not a control id: 563 is the key under which Lookups finds radio button
  // 2026. Since 2027 has the same key, the link covers both buttons. The spin on the next line
  // links by control id instead.
  EXPECT_EQ(FindControlById(preset, 2025)->linkedControl, 563);
  EXPECT_EQ(FindControlById(preset, 2030)->linkedControl, 2029);
  EXPECT_EQ(FindControlById(FindPageRecord(1003), 2470)->flags, 0x80000000u);

  // The preview picture is on eleven pages with one key; the largest radio list has nine
  // buttons; page 4031 carries the limitation information texts.
  int previews = 0;
  std::set<WORD> preview_keys;
  // Buttons of one radio list share a key, so counting by key gives the size of each list.
  std::map<WORD, int> radio_buttons;
  std::set<WORD> info;
  const TableVector<PageRecord>* t = GetPageTable();
  for (WORD i = 0; i < t->count; ++i) {
    for (int k = 0; k < t->rows[i].controlCount; ++k) {
      const ControlRecord& c = t->rows[i].controls[k];
      if (c.controlId == 2039) {
        ++previews;
        preview_keys.insert(c.key);
      }
      if (c.kind == kControlRadioButton) ++radio_buttons[c.key];
      if (t->rows[i].pageId == 4031 && c.infoTextId != 0) info.insert(c.infoTextId);
    }
  }
  // Eleven pages show the preview, but the last test finds its extra block on six of them, so a
  // record for 2039 may have no block.
  EXPECT_EQ(previews, 11);
  EXPECT_EQ(preview_keys.size(), 1u);
  // Indexing the map adds a 0 for a key that is not there, so a list without buttons fails the
  // comparison instead of stopping the test.
  EXPECT_EQ(radio_buttons[FindRpdName("RPD_RADIOLIST_34")->key], 9);
  // The maximum over all keys shows that no radio list is longer than RPD_RADIOLIST_34; another
  // list of nine would still pass.
  int most = 0;
  for (const auto& [key, n] : radio_buttons) most = std::max(most, n);
  EXPECT_EQ(most, 9);
  EXPECT_EQ(info, (std::set<WORD>{10201, 10202, 10203, 10210}));
}

TEST(PageTables, ControlsKeepTheIdsTheyAreKnownBy) {
  struct Case {
    WORD id;
    const char* name;
  };
  const Case cases[] = {{2002, "RPD_IDC_PRESET_BUTTON_MAINTENANCE"},
                        {2036, "RPD_IDC_BASIC_CHOICE_PRESETNAME"},
                        {2085, "RPD_IDC_EDIT_CHOICE_NUP_TYPE"},
                        {2256, "RPD_IDC_USER_QUALITY_CHOICE_ICMMODE"},
                        {2273, "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER"},
                        {2384, "RPD_IDC_TTF_CHOICE_DEVICEFONT"},
                        {2466, "RPD_IDC_EDIT_CHOICE_NUP_TYPE_LAND"},
                        {2682, "RPD_IDC_FREE_EDIT_LENGTH1"},
                        {2817, "RPD_IDC_HIDDEN_FUNC"},
                        {3203, "RPD_IDC_BASIC_BMP_EXTENSIONS"}};
  for (const Case& c : cases) {
    // With a null page the search covers all pages and returns the first match in table order, so
    // the id checked is the one on the first page that has the name.
    const ControlRecord* r = FindControlByName(nullptr, c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->controlId, c.id) << c.name;
  }
  // The adjust-object edits of page 1038 show the settings the variant table names; their
  // sliders (the odd ids) follow the edits.
  const PageRecord* balance = FindPageRecord(1038);
  // The edits are not evenly spaced, but each slider has the id of its edit plus one: 2263 goes
  // with 2264, 2272 with 2273 and 2276 with 2277. The settings run from 138 to 143 in the same
  // order.
  const std::pair<WORD, uint64_t> adjust[] = {{2263, 138}, {2266, 139}, {2269, 140},
                                              {2272, 141}, {2274, 142}, {2276, 143}};
  for (const auto& [id, setting] : adjust) {
    ASSERT_NE(FindControlById(balance, id), nullptr) << id;
    EXPECT_EQ(ItemId(FindControlById(balance, id)), setting) << id;
    // Adding 1 turns the id into an int, hence the cast back to WORD for the lookup.
    const ControlRecord* slider = FindControlById(balance, static_cast<WORD>(id + 1));
    ASSERT_NE(slider, nullptr) << id + 1;
    EXPECT_EQ(slider->kind, kControlSlider) << id + 1;
    // The link runs from slider to edit, so renumbering an edit breaks its slider unless both
    // records are changed.
    EXPECT_EQ(slider->linkedControl, id) << id + 1;
  }
}

TEST(PageTables, NamedControlsSitOnTheirPages) {
  // Controls other subsystems find by page and id: the two-plane stamp controls, the user-code
  // control, the network-key edit, the custom-size edits and spins, the font choices that take
  // another control's key, and the tray statics that carry a name.
  struct Case {
    WORD page;
    WORD id;
    const char* name;  // null: any name
  };
  const Case cases[] = {{1022, 2878, nullptr},
                        {1023, 2879, nullptr},
                        {1010, 2570, nullptr},
                        {4019, 2988, nullptr},
                        {1017, 2220, nullptr},
                        {1017, 2221, nullptr},
                        {1017, 2224, nullptr},
                        {1017, 2225, nullptr},
                        {1017, 2392, nullptr},
                        {1017, 2393, nullptr},
                        {1017, 2394, nullptr},
                        {1017, 2395, nullptr},
                        {1017, 2398, nullptr},
                        {1017, 2399, nullptr},
                        {1017, 2400, nullptr},
                        {1017, 2401, nullptr},
                        {4004, 2384, nullptr},
                        {4004, 2385, nullptr},
                        {1010, 2410, "RPD_IDC_INIT_STATIC_TRAY1"},
                        {1010, 2411, "RPD_IDC_INIT_STATIC_MULTITRAY"},
                        {1010, 2538, "RPD_IDC_INIT_STATIC_TRAY4"},
                        {1010, 2539, "RPD_IDC_INIT_STATIC_LCTTRAY"},
                        {1010, 2540, "RPD_IDC_INIT_STATIC_MANUALTRAY"},
                        {1030, 2458, "RPD_IDC_COVER_STATIC_TRAY1_COVER"},
                        {1031, 2518, "RPD_IDC_MARK_STATIC_TRAY1_MARK"},
                        {1044, 2772, "RPD_IDC_CHAPTER_STATIC_TRAY1_COVER"},
                        {1043, 2754, "RPD_IDC_BACKCOVER_STATIC_TRAY1_BACKCOVER"}};
  for (const Case& c : cases) {
    const ControlRecord* r = FindControlById(FindPageRecord(c.page), c.id);
    ASSERT_NE(r, nullptr) << c.page << " " << c.id;
    if (c.name != nullptr) {
      // Comparing pointers requires the id and the name to lead to the same record, not merely to
      // two controls that look alike. The name must therefore belong first to this control on its
      // page.
      EXPECT_EQ(r, FindControlByName(FindPageRecord(c.page), c.name)) << c.name;
    }
  }
  // Each edit of the custom-size dialog drives the spin after it.
  const PageRecord* freeSize = FindPageRecord(1017);
  // These six edits and the spins after them are the twelve page-1017 rows asserted in the loop
  // above, which is why the lookups here are used without a null check. Edit 2220 pairs with spin
  // 2221, edit 2400 with spin 2401.
  for (WORD edit : {2220, 2224, 2392, 2394, 2398, 2400}) {
    EXPECT_EQ(FindControlById(freeSize, edit)->kind, kControlNumericEdit) << edit;
    EXPECT_EQ(FindControlById(freeSize, static_cast<WORD>(edit + 1))->linkedControl, edit) << edit;
  }
}

TEST(PageTables, ControlsTakeTheKindsAndBlocksTheDesignGives) {
  // The rows other Parts name by id and kind, and the tag of the block each one carries (0 for
  // none); the counts per page and per kind above still hold.
  struct Case {
    WORD page, id, kind, tag;
  };
  // A tag is not enough to tell a block's layout. Tag 4 on picture combo 2009 is read as a
  // ChoiceListBlock, while tag 4 on text edit 2148 is read as a SummaryListBlock, so kind and tag
  // have to be right together.
  const Case cases[] = {{1001, 2009, kControlPictureCombo, 4},   {1001, 2011, kControlPictureCombo, 4},
                        {1003, 2085, kControlOwnerDrawnList, 0}, {1003, 2087, kControlOwnerDrawnList, 0},
                        {1004, 2100, kControlOwnerDrawnList, 0}, {1004, 2102, kControlOwnerDrawnList, 0},
                        {1004, 2895, kControlOwnerDrawnList, 0}, {4017, 2941, kControlOwnerDrawnList, 0},
                        {1033, 2457, kControlOwnerDrawnList, 0}, {4016, 2921, kControlPictureCombo, 0},
                        {4030, 3112, kControlPictureCombo, 0},   {1042, 2713, kControlPictureCombo, 0},
                        {1038, 2263, kControlNumericEdit, 0},    {1038, 2266, kControlNumericEdit, 0},
                        {1007, 2148, kControlTextEdit, 4},       {1020, 2248, kControlTextEdit, 4},
                        {4027, 3086, kControlTextEdit, 4},       {4032, 3164, kControlTextEdit, 4},
                        {4017, 2934, kControlSlider, 3},         {4017, 2850, kControlSlider, 3},
                        {1023, 2530, kControlCheckBox, 0},       {4024, 3032, kControlMirroredSlider, 0},
                        {4024, 3035, kControlMirroredSlider, 0}, {4024, 3038, kControlMirroredSlider, 0},
                        {1038, 2502, kControlPictureButton, 5},  {1038, 2503, kControlPictureButton, 5}};
  for (const Case& c : cases) {
    const ControlRecord* r = FindControlById(FindPageRecord(c.page), c.id);
    ASSERT_NE(r, nullptr) << c.page << " " << c.id;
    EXPECT_EQ(r->kind, c.kind) << c.id;
    // A null block counts as tag 0, which lets one column express both "no block" and the expected
    // tag.
    EXPECT_EQ(r->extraBlock ? r->extraBlock->tag : 0, c.tag) << c.id;
  }
  // No control record carries 2004: it is the information text of 2006.
  EXPECT_EQ(FindControlById(nullptr, 2004), nullptr);
  EXPECT_EQ(
      FindControlByName(FindPageRecord(4017), "RPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_DENSITY")->controlId,
      2934);
  EXPECT_EQ(FindControlByName(FindPageRecord(1001), "RPD_IDC_PRESET_CHOICE_OUTPUT")->controlId, 2011);
  for (WORD id : {2009, 2011}) {
    const auto* list =
        reinterpret_cast<const ChoiceListBlock*>(FindControlById(FindPageRecord(1001), id)->extraBlock);
    EXPECT_EQ(list->inform, 1u) << id;
    EXPECT_EQ(list->disabledPicture, 7005) << id;
  }
}

// The four summary lists have the lengths the design counts, and every key a line stores names
// a setting; the samples cover a key the line's control carries, a setting's own key standing
// in for a control that carries another setting, and a switch with its value.
TEST(PageTables, SummaryListsHoldTheirLines) {
  struct List {
    WORD id, length;
  };
  // The lengths must match exactly, because the walk below and the sampled lines index the entries
  // by them.
  for (const List& l : {List{2148, 70}, List{2248, 25}, List{3086, 10}, List{3164, 149}}) {
    const auto* list = reinterpret_cast<const SummaryListBlock*>(FindControlById(nullptr, l.id)->extraBlock);
    ASSERT_EQ(list->entryCount, l.length) << l.id;
    for (int i = 0; i < list->entryCount; ++i) {
      for (WORD key : {list->entries[i].switchKey, list->entries[i].valueKey}) {
        // Key 0 means that the line has no switch or no value, so there is no name to look up.
        if (key == 0) continue;
        const RpdNameRow* name = FindRpdNameByKey(key);
        ASSERT_NE(name, nullptr) << l.id << " line " << i + 1;
        EXPECT_NE(name->settingId, 0) << l.id << " line " << i + 1;
      }
    }
  }
  struct Line {
    WORD id, line, label, switchSetting, valueSetting;
  };
  const Line lines[] = {{2148, 1, 1001, 0, kSetting_dmDefaultSource},
                        {2148, 5, 253, kSetting_rdmFuncSelectScale, kSetting_rdmScaleType},
                        {2148, 14, 1021, 0, kSetting_rdmWmID},
                        {3164, 110, 13439, 0, kSetting_rdmOrientationManualTray},
                        {3086, 10, 13335, 0, kSetting_rdmUserCode},
                        {3086, 8, 13333, 0, 0}};
  // Turns a stored key into its setting id and keeps 0 as 0. The name row is used unchecked
  // because the loop above has already asserted that each nonzero key in these lists finds one.
  auto setting = [](WORD key) -> WORD { return key ? FindRpdNameByKey(key)->settingId : 0; };
  for (const Line& l : lines) {
    const auto* list = reinterpret_cast<const SummaryListBlock*>(FindControlById(nullptr, l.id)->extraBlock);
    const SummaryEntry& e = list->entries[l.line - 1];
    EXPECT_EQ(e.label, l.label) << l.id << " line " << l.line;
    EXPECT_EQ(setting(e.switchKey), l.switchSetting) << l.id << " line " << l.line;
    EXPECT_EQ(setting(e.valueKey), l.valueSetting) << l.id << " line " << l.line;
  }
}

TEST(PageTables, EverySliderDrawnWithItsTrackHasASliderBlock) {
  int blocks = 0, pictures = 0;
  const TableVector<PageRecord>* t = GetPageTable();
  for (WORD i = 0; i < t->count; ++i) {
    for (int k = 0; k < t->rows[i].controlCount; ++k) {
      const ControlRecord& c = t->rows[i].controls[k];
      // The tag is tested before the cast below, since other controls carry blocks with a
      // different layout.
      if (c.extraBlock == nullptr || c.extraBlock->tag != kSliderBlockTag) continue;
      EXPECT_EQ(c.kind, kControlSlider) << c.controlId;
      const auto* b = reinterpret_cast<const SliderBlock*>(c.extraBlock);
      ++blocks;
      pictures += b->trackPicture != 0;
      // Slider 2934 moves by 2 per page step, the others by 10; a new slider with another step
      // needs its own case here.
      const int page_step = c.controlId == 2934 ? 2 : 10;
      EXPECT_EQ(b->lineStep, 1) << c.controlId;
      EXPECT_EQ(b->pageStep, page_step) << c.controlId;
      const WORD picture = c.controlId == 2264 ? 6162 : c.controlId == 2267 ? 6163 : 0;
      EXPECT_EQ(b->trackPicture, picture) << c.controlId;
    }
  }
  // The kind table also counts 15 plain sliders. As each block found sits on a plain slider, the
  // equal numbers mean that none of them lacks its block.
  EXPECT_EQ(blocks, 15);
  EXPECT_EQ(pictures, 2);
}

TEST(PageTables, ColourBalanceButtonsStepTheThreeBalanceSliders) {
  const PageRecord* balance = FindPageRecord(1038);
  // The two buttons differ just in direction: 2502 lowers each slider in its group by one and 2503
  // raises it. The targets 2273, 2275 and 2277 are the sliders of the edits for settings 141, 142
  // and 143.
  for (const auto& [id, delta] : {std::pair<WORD, int>{2502, -1}, {2503, 1}}) {
    const auto* group = reinterpret_cast<const StepGroupBlock*>(FindControlById(balance, id)->extraBlock);
    ASSERT_EQ(group->rowCount, 3) << id;
    const WORD sliders[] = {2273, 2275, 2277};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(group->rows[i].controlId, sliders[i]) << id;
      EXPECT_EQ(group->rows[i].delta, delta) << id;
      EXPECT_NE(FindControlById(balance, sliders[i]), nullptr);
    }
  }
}

TEST(PageTables, RadioButtonsCarryTheirOptionCodes) {
  const TableVector<PageRecord>* t = GetPageTable();
  for (WORD i = 0; i < t->count; ++i) {
    for (int k = 0; k < t->rows[i].controlCount; ++k) {
      const ControlRecord& c = t->rows[i].controls[k];
      if (c.kind != kControlRadioButton) continue;
      bool found = false;
      for (int part = 1; part <= 2 && !found; ++part) {
        const TableVector<ValueSymbol>* v = GetValueSymbolTable(part);
        for (WORD s = 0; s < v->count && !found; ++s) {
          // A radio button's control id doubles as the option code it selects, and its key is the
          // owner of that value. Button 2026 with key 563 needs a symbol with owner 563 and code
          // 2026. Renumbering a button without its symbol breaks this, and the symbol may be in
          // either part.
          found = v->rows[s].ownerKey == c.key && v->rows[s].optionCode == c.controlId;
        }
      }
      EXPECT_TRUE(found) << "radio button " << c.controlId;
    }
  }
}

TEST(PageTables, SharedTablesNameExistingControls) {
  const SettingControlLink* links = GetSettingControlLinks();
  for (WORD i = 0; i < SettingControlLinkCount; ++i) {
    const ControlRecord* c = FindControlById(FindPageRecord(links[i].pageId), links[i].controlId);
    ASSERT_NE(c, nullptr) << links[i].controlId;
    // A link must do more than reach a control: that control has to show the very setting the link
    // names.
    EXPECT_EQ(ItemId(c), static_cast<uint64_t>(links[i].settingId)) << links[i].controlId;
  }
  for (WORD id : {2258, 2256, 2260, 2574, 2820})
    EXPECT_NE(FindControlById(FindPageRecord(1021), id), nullptr) << id;
  // The list holds the six sliders of page 1038 first, then the edits they follow.
  for (WORD id : {2264, 2267, 2270, 2273, 2275, 2277, 2263, 2266, 2269, 2272, 2274, 2276}) {
    EXPECT_NE(FindControlById(FindPageRecord(1038), id), nullptr) << id;
  }
}

TEST(PageTables, Lookups) {
  EXPECT_EQ(FindPageRecordByName("RPD_IDD_BASIC")->pageId, 1002);
  EXPECT_EQ(FindPageRecordByName("RPD_FILESAVE")->pageId, 4009);
  // Name lookup is case-sensitive, so the lower-case spelling of an existing page finds nothing.
  EXPECT_EQ(FindPageRecordByName("rpd_idd_basic"), nullptr);
  EXPECT_EQ(FindPageRecordByName(nullptr), nullptr);
  EXPECT_EQ(FindPageRecordByKey(465)->pageId, 1002);
  EXPECT_EQ(FindPageRecordByKey(543)->pageId, 4012);
  EXPECT_EQ(FindPageRecordByKey(544), nullptr);
  EXPECT_EQ(FindPageRecord(1066), nullptr);

  const PageRecord* basic = FindPageRecord(1002);
  EXPECT_EQ(GetPageControl(basic, 0), &basic->controls[0]);
  // The page has 54 controls, so index 53 is the last; 54 and -1 lie just outside and must give
  // null.
  EXPECT_EQ(GetPageControl(basic, 53), &basic->controls[53]);
  EXPECT_EQ(GetPageControl(basic, 54), nullptr);
  EXPECT_EQ(GetPageControl(basic, -1), nullptr);
  EXPECT_EQ(GetPageControl(nullptr, 0), nullptr);

  // Without a page the first match in table order answers: template button 1 is on page 1010
  // first, the preview picture on page 1002.
  const ControlRecord* ok = FindControlById(nullptr, 1);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->helpId, 101);
  EXPECT_EQ(FindControlById(nullptr, 2039), FindControlById(basic, 2039));
  EXPECT_EQ(FindControlByName(nullptr, "RPD_IDC_PRESET_CHOICE_SOURCETRAY")->controlId, 2007);
  // Page 1002 does have a control 2007, but not under this name. The miss shows that a given page
  // limits the search and that there is no fallback to other pages.
  EXPECT_EQ(FindControlByName(basic, "RPD_IDC_PRESET_CHOICE_SOURCETRAY"), nullptr);
  EXPECT_EQ(FindControlByName(nullptr, "RPD_IDC_NO_SUCH_CONTROL"), nullptr);
  EXPECT_EQ(FindControlByKey(nullptr, 563)->controlId, 2026);
  EXPECT_EQ(FindControlById(basic, 60000), nullptr);
}

// The extra blocks the readers convert: the choice-list blocks of the three combos; the sample
// picture's slider ids, which name the six colour settings in their order; the preview's keys,
// which name the fourteen watermark settings in the preview's order; the hidden-function list.
TEST(PageTables, ExtraBlocksNameWhatTheirReadersConvert) {
  struct Choice {
    WORD page;
    WORD id;
  };
  // Control 2007 is listed for two pages because each page has its own record, and both must carry
  // a choice-list block.
  for (const Choice& c : {Choice{1001, 2007}, Choice{1002, 2007}, Choice{1001, 2023}, Choice{1001, 2032}}) {
    const ControlExtra* e = FindControlById(FindPageRecord(c.page), c.id)->extraBlock;
    ASSERT_NE(e, nullptr) << c.id;
    ASSERT_EQ(e->tag, kChoiceListBlockTag) << c.id;
    const auto* b = reinterpret_cast<const ChoiceListBlock*>(e);
    EXPECT_EQ(b->inform, 1u) << c.id;
    EXPECT_EQ(b->disabledPicture, 7005) << c.id;
  }

  const ControlExtra* sample = FindControlById(FindPageRecord(1038), 2249)->extraBlock;
  ASSERT_NE(sample, nullptr);
  ASSERT_EQ(sample->tag, kPictureAdjustBlockTag);
  const auto* adjust = reinterpret_cast<const PictureAdjustBlock*>(sample);
  // Joining the two fields with a bitwise or gives 0 just when both are 0.
  EXPECT_EQ(adjust->zero[0] | adjust->zero[1], 0);
  for (int i = 0; i < 6; ++i) {
    const ControlRecord* slider = FindControlById(nullptr, adjust->sources[i]);
    ASSERT_NE(slider, nullptr) << i;
    // The sources are slider ids, so each goes from control to key to name row to setting. Source
    // 0 must reach setting 138 and source 5 setting 143; swapping two sources fails even though
    // both sliders exist.
    EXPECT_EQ(FindRpdNameByKey(slider->key)->settingId, 138 + i) << i;
  }

  // These are setting ids in the order of the block's refs, which is not ascending, so sorting the
  // list would break the match.
  const WORD watermark[14] = {949, 965, 971, 958, 967, 957, 964, 966, 950, 972, 959, 960, 955, 961};
  std::set<WORD> preview_pages;
  const ControlExtra* preview = nullptr;
  const TableVector<PageRecord>* t = GetPageTable();
  for (WORD i = 0; i < t->count; ++i) {
    const ControlRecord* c = FindControlById(&t->rows[i], 2039);
    if (c == nullptr || c->extraBlock == nullptr) continue;
    // The pages must point to one and the same block; an equal copy on one page would fail.
    EXPECT_TRUE(preview == nullptr || preview == c->extraBlock) << "one shared block";
    preview = c->extraBlock;
    preview_pages.insert(t->rows[i].pageId);
  }
  EXPECT_EQ(preview_pages.size(), 6u);
  EXPECT_EQ(preview_pages.count(1002), 1u);
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(preview->tag, kWatermarkPreviewBlockTag);
  const auto* wm = reinterpret_cast<const WatermarkPreviewBlock*>(preview);
  const TableVector<OptionItemRow>* items = GetOptionItemTable();
  for (int i = 0; i < 14; ++i) {
    int found = 0;
    for (int k = 0; k < items->count; ++k) {
      // The refs hold item keys, not setting ids, so the item table is searched by key. If no row
      // matches, found stays 0, which is none of the expected ids.
      if (items->rows[k].key == wm->refs[i]) found = static_cast<int>(items->rows[k].id);
    }
    EXPECT_EQ(found, watermark[i]) << i;
  }
  EXPECT_EQ(wm->end, 0);

  const ControlRecord* hidden = FindControlById(FindPageRecord(1065), 2817);
  ASSERT_NE(hidden->extraBlock, nullptr);
  const WORD* ids = CheckListSettingIds(hidden->extraBlock);
  for (int i = 0; i < 96; ++i) {
    // The 96 ids form three runs of 32: 349 to 380, 447 to 478 and 615 to 646. Index 33 gives
    // first[1] + 1 = 448, and index 95 gives first[2] + 31 = 646.
    const int first[3] = {349, 447, 615};
    EXPECT_EQ(ids[i], first[i / 32] + i % 32) << i;
  }
}
