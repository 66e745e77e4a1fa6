// The per-user list files as the interface uses them: a context of the sample printer, its
// per-user INI and data folder on the machine's disk, a resource module with the lists'
// message, and every settings-file load recorded.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui_context_fixture.h"
#include "winsub/host/user_host.h"
#include "winsub/resource_builder.h"

// A path on the test machine's own drive: SetUp writes the built module there and loads it back
// from the same path.
inline constexpr char16_t kListModulePath[] = u"C:\\lists\\LISTRES.DLL";
inline constexpr char16_t kUnreadableText[] = u"The preset file cannot be used";

// SetUp builds on the base context: it creates the INI and data folders, swaps in a module holding
// the list message, and only then starts recording loads. Tests change settings through the id
// helpers, run the call under test, then compare the INI text, the settings and the recorded
// loads. A derived fixture has to run this SetUp before it uses any helper.
class ListFilesTest : public UiContextTest {
 public:
  struct Load {
    std::u16string path;
    DWORD mask;
    std::u16string section;  // the context's printer name during the load
  };
  // Static because Record is a plain callback with no fixture pointer. It therefore outlives each
  // test, so SetUp empties it, and a test clears it again just before the call whose loads it
  // counts.
  static inline std::vector<Load> loads_;

 protected:
  void PrepareMachine() override { winsub::user::ResetScript(); }
  void SetUp() override {
    // Stops here when the base setup fails fatally, since the following lines already use the
    // context.
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    std::u16string ini = IniPath();
    ASSERT_FALSE(ini.empty());
    // Cuts the path at its last backslash, so C:\a\b.ini gives C:\a.
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    ASSERT_TRUE(test_machine::MakeDriveDirectory(DataFolder()));
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddString(builder, kMessage_HeaderMismatch, kUnreadableText);
    ASSERT_TRUE(test_machine::WriteDriveFile(kListModulePath, winsub::host::BuildResourceModule(builder)));
    // Releases the module the context already holds before its handle is overwritten.
    if (context_->resourceModule) FreeLibrary(context_->resourceModule);
    context_->resourceModule = LoadLibraryW(kListModulePath);
    loads_.clear();
    ObserveSettingsFileLoads(&Record);
  }
  void TearDown() override {
    // Recording ends before the context is destroyed, so teardown adds nothing to the list.
    ObserveSettingsFileLoads(nullptr);
    DestroyContext();
    winsub::user::ResetScript();
    UiContextTest::TearDown();
  }

  static void Record(HANDLE, const WCHAR* path, DWORD mask, PrinterContext* context) {
    // Path and printer name are copied during the load, because the name can differ afterwards: a
    // custom size load is recorded under its section, while the context again reads Sample once it
    // returns.
    loads_.push_back({path ? path : u"<null>", mask, context->workArea->printerName});
  }

  std::u16string IniPath() { return UserIniPath(context_); }
  std::u16string UserSection() { return GetUserIniSection(context_); }
  std::u16string Printer() { return PrinterNameWithServer(context_); }
  std::u16string Language() {
    WCHAR code[kLanguageCodeChars];
    ListLanguageCode(context_, code, kLanguageCodeChars);
    return code;
  }
  std::u16string DataFolder() {
    WCHAR folder[MAX_PATH] = {};
    GetDataFolderOrSystemDir(folder, MAX_PATH, context_);
    return folder;
  }
  std::u16string DataFile(const std::u16string& name) { return DataFolder() + u"\\" + name; }
  std::u16string DriverIni() { return DriverIniPath(context_); }

  std::u16string Read(const std::u16string& file, const std::u16string& section, const std::u16string& key) {
    WCHAR text[2048];
    // The default text tells an absent key from one stored empty.
    IniGetString(section.c_str(), key.c_str(), u"<missing>", text, 2048, file.c_str());
    return text;
  }
  void Write(const std::u16string& file, const std::u16string& section, const std::u16string& key,
             const std::u16string& value) {
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(IniPutString(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
  }
  std::u16string Ini(const std::u16string& key) { return Read(IniPath(), UserSection(), key); }
  void PutIni(const std::u16string& key, const std::u16string& value) {
    Write(IniPath(), UserSection(), key, value);
  }

  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  std::u16string Text(WORD id) {
    WCHAR text[600] = {};
    GetItemTextById(context_, id, text, 600);
    return text;
  }
  void SetText(WORD id, const std::u16string& text) {
    SetItemText(context_, FindItemById(context_, id), text.c_str());
  }
  // Points into the context's work area without a copy, so it must not be used after
  // DestroyContext.
  const BYTE* Snapshot(int index) { return context_->workArea->presetSnapshots.buffers[index]; }
  std::vector<winsub::user::BoxRecord> Boxes() { return winsub::user::BoxLog(); }
};
