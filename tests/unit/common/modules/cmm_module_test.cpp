// The colour-profile list: its keys in the per-user INI's language section, the entries'
// sections, the commands and events of row 2 and its condition items. Tests link items to the
// profile dialogs' edits and choice as the interface does while it shows them.
#include "modules/cmm_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../persistence/lists_fixture.h"
#include "modules/module_conditions.h"
#include "settings/services/setting_services.h"

namespace {

// These three control ids are the ones LinkTestItems recognises; a request for another control
// gets no item.
constexpr WORD kNameEdit = 2823;
constexpr WORD kFileEdit = 2825;
constexpr WORD kIcmChoice = 2256;

// The items the test links, by control; 0 links nothing.
struct Links {
  // Each member holds a setting id, in the order the braces in Link({...}) fill them: name edit,
  // file edit, mode choice.
  WORD name, file, choice;
};
Links gLinks = {};

// Picks the setting id that gLinks holds for the control and looks its item up in the context. An
// unknown control and a link of 0 both end in nullptr, so zeroing gLinks unlinks the items even
// while the variant is still registered.
OptionItem* LinkTestItems(PrinterContext* context, const ControlRecord* control) {
  WORD id = control->controlId == kNameEdit    ? gLinks.name
            : control->controlId == kFileEdit  ? gLinks.file
            : control->controlId == kIcmChoice ? gLinks.choice
                                               : 0;
  return id ? FindItemById(context, id) : nullptr;
}
constexpr LibraryVariant kLinkingVariant = {.linkedControlItem = LinkTestItems};

// The quality set's companion as the settings-file load gives it: these values of the four
// selecting settings.
INT_PTR gCompanionValues[4] = {};
// Stands in for the settings-file load. The values go in as gCompanionValues[0..3] in the order of
// ids: mode, text, line, image.
void LoadCompanion(HANDLE, const WCHAR*, DWORD mask, PrinterContext* context) {
  // Loads with another mask leave the context alone, so the values can come in through the
  // companion read and no other.
  if (mask != kListMaskQualityCompanion) return;
  const WORD ids[] = {kSetting_rdmColorMatchingMode, kSetting_wdmColorMatchingText,
                      kSetting_wdmColorMatchingLine, kSetting_wdmColorMatchingImage};
  for (int i = 0; i < 4; ++i) SetItemValue(context, ids[i], gCompanionValues[i]);
  // The copies value is a marker outside the four selecting settings. If the module kept the whole
  // companion instead of picking single values from it, the copies would end up as 1.
  SetItemValue(context, kSetting_dmCopies, 1);
}

// Fixture that gives each test a context with linked name, path and mode items, and helpers for
// the list's INI keys. Selection values are 200 plus the entry index, so 201 is entry 1.
class CmmModuleTest : public ListsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because GiveIcmDialogItsChoice reads context_->pages.
    ListsTest::SetUp();
    Link({kSetting_wdmUserSetName, kSetting_wdmColorProfilePath, kSetting_rdmColorMatchingMode});
    GiveIcmDialogItsChoice();
  }
  void TearDown() override {
    gLinks = {};
    // The context points at pages_, which belongs to this fixture, so the model's table goes back
    // before the base tear-down runs. The check on modelPages_ keeps a null table from being
    // stored when set-up stopped before the swap.
    if (context_ && modelPages_) context_->pages = modelPages_;
    ListsTest::TearDown();
  }
  // The sample model's data puts the ICM mode choice on the quality page only; the context
  // gets a page table whose ICM mode dialog holds it too, as the dialog's design has it.
  void GiveIcmDialogItsChoice() {
    modelPages_ = context_->pages;
    // The rows are copied, so changing a row's controls pointer below leaves the model's own table
    // as it was. The other rows still point at the model's control arrays.
    pageRows_.assign(modelPages_->rows, modelPages_->rows + modelPages_->count);
    for (PageRecord& page : pageRows_) {
      if (page.pageId != 4010) continue;
      icmControls_.assign(page.controls, page.controls + page.controlCount);
      ControlRecord choice = {};
      choice.key = 1014;
      choice.controlId = kIcmChoice;
      icmControls_.push_back(choice);
      // The pointer is taken after push_back, which may move the vector's storage. icmControls_
      // must not grow again while the context uses this page.
      page.controls = icmControls_.data();
      page.controlCount = static_cast<int16_t>(icmControls_.size());
    }
    pages_ = {modelPages_->count, pageRows_.data()};
    context_->pages = &pages_;
    // Without a choice control on the page a selection could not be read through its link, and
    // later failures would be hard to trace, so set-up checks it here.
    ASSERT_NE(FindIcmModeControl(context_), nullptr);
  }
  // The table to put back in TearDown; it stays null until GiveIcmDialogItsChoice has run.
  TableVector<PageRecord>* modelPages_ = nullptr;
  // pages_, pageRows_ and icmControls_ back one another by pointer: the table points at the rows,
  // and the ICM row at the controls. All three have to live as long as the context uses them.
  TableVector<PageRecord> pages_ = {};
  std::vector<PageRecord> pageRows_;
  std::vector<ControlRecord> icmControls_;
  void Link(Links links) {
    gLinks = links;
    RegisterLibraryVariant(&kLinkingVariant);
  }
  // Clears the ids and also registers no variant, so both ways to a linked item are closed.
  void Unlink() {
    gLinks = {};
    RegisterLibraryVariant(nullptr);
  }
  // Builds the digit by adding n to '0', so n must be 0 to 9. Section(3) is "ColorMatching3"
  // followed by the language section's name.
  std::u16string Section(int n) { return u"ColorMatching" + std::u16string(1, u'0' + n) + Language(); }
  void PutList(const std::u16string& key, const std::u16string& value) { PutIni(Language(), key, value); }
  std::u16string List(const std::u16string& key) { return Ini(Language(), key); }
  // Entries 0..count-1 named "Name<n>" with path "C:\p<n>.icm", and "CmmCount" = count.
  void PutEntries(int count) {
    // The single digit limits count to 9. Sections at count and above are not removed, so entries
    // of an earlier, longer list stay in the INI.
    for (int n = 0; n < count; ++n) {
      std::u16string digit(1, u'0' + n);
      PutIni(Section(n), u"rdmColorMatchingMode", u"Name" + digit);
      PutIni(Section(n), u"wdmColorProfilePath", u"C:\\p" + digit + u".icm");
    }
    PutList(u"CmmCount", std::u16string(1, u'0' + count));
  }
  // An entry's display name is stored under the key "rdmColorMatchingMode", although the edit that
  // supplies it is linked to wdmUserSetName.
  std::u16string EntryName(int n) { return Ini(Section(n), u"rdmColorMatchingMode"); }
  std::u16string EntryPath(int n) { return Ini(Section(n), u"wdmColorProfilePath"); }
  void Select(INT_PTR value) { Set(kSetting_rdmColorMatchingMode, value); }
};

