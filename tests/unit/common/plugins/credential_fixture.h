// A context over the sample model with the job-credential fake installed as "QEVJC64.DLL" in
// the driver directory, scripted and read back through its machine settings.
#pragma once
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../settings/sample_context.h"
#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

// A test scripts the fake through machine settings under the "fake.jc." prefix, runs a binding
// operation, then reads the fake's log and counters back the same way.
class CredentialTest : public SampleSettingsTest {
 protected:
  // The sample context comes first, and the fake is put in place only after it, so each test
  // starts with the DLL on disk but not yet loaded by a credential operation of its own.
  void SetUp() override {
    SampleSettingsTest::SetUp();
    ASSERT_NE(OpenSample(), nullptr);
    InstallFake();
  }
  // Another host path puts a different library under the same DLL name, which is how a test offers
  // one that lacks the expected exports.
  static void InstallFake(const char* hostPath = FAKE_JOB_CREDENTIALS_PATH) {
    ASSERT_TRUE(winsub::host::InstallFile(hostPath, test_machine::kDriverDir + u"QEVJC64.DLL"));
  }
  void RemoveFake() { std::remove(HostPath(test_machine::kDriverDir + u"QEVJC64.DLL").c_str()); }
  static void Script(const std::string& name, const std::string& value) {
    ASSERT_TRUE(winsub::host::SetSetting("fake.jc." + name, value));
  }
  // Hold(2, "abc") sets "fake.jc.value.2", the value the fake then holds for id 2.
  static void Hold(int id, const std::string& value) { Script("value." + std::to_string(id), value); }
  static long long Counter(const std::string& name) {
    // A counter that was never set reads as 0, the same as one that counted nothing.
    return winsub::machine::GetSettingInt("fake.jc." + name, 0);
  }
  // The fake's call log, one call a line; ClearLog starts it again.
  static std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::istringstream in(winsub::machine::GetSetting("fake.jc.log", ""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The match is on the start of the line alone, so "set" finds every write, while "set 1" would
  // also find "set 10" and "set 256" would not.
  static std::vector<std::string> LogOf(const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : Log())
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  static void ClearLog() { Script("log", ""); }
  std::string Text(WORD settingId) {
    WCHAR text[512] = {};
    GetItemTextById(context_, settingId, text, 512);
    return winsub::Utf16ToUtf8(text);
  }
  void SetText(WORD settingId, const char16_t* text) {
    // A null answer means the text was not stored, and the test stops there instead of comparing
    // against a stale item.
    ASSERT_NE(SetItemText(context_, FindItemById(context_, settingId), text), nullptr);
  }
  std::vector<BYTE> Snapshot() const {
    // This is a copy of the whole image, so later changes to the context do not reach it.
    return std::vector<BYTE>(context_->settingsImage, context_->settingsImage + kSettingsImageBytes);
  }
  // The settings whose field holds a byte that differs between two images.
  std::vector<WORD> ChangedSettings(const std::vector<BYTE>& before, const std::vector<WORD>& candidates) {
    std::vector<WORD> changed;
    for (WORD id : candidates) {
      OptionItem* item = FindItemById(context_, id);
      BYTE* at = ItemValueAddress(context_, item);
      // An item without a value address has no field in the image to compare.
      if (!at) continue;
      // The snapshot has the same layout as the live image, so one offset serves both.
      size_t offset = static_cast<size_t>(at - context_->settingsImage);
      for (DWORD i = 0; i < DescriptorSize(item->descriptor); ++i)
        if (before[offset + i] != context_->settingsImage[offset + i]) {
          // The first differing byte settles it: a setting is listed once, in the order of the
          // candidates.
          changed.push_back(id);
          break;
        }
    }
    return changed;
  }
  // Bytes that differ outside the fields of the given settings.
  size_t DifferencesOutside(const std::vector<BYTE>& before, const std::vector<WORD>& allowed) {
    // Marks the bytes of the allowed fields first and compares afterwards. With an empty list
    // nothing is marked, and the result counts every changed byte of the image.
    std::vector<bool> inside(kSettingsImageBytes, false);
    for (WORD id : allowed) {
      OptionItem* item = FindItemById(context_, id);
      BYTE* at = ItemValueAddress(context_, item);
      if (!at) continue;
      size_t offset = static_cast<size_t>(at - context_->settingsImage);
      for (DWORD i = 0; i < DescriptorSize(item->descriptor); ++i) inside[offset + i] = true;
    }
    size_t differences = 0;
    for (size_t i = 0; i < kSettingsImageBytes; ++i)
      if (!inside[i] && before[i] != context_->settingsImage[i]) ++differences;
    return differences;
  }
  // The reference points into the live context, so it must not be used once that context is
  // destroyed.
  JobCredentialBinding& Binding() { return context_->workArea->jobCredential; }
};
