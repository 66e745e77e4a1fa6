// The fuller model's UI resource module holds a dialog template for every page of the page
// table, and every control row of a page finds its id there in a window class that its kind's
// handlers can drive (the messages they send belong to that class).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>

#include "machine_fixture.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "winsub/host/user_host.h"
#include "winsub/modules.h"
#include "winsub/resources.h"
#include "winsub/wtext.h"

namespace {
// Template buttons (1 OK, 2 Cancel, 8 Close, 9 Help) are push buttons whatever their kind.
// The file dialogs' parts, whose copies of the dialog's own items (name edit, folder and type
// lists) the template hides: the dialog shows them in its own controls.
bool IsFileDialogPart(WORD pageId) {
  return pageId == 4001 || pageId == 4002 || pageId == 4003 || pageId == 4007 || pageId == 4008 ||
         pageId == 4009 || pageId == 4015;
}

// The roll copies of the custom-size orientation pictures and the authentication page's border:
// no sample describes them, so the template keeps them hidden on a rectangle of their own.
bool IsHiddenCopy(WORD pageId, WORD controlId) {
  return (pageId == 1017 && controlId >= 2368 && controlId <= 2371) ||
         (pageId == 1041 && controlId >= 2657 && controlId <= 2660) || (pageId == 4022 && controlId == 2887);
}

bool ClassFits(const ControlRecord& c, const winsub::user::DialogControl& t, WORD pageId) {
  if (c.controlId == 1 || c.controlId == 2 || c.controlId == 8 || c.controlId == 9)
    return winsub::EqualNoCase(t.className, u"Button") && (t.style & 0xF) <= 1;
  // The printer options page's tray list: its hook drives an owner-drawn, single-selection
  // report list view (LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED).
  if (c.controlId == 2287)
    return winsub::EqualNoCase(t.className, u"SysListView32") && (t.style & 0x405) == 0x405;
  struct Row {
    WORD kind;
    const char16_t* className;
    DWORD mask, type;
  };
  // By kind: the class, and the style bits its handlers rely on.
  const Row rows[] = {
      {kControlStaticText, u"Static", 0x1F, 0x0},
      {kControlGroupFrame, u"Static", 0x1F, 0x0},
      {kControlLayeredPicture, u"Static", 0x100, 0x100},
      {kControlPictureButton, u"Button", 0xF, 0xB},
      {kControlCheckBox, u"Button", 0xF, 0x3},
      {kControlRadioButton, u"Button", 0xF, 0x9},
      {kControlListBox, u"ListBox", 0x11, 0x01},
      {kControlOwnerDrawnList, u"ListBox", 0x11, 0x11},
      {kControlHiddenFunctionList, u"ListBox", 0x11, 0x11},
      {kControlIconList, u"ListBox", 0x251, 0x251},
      {kControlComboBox, u"ComboBox", 0x13, 0x03},
      {kControlPictureCombo, u"ComboBox", 0x213, 0x213},
      {kControlTextEdit, u"Edit", 0x20, 0x0},
      {kControlNumericEdit, u"Edit", 0x20, 0x0},
      {kControlSpin, u"ScrollBar", 0x1, 0x1},
      {kControlUnitSpin, u"ScrollBar", 0x1, 0x1},
      {kControlMirroredSlider, u"ScrollBar", 0x1, 0x0},
      {kControlSlider, u"ScrollBar", 0x1, 0x0},
      {kControlTree, u"SysTreeView32", 0x0, 0x0},
  };
  for (const Row& r : rows) {
    if (r.kind == c.kind)
      return winsub::EqualNoCase(t.className, r.className) && (t.style & r.mask) == r.type &&
             (t.style & 0x40000000) &&
             ((t.style & 0x10000000) || IsFileDialogPart(pageId) || IsHiddenCopy(pageId, c.controlId));
  }
  return false;
}

class PageTemplatesTest : public MachineTest {};

TEST_F(PageTemplatesTest, EveryControlRowHasItsIdInAClassItsKindDrives) {
  std::filesystem::copy_file(FULL_MODEL_RESOURCE_MODULE_PATH, HostPath(u"C:\\Windows\\KOLTFLUS.DLL"));
  HMODULE module = LoadLibraryExW(u"C:\\Windows\\KOLTFLUS.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  const TableVector<PageRecord>* pages = GetPageTable();
  int checked = 0;
  for (WORD p = 0; p < pages->count; ++p) {
    const PageRecord& page = pages->rows[p];
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(page.pageId), RT_DIALOG);
    ASSERT_NE(found, nullptr) << page.name;
    winsub::user::DialogTemplate t;
    ASSERT_TRUE(winsub::user::ReadDialogTemplate(LockResource(LoadResource(module, found)),
                                                 SizeofResource(module, found), &t))
        << page.name;
    for (int i = 0; i < page.controlCount; ++i) {
      const ControlRecord& c = page.controls[i];
      const winsub::user::DialogControl* item = nullptr;
      for (const winsub::user::DialogControl& d : t.controls)
        if (d.id == c.controlId) item = &d;
      ASSERT_NE(item, nullptr) << page.name << " lacks " << c.controlId;
      EXPECT_TRUE(ClassFits(c, *item, page.pageId))
          << page.name << " " << c.controlId << " kind " << c.kind << " "
          << winsub::Utf16ToUtf8(item->className) << " 0x" << std::hex << item->style;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 1450);
  FreeLibrary(module);
}

// The name a string made of its identifier reads ("IDB_E_LAY_2A_P": "E lay 2a p").
std::u16string DerivedName(const char* identifier) {
  std::string name = identifier + 4;
  std::u16string derived;
  for (size_t i = 0; i < name.size(); ++i)
    derived += name[i] == '_' ? u' ' : static_cast<char16_t>(i == 0 ? name[i] : std::tolower(name[i]));
  return derived;
}

// The Edit page's N-up and two-sided lists show each entry as its picture, or as its text where
// another picture owns the entry's id: the module holds one or the other, and the text is
// written for a person, not made of the identifier.
TEST_F(PageTemplatesTest, TheEditPagesPictureListsShowAPictureOrATextForEveryEntry) {
  std::filesystem::copy_file(FULL_MODEL_RESOURCE_MODULE_PATH, HostPath(u"C:\\Windows\\KOLTFLUS.DLL"));
  HMODULE module = LoadLibraryExW(u"C:\\Windows\\KOLTFLUS.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  int pictures = 0;
  for (const char* list : {"RPD_IDC_EDIT_CHOICE_NUP_TYPE", "RPD_IDC_EDIT_CHOICE_NUP_TYPE_LAND",
                           "RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND"}) {
    const RpdNameRow* owner = FindRpdName(list);
    ASSERT_NE(owner, nullptr) << list;
    int entries = 0;
    for (int part : {1, 2}) {
      const TableVector<ValueSymbol>* symbols = GetValueSymbolTable(part);
      for (size_t i = 0; i < symbols->count; ++i) {
        const ValueSymbol& symbol = symbols->rows[i];
        if (symbol.ownerKey != owner->key || symbol.valueFlag != 1) continue;
        ++entries;
        if (FindResourceW(module, MAKEINTRESOURCEW(symbol.optionCode), RT_BITMAP)) {
          ++pictures;
          continue;
        }
        WCHAR text[128] = {};
        EXPECT_GT(LoadStringW(module, symbol.optionCode, text, 128), 0) << list << " " << symbol.name;
        EXPECT_NE(std::u16string(text), DerivedName(symbol.name)) << list << " " << symbol.name;
      }
    }
    EXPECT_GT(entries, 0) << list;
  }
  EXPECT_GT(pictures, 0);
  FreeLibrary(module);
}

// A stamp dialog opened to edit a stamp is titled for editing that kind, not as a file dialog.
TEST_F(PageTemplatesTest, TheStampDialogsEditCaptionsNameWhatIsEdited) {
  std::filesystem::copy_file(FULL_MODEL_RESOURCE_MODULE_PATH, HostPath(u"C:\\Windows\\KOLTFLUS.DLL"));
  HMODULE module = LoadLibraryExW(u"C:\\Windows\\KOLTFLUS.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  const std::pair<UINT, const char16_t*> captions[] = {{kString_StampTextEditCaption, u"Edit Text Stamp"},
                                                       {kString_StampImageEditCaption, u"Edit Image Stamp"},
                                                       {kString_OverlayEditCaption, u"Edit Overlay"}};
  for (const auto& [id, caption] : captions) {
    WCHAR text[128] = {};
    LoadStringW(module, id, text, 128);
    EXPECT_EQ(std::u16string(text), caption) << id;
  }
  FreeLibrary(module);
}
}  // namespace