TEST_F(CmmModuleTest, ListKeysHaveTheirDefaultsAndStayWithinTheSelectableEntries) {
  // With no keys in the INI the count is 0, the default 4 and the maximum 16.
  EXPECT_EQ(GetCmmCount(context_), 0);
  EXPECT_EQ(GetCmmDefault(context_), 4);
  EXPECT_EQ(GetCmmMax(context_), 16);
  struct Case {
    const char16_t* text;
    // A negative count or one that is no number reads as 0, and one too large for an int is held
    // at kCmmSelectableEntries. 20 is returned as it is, although it lies above the default
    // maximum of 16: the count is not limited by CmmMax.
    int count;
  } cases[] = {{u"3", 3}, {u"-5", 0}, {u"99999999999", kCmmSelectableEntries}, {u"20", 20}, {u"abc", 0}};
  for (const Case& c : cases) {
    PutList(u"CmmCount", c.text);
    // The failure message shows just the first character of the case's text.
    EXPECT_EQ(GetCmmCount(context_), c.count) << std::string(c.text, c.text + 1);
  }
  PutList(u"CmmMax", u"400");
  EXPECT_EQ(GetCmmMax(context_), kCmmSelectableEntries);
  ASSERT_EQ(SetCmmCount(context_, 7), 1);
  EXPECT_EQ(List(u"CmmCount"), u"7");
  WCHAR section[64];
  ASSERT_NE(CmmEntrySection(context_, section, 64, 3), nullptr);
  EXPECT_EQ(std::u16string(section), u"ColorMatching3" + Language());
  // Five characters cannot hold the section name, and the answer is null rather than a cut name,
  // which could address a wrong section.
  EXPECT_EQ(CmmEntrySection(context_, section, 5, 3), nullptr);
}

