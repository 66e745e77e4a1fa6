// An interface context of the sample printer with the job-credential fake installed as
// "QEVJC64.DLL" in the driver directory, scripted and read back through its machine settings.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "test_machine.h"
#include "ui_context_fixture.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

class CredentialContextTest : public UiContextTest {
 protected:
  void PrepareMachine() override { InstallFake(); }
  static void InstallFake(const char* hostPath = FAKE_JOB_CREDENTIALS_PATH) {
    ASSERT_TRUE(winsub::host::InstallFile(hostPath, test_machine::kDriverDir + u"QEVJC64.DLL"));
  }
  void RemoveFake() { std::remove(HostPath(test_machine::kDriverDir + u"QEVJC64.DLL").c_str()); }
  static void Script(const std::string& name, const std::string& value) {
    ASSERT_TRUE(winsub::host::SetSetting("fake.jc." + name, value));
  }
  static void Hold(int id, const std::string& value) { Script("value." + std::to_string(id), value); }
  static std::string Held(int id) {
    return winsub::machine::GetSetting("fake.jc.value." + std::to_string(id), "-");
  }
  // The fake's call log, one call a line.
  static std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::istringstream in(winsub::machine::GetSetting("fake.jc.log", ""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The log without the interface's grant and return, which every load and unload adds.
  static std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    for (const std::string& line : Log())
      if (line.rfind("interface", 0) != 0 && line.rfind("dispose", 0) != 0) lines.push_back(line);
    return lines;
  }
  static void ClearLog() { Script("log", ""); }
  std::string Text(WORD settingId) {
    WCHAR text[512] = {};
    GetItemTextById(context_, settingId, text, 512);
    return winsub::Utf16ToUtf8(text);
  }
  void SetText(WORD settingId, const std::string& text) {
    std::u16string wide = winsub::Utf8ToUtf16(text);
    ASSERT_NE(SetItemText(context_, FindItemById(context_, settingId), wide.c_str()), nullptr) << settingId;
  }
  JobCredentialBinding& Binding() { return context_->workArea->jobCredential; }
};
