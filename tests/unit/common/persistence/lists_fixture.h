// The per-user lists' tests: a context of the sample model, its per-user INI on the machine's
// disk, the recorded settings-file loads, and a recording feature-module row.
#pragma once
#include <string>
#include <vector>

#include "../settings/sample_context.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "list_loads.h"
#include "modules/module_table.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"

// A derived SetUp must call this one before it touches the INI, and the hook installed here must
// be taken out again before the context goes.
class ListsTest : public SampleSettingsTest {
 protected:
  void SetUp() override {
    SampleSettingsTest::SetUp();
    ASSERT_NE(OpenSample(), nullptr);
    std::u16string ini = UserIniPath(context_);
    ASSERT_FALSE(ini.empty());
    // The folder, which is the path up to its last backslash, has to exist before a test can write
    // the INI.
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    StartListLoads();
    // events_ and answer12_ are static and outlive a test, so what an earlier one left is dropped
    // here.
    events_.clear();
    answer12_ = -1;
    int32_t count = 0;
    FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
    ASSERT_GT(count, 0);
    savedHook_ = rows[0].eventHook;
    // One row is enough to see the events. The hook goes in last, so events from opening the
    // sample are not recorded.
    rows[0].eventHook = RecordEvent;
  }
  void TearDown() override {
    StopListLoads();
    RegisterLibraryVariant(nullptr);
    // context_ is null if SetUp stopped early; otherwise the hook goes back before the base class
    // tears down.
    if (context_) GetModuleInstanceRows(context_, nullptr)[0].eventHook = savedHook_;
    SampleSettingsTest::TearDown();
  }

  std::u16string IniPath() { return UserIniPath(context_); }
  std::u16string UserSection() { return GetUserIniSection(context_); }
  // Takes the language suffix from the key made for stamp 0 by cutting off its first six
  // characters.
  std::u16string Language() {
    WCHAR key[64];
    StampKeyName(key, 64, 0, context_);
    return std::u16string(key).substr(6);  // after "Stamp0"
  }
  // "<missing>" tells an absent key from one whose value is empty.
  std::u16string Ini(const std::u16string& section, const std::u16string& key) {
    WCHAR text[260];
    IniGetString(section.c_str(), key.c_str(), u"<missing>", text, 260, IniPath().c_str());
    return text;
  }
  void PutIni(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
    ASSERT_TRUE(IniPutString(section.c_str(), key.c_str(), value.c_str(), IniPath().c_str()));
  }
  INT_PTR Get(WORD id) { return GetItemValue(context_, id); }
  void Set(WORD id, INT_PTR value) { SetItemValue(context_, id, value); }
  std::u16string Text(WORD id) {
    WCHAR text[260] = {};
    GetItemTextById(context_, id, text, 260);
    return text;
  }
  void SetText(WORD id, const std::u16string& text) {
    SetItemText(context_, FindItemById(context_, id), text.c_str());
  }
  // The index is not checked, so it must lie within the slots; null means that no snapshot was
  // taken.
  const BYTE* Snapshot(int index) { return context_->workArea->presetSnapshots.buffers[index]; }

  // Events the modules saw, in order; an event 12 is answered with answer12 when it is set.
  static int RecordEvent(PrinterContext*, DWORD event, void* params, void*) {
    events_.push_back(event);
    // A negative answer12_ means that nobody answers, so 0 can be given as a real answer. The
    // return value 1 marks the event as answered.
    if (event == kModuleEventEnsureWorkItems && answer12_ >= 0) {
      static_cast<EnsureWorkItemsEventParams*>(params)->value = static_cast<uint64_t>(answer12_);
      return 1;
    }
    return 0;
  }
  // Static because the hook is a plain function that gets no pointer to the fixture.
  static inline std::vector<DWORD> events_;
  static inline long long answer12_ = -1;
  ModuleEventHook savedHook_ = nullptr;
};