TEST_F(CmmModuleTest, AddSavesTheLinkedTextsAsANewEntryUntilTheListIsFull) {
  PutEntries(2);
  SetText(kSetting_wdmUserSetName, u"Vivid");
  SetText(kSetting_wdmColorProfilePath, u"C:\\vivid.icm");
  // The new entry takes the old count as its index: with two entries it is written to section 2,
  // and the count becomes 3.
  EXPECT_EQ(CmmModuleCommand(context_, 111, nullptr), 1);
  EXPECT_EQ(List(u"CmmCount"), u"3");
  EXPECT_EQ(EntryName(2), u"Vivid");
  EXPECT_EQ(EntryPath(2), u"C:\\vivid.icm");

  // At the maximum, and above it, nothing changes and the command is still answered.
  for (const char16_t* max : {u"3", u"2"}) {
    PutList(u"CmmMax", max);
    EXPECT_EQ(CmmModuleCommand(context_, 111, nullptr), 1);
    EXPECT_EQ(List(u"CmmCount"), u"3");
    EXPECT_EQ(EntryName(3), u"<missing>");
  }
  // Without links only the count changes.
  PutList(u"CmmMax", u"16");
  Unlink();
  // 123 adds as 111 does, here sent through every module. The count goes from 3 to 4, but section
  // 3 is not written because there are no linked texts to take.
  SendModuleCommand(context_, 123);
  EXPECT_EQ(List(u"CmmCount"), u"4");
  EXPECT_EQ(EntryName(3), u"<missing>");
}

TEST_F(CmmModuleTest, DeleteMovesTheLaterEntriesDownAndLeavesTheLastSection) {
  PutEntries(4);
  // 201 selects entry 1. Entries 2 and 3 are then copied to sections 1 and 2, each with its name
  // and path, and the count drops from 4 to 3.
  Select(201);
  SendModuleCommand(context_, 112);
  EXPECT_EQ(List(u"CmmCount"), u"3");
  EXPECT_EQ(EntryName(0), u"Name0");
  EXPECT_EQ(EntryName(1), u"Name2");
  EXPECT_EQ(EntryPath(1), u"C:\\p2.icm");
  EXPECT_EQ(EntryName(2), u"Name3");
  EXPECT_EQ(EntryName(3), u"Name3");  // the old last section stays
  // The edited selection is remembered (adjust mode 0: rdmColorMatchingMode).
  EXPECT_EQ(context_->workArea->colourMatchingFlags, 1);
  EXPECT_EQ(context_->workArea->colourMatchingValues[0], 201);
}

TEST_F(CmmModuleTest, DeleteWithoutAnEntryOfTheListChangesNothing) {
  struct Case {
    const char* name;
    INT_PTR selection;
  } cases[] = {{"no selection", 0},
               {"selection -1 as the settings API sends it", -1},
               {"past the list", 204},
               {"below the base", 199}};
  // With four entries the valid selections are 200 to 203. 204 gives index 4, equal to the count,
  // and 199 gives -1, so the cases sit right outside both ends.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is written anew for each case, so a wrong delete in one case does not carry over
    // into the next.
    PutEntries(4);
    Select(c.selection);
    EXPECT_EQ(CmmModuleCommand(context_, 112, nullptr), 1);
    EXPECT_EQ(List(u"CmmCount"), u"4");
    for (int n = 0; n < 4; ++n) EXPECT_EQ(EntryName(n), u"Name" + std::u16string(1, u'0' + n));
  }
  // DeleteCmmEntry returns the count that holds afterwards; an index outside the list gives the
  // unchanged 4.
  for (int n : {-1, 4, 100}) EXPECT_EQ(DeleteCmmEntry(context_, n), 4) << n;
  EXPECT_EQ(List(u"CmmCount"), u"4");
}

TEST_F(CmmModuleTest, DamagedCountsStayBounded) {
  PutEntries(2);
  PutList(u"CmmCount", u"-3");
  // The stored -3 reads as 0, so no index is valid. The refused delete returns 0 and does not
  // rewrite the key, which still holds the text "-3".
  EXPECT_EQ(DeleteCmmEntry(context_, 0), 0);
  EXPECT_EQ(List(u"CmmCount"), u"-3");
  // 200 is the value of entry 0, but with a count read as 0 even that lies past the list.
  EXPECT_EQ(CmmValueToEntryIndex(context_, 200), -1);
  // A huge count is taken as the selectable entries: the move ends there.
  PutList(u"CmmCount", u"2000000000");
  // Index 54 lies within the limited count, so the delete goes ahead and returns one less than the
  // limit. Entries 0 and 1 lie below the removed index and must keep their names.
  EXPECT_EQ(DeleteCmmEntry(context_, 54), kCmmSelectableEntries - 1);
  EXPECT_EQ(EntryName(0), u"Name0");
  EXPECT_EQ(EntryName(1), u"Name1");
}

TEST_F(CmmModuleTest, UpdateAndSaveCommandsWriteTheSelectedEntry) {
  PutEntries(3);
  SetText(kSetting_wdmUserSetName, u"Renamed");
  SetText(kSetting_wdmColorProfilePath, u"C:\\renamed.icm");
  // 202 selects entry 2, so the linked name and path replace that section's values.
  Select(202);
  SendModuleCommand(context_, 122);  // 113 through every module
  EXPECT_EQ(EntryName(2), u"Renamed");
  EXPECT_EQ(EntryPath(2), u"C:\\renamed.icm");
  SetText(kSetting_wdmUserSetName, u"Text");
  // 119 takes its entry from the text setting: 200 is entry 0. The mode setting still holds 202,
  // so a command that read the wrong setting would overwrite entry 2 instead.
  Set(kSetting_wdmColorMatchingText, 200);
  EXPECT_EQ(CmmModuleCommand(context_, 119, nullptr), 1);
  EXPECT_EQ(EntryName(0), u"Text");
  EXPECT_EQ(EntryName(1), u"Name1");
  // No entry selected: nothing is written.
  Set(kSetting_wdmColorMatchingLine, 3);
  SetText(kSetting_wdmUserSetName, u"Line");
  EXPECT_EQ(CmmModuleCommand(context_, 120, nullptr), 1);
  for (int n = 0; n < 3; ++n) EXPECT_NE(EntryName(n), u"Line");
}

TEST_F(CmmModuleTest, LoadCommandsReadThroughTheEditsKeysWhichNoItemOfThisModelHas) {
  PutEntries(2);
  Set(kSetting_rdmColorMatchingMode, 201);
  SetText(kSetting_wdmUserSetName, u"Kept");
  // Each load command is answered with 1 although it finds nothing to load, and the name item
  // keeps its text instead of being cleared.
  for (WORD command : {114, 115, 116, 117, 124}) {
    EXPECT_EQ(CmmModuleCommand(context_, command, nullptr), 1) << command;
    EXPECT_EQ(Text(kSetting_wdmUserSetName), u"Kept") << command;
  }
  // 110 and 125 lie just outside the commands used here, 111 to 124, and are answered with 0,
  // meaning not handled.
  EXPECT_EQ(CmmModuleCommand(context_, 110, nullptr), 0);
  EXPECT_EQ(CmmModuleCommand(context_, 125, nullptr), 0);
}

TEST_F(CmmModuleTest, EntriesLoadIntoTheLinkedItemsWithinTheirFields) {
  PutEntries(2);
  // This call fills the linked items directly and takes an entry index, not a selection value: 1
  // here corresponds to 201.
  LoadCmmEntryIntoControls(context_, 1);
  EXPECT_EQ(Text(kSetting_wdmUserSetName), u"Name1");
  EXPECT_EQ(Text(kSetting_wdmColorProfilePath), u"C:\\p1.icm");
  LoadCmmEntryIntoControls(context_, 5);  // past the list: entry 0
  EXPECT_EQ(Text(kSetting_wdmUserSetName), u"Name0");
  // A negative index means no entry and empties both texts, unlike an index past the list, which
  // falls back to entry 0.
  LoadCmmEntryIntoControls(context_, -1);
  EXPECT_EQ(Text(kSetting_wdmUserSetName), u"");
  EXPECT_EQ(Text(kSetting_wdmColorProfilePath), u"");

  // A 300-character path is cut to the item's field, and the item after it keeps its text.
  std::u16string longPath = u"C:\\" + std::u16string(297, u'a');
  PutIni(Section(1), u"wdmColorProfilePath", longPath);
  // This text is set before the load so that a write running past the path's field would show up
  // as damage to it.
  SetText(kSetting_wdmLogFileName, u"neighbour");
  LoadCmmEntryIntoControls(context_, 1);
  std::u16string loaded = Text(kSetting_wdmColorProfilePath);
  EXPECT_EQ(loaded.size(), 65u);  // the field's 65 bytes, without a terminator of its own
  EXPECT_EQ(loaded, longPath.substr(0, 65));
  EXPECT_EQ(Text(kSetting_wdmLogFileName), u"neighbour");
}

TEST_F(CmmModuleTest, CopyProfileKeysKeepsOrResetsTheTargetsCount) {
  std::u16string source = u"C:\\install\\source.ini";
  std::u16string target = u"C:\\install\\target.ini";
  ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\install"));
  // The lambda returns void, as ASSERT_TRUE needs; a failed assertion leaves just the lambda, not
  // the whole test.
  auto put = [&](const std::u16string& file, const char16_t* key, const char16_t* value) {
    ASSERT_TRUE(IniPutString(Language().c_str(), key, value, file.c_str()));
  };
  auto get = [&](const std::u16string& file, const char16_t* key) {
    WCHAR text[64];
    IniGetString(Language().c_str(), key, u"<missing>", text, 64, file.c_str());
    return std::u16string(text);
  };
  // The source holds no CmmCount. Where the target's count is replaced, it therefore takes the
  // source's CmmDefault, which is why the expected count is 3.
  put(source, u"CmmMax", u"10");
  put(source, u"CmmDefault", u"3");
  struct Case {
    const char* name;
    const char16_t* targetCount;  // null: the target has no count
    uint64_t keep;
    const char16_t* count;
  } cases[] = {
      {"keep an existing count", u"7", 1, u"7"},
      {"replace it", u"7", 0, u"3"},
      {"keep, but no count yet", nullptr, 1, u"3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The target is emptied for each case, so a count from the case before cannot pass for a kept
    // one.
    ASSERT_TRUE(test_machine::WriteDriveFile(target, ""));
    if (c.targetCount) put(target, u"CmmCount", c.targetCount);
    CopyProfileKeysEventParams params = {source.c_str(), target.c_str(), c.keep};
    EXPECT_EQ(CmmModuleEvent(context_, kModuleEventCopyProfileKeys, &params, nullptr), 1);
    EXPECT_EQ(get(target, u"CmmMax"), u"10");
    EXPECT_EQ(get(target, u"CmmDefault"), u"3");
    EXPECT_EQ(get(target, u"CmmCount"), c.count);
  }
  // A source without the keys gives zeros.
  std::u16string empty = u"C:\\install\\empty.ini";
  ASSERT_TRUE(test_machine::WriteDriveFile(empty, ""));
  // With keep at 0 the count follows the missing default, so the 3 the last case left in the
  // target becomes 0.
  CopyProfileKeysEventParams params = {empty.c_str(), target.c_str(), 0};
  EXPECT_EQ(CmmModuleEvent(context_, kModuleEventCopyProfileKeys, &params, nullptr), 1);
  EXPECT_EQ(get(target, u"CmmMax"), u"0");
  EXPECT_EQ(get(target, u"CmmCount"), u"0");

  // A context without a language section answers 0 and writes nothing.
  PrinterContext bare = {};
  ASSERT_TRUE(test_machine::WriteDriveFile(target, ""));
  // The source has its keys and keep is 0, so the missing language section is the one thing that
  // stops the copy.
  params = {source.c_str(), target.c_str(), 0};
  EXPECT_EQ(CmmModuleEvent(&bare, kModuleEventCopyProfileKeys, &params, nullptr), 0);
  EXPECT_EQ(test_machine::ReadDriveFile(target), "");
}

TEST_F(CmmModuleTest, EntryNamesDecorateTheirStrings) {
  PutEntries(3);
  struct Case {
    const char* name;
    UINT stringId;
    bool linked;
    uint64_t capacity;
    int answer;
    // String id 565 stands for entry 0 and each later id for the next entry, so 570 is index 5,
    // past the three entries. The capacity counts the terminator: 4 leaves room for "Nam".
    const char16_t* text;
  } cases[] = {
      {"entry 0", 565, true, 64, 1, u"Name0"},
      {"entry 2", 567, true, 64, 1, u"Name2"},
      {"past the list: entry 0", 570, true, 64, 1, u"Name0"},
      {"a short buffer is cut", 566, true, 4, 1, u"Nam"},
      {"no link: the text stays", 566, false, 64, 1, u"resource"},
      {"not an entry's string", 581, true, 64, 0, u"resource"},
      {"below the range", 564, true, 64, 0, u"resource"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Links are set again for each case, because the case before may have removed them.
    if (c.linked)
      Link({kSetting_wdmUserSetName, kSetting_wdmColorProfilePath, kSetting_rdmColorMatchingMode});
    else
      Unlink();
    WCHAR text[64] = u"resource";
    DecorateStringEventParams params = {c.stringId, text, c.capacity};
    // The answer tells whether the id belongs to the entries' strings, not whether the text was
    // changed: 566 without a link gives 1 and leaves the buffer as it was.
    EXPECT_EQ(CmmModuleEvent(context_, kModuleEventDecorateString, &params, nullptr), c.answer);
    EXPECT_EQ(std::u16string(text), c.text);
  }
}

TEST_F(CmmModuleTest, SelectionsOfRemovedEntriesTakeTheQualitySetsValues) {
  ObserveSettingsFileLoads(LoadCompanion);
  gCompanionValues[0] = 5;
  gCompanionValues[1] = 6;
  gCompanionValues[2] = 7;
  gCompanionValues[3] = 8;
  PutEntries(2);
  // The list has two entries, so 202 is index 2, the first value no longer listed.
  Set(kSetting_rdmColorMatchingMode, 202);  // at the count: removed
  Set(kSetting_wdmColorMatchingText, 201);  // still listed
  Set(kSetting_wdmColorMatchingLine, 230);  // far past the list
  Set(kSetting_wdmColorMatchingImage, 3);   // no entry at all

  // No user quality set in use: everything stays.
  Set(kSetting_rdmUseUserMacro, 0);
  // The broadcast comes first with user quality sets switched off, to show that the replacement
  // depends on a set being in use and not just on a removed entry.
  BroadcastModuleEvent(context_, kModuleEventListChanged, nullptr);
  EXPECT_EQ(Get(kSetting_rdmColorMatchingMode), 202);
  EXPECT_EQ(Get(kSetting_wdmColorMatchingLine), 230);

  Set(kSetting_rdmUseUserMacro, 1);
  SetMappedValue(context_, kSetting_rdmUserPrintMacro, 30120);  // quality set 0
  // Checked first because the replacement needs a valid set; without one the expectations below
  // would fail for an unrelated reason.
  ASSERT_EQ(GetUserMacroIndex(context_), 0);
  // LoadCompanion sets the copies to 1, so a 9 after the event shows that the settings were put
  // back.
  Set(kSetting_dmCopies, 9);
  EXPECT_EQ(CmmModuleEvent(context_, kModuleEventListChanged, nullptr, nullptr), 1);
  // Each removed selection takes the companion's value for the same setting: mode gets 5 and line
  // gets 7. 6 and 8 must not appear, since the text still selects entry 1 and the image value 3 is
  // no list entry.
  EXPECT_EQ(Get(kSetting_rdmColorMatchingMode), 5);
  EXPECT_EQ(Get(kSetting_wdmColorMatchingText), 201);
  EXPECT_EQ(Get(kSetting_wdmColorMatchingLine), 7);
  EXPECT_EQ(Get(kSetting_wdmColorMatchingImage), 3);
  // The rest of the settings are as they were before the companion was read.
  EXPECT_EQ(Get(kSetting_dmCopies), 9);
}

TEST_F(CmmModuleTest, DensityPicturesAndScrollBarsAreAnswered) {
  struct Case {
    const char* name;
    WORD control;
    WORD picture;
    WORD densitySetting;
    INT_PTR code;
    // Codes 0, 1 and 2 of the density setting that goes with the picture give 25, 13 and 0. The
    // answer field starts at 0xFFFF, which tells a real answer of 0 from one that was never
    // written.
    uint64_t answer;
  } cases[] = {
      {"image, code 0", 3039, 6990, kSetting_rdmTonerSaveDensityImage, 0, 25},
      {"text, code 1", 3039, 6982, kSetting_rdmTonerSaveDensityText, 1, 13},
      {"line, code 2", 3039, 7668, kSetting_rdmTonerSaveDensityLine, 2, 0},
      {"code 3 leaves the answer", 3039, 6990, kSetting_rdmTonerSaveDensityImage, 3, 0xFFFF},
      {"another picture", 3039, 6991, kSetting_rdmTonerSaveDensityImage, 0, 0xFFFF},
      {"another control", 3032, 6990, kSetting_rdmTonerSaveDensityImage, 0, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMappedValue(context_, c.densitySetting, c.code);
    // Confirms that the setting took the code, including 3, so an untouched answer comes from the
    // module and not from a value that was refused.
    ASSERT_EQ(GetMappedValue(context_, c.densitySetting), c.code);
    ControlRecord control = {};
    control.controlId = c.control;
    PictureIdEventParams params = {&control, c.picture, 0xFFFF};
    // The event returns 1 even when control or picture do not match; params.answer alone shows
    // whether something was found.
    EXPECT_EQ(CmmModuleEvent(context_, kModuleEventPictureId, &params, nullptr), 1);
    EXPECT_EQ(params.answer, c.answer);
  }
  for (WORD id : {3032, 3035, 3038, 3039}) {
    ControlRecord control = {};
    control.controlId = id;
    // The answer starts at 0. The three scroll bars set it to 1, while 3039 leaves it, although
    // the event returns 1 for all four ids.
    ControlAnswerEventParams params = {&control, 0};
    EXPECT_EQ(CmmModuleEvent(context_, kModuleEventControlMessage, &params, nullptr), 1) << id;
    EXPECT_EQ(params.answer, id == 3039 ? 0u : 1u) << id;
  }
  // A picture event without parameters is still answered with 1 and must not read through the null
  // pointer.
  EXPECT_EQ(CmmModuleEvent(context_, kModuleEventPictureId, nullptr, nullptr), 1);
  EXPECT_EQ(CmmModuleEvent(context_, kModuleEventSettingsReplaced, nullptr, nullptr), 0);
}

TEST_F(CmmModuleTest, ConditionItemsThroughTheModuleConditions) {
  // Six entries make the selections up to 205 valid. CmmDefault is not set and so is 4, the limit
  // that 1334 compares the selected index with: 203 is index 3 and gives 1, 204 is index 4 and
  // gives 0.
  PutEntries(6);
  struct Case {
    const char* name;
    bool linked;
    INT_PTR selection;
    // 1335 compares the count of 6 with this maximum: 16 leaves room and gives 0, while 6 is
    // reached and gives 1.
    const char16_t* max;
    WORD condition;
    int value;
  } cases[] = {
      {"no selection is below the default", true, 0, u"16", 1334, 1},
      {"no link is no selection", false, 205, u"16", 1334, 1},
      {"entry 3 is below the default", true, 203, u"16", 1334, 1},
      {"entry 4 is not", true, 204, u"16", 1334, 0},
      {"room in the list", true, 0, u"16", 1335, 0},
      {"the list is full", true, 0, u"6", 1335, 1},
      {"the file edit is there", true, 0, u"16", 1336, 1},
      {"unanswered item", true, 0, u"16", 1337, 0},
      {"last item of the range", true, 0, u"6", 1349, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.linked)
      Link({kSetting_wdmUserSetName, kSetting_wdmColorProfilePath, kSetting_rdmColorMatchingMode});
    else
      Unlink();
    Select(c.selection);
    PutList(u"CmmMax", c.max);
    // The same value is expected through the general dispatcher and from the module directly,
    // which shows that the dispatcher passes these items on to it.
    EXPECT_EQ(EvalModuleCondition(context_, c.condition), c.value);
    EXPECT_EQ(EvalCmmCondition(context_, c.condition), c.value);
  }
  // 1333 and 1350 are the neighbours of the range 1334 to 1349 and give 0.
  EXPECT_EQ(EvalModuleCondition(context_, 1333), 0);
  EXPECT_EQ(EvalModuleCondition(context_, 1350), 0);
}

}  // namespace
