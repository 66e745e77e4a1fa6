// The device configuration's tests: the store's sample printer as a bidirectional queue, the
// fake "qv4zoh44.dll" in the driver directory scripted with the sample device, the sample
// driver-directory INI, and the fake's counters and call log.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../persistence/store_fixture.h"
#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "kolt/api_state.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"

class BidiTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer_, 2));
    ASSERT_NE(info, nullptr);
    info->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
    ASSERT_TRUE(SetPrinterW(printer_, 2, reinterpret_cast<LPBYTE>(info), 0));
    FreeMem(info);
    InstallFake();
    WriteFileBytes(test_machine::kDriverDir + u"QV48L855.ini", SourceText("samples/QV48L855.ini"));
    ScriptFile("samples/bidi-device.txt");
    // The data folder holds the device-result INI.
    PrinterContext* first = Fresh();
    ASSERT_NE(first, nullptr);
    std::u16string ini = ResultIni(first);
    ASSERT_FALSE(ini.empty());
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    Destroy(first);
  }
  void TearDown() override {
    StoreTest::TearDown();
    // The settings API frees its state blocks itself; the tests stand in for it.
    for (void* block : apiStates_) FreeMem(block);
    apiStates_.clear();
  }

  static std::string SourceText(const std::string& relative) {
    std::ifstream in(SourcePath(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void InstallFake(const char* hostPath = FAKE_BIDI_DEVICE_PATH) {
    ASSERT_TRUE(winsub::host::InstallFile(hostPath, test_machine::kDriverDir + u"qv4zoh44.dll"));
  }
  void RemoveFake() { std::remove(HostPath(test_machine::kDriverDir + u"qv4zoh44.dll").c_str()); }
  // Each "name=value" line of a script file, as kolthost machine set --file reads it.
  static void ScriptFile(const std::string& relative) {
    std::istringstream in(SourceText(relative));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t equals = line.find('=');
      if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
      ASSERT_TRUE(winsub::host::SetSetting(line.substr(0, equals), line.substr(equals + 1)));
    }
  }
  static void Script(const std::string& name, const std::string& value) {
    ASSERT_TRUE(winsub::host::SetSetting("fake.bidi." + name, value));
  }
  static long long Counter(const std::string& name) {
    return winsub::machine::GetSettingInt("fake.bidi." + name, 0);
  }
  // The fake's call log, one call a line.
  static std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::istringstream in(winsub::machine::GetSetting("fake.bidi.log", ""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static bool Logged(const std::string& line) {
    for (const std::string& entry : Log())
      if (entry == line) return true;
    return false;
  }
  static void ClearLog() { Script("log", ""); }
  // Every load of the fake was matched by a free, every open by a close.
  static void ExpectBalanced() {
    EXPECT_EQ(Counter("attached"), Counter("detached"));
    EXPECT_EQ(Counter("opened"), Counter("closed"));
  }

  // The per-user INI's switch of the context's language section.
  void SetSwitch(PrinterContext* context, const char16_t* name, const char16_t* value) {
    std::u16string path = UserIniPath(context);
    ASSERT_TRUE(IniPutString(CopyLanguageCode(context), name, value, path.c_str()));
  }
  // The settings API's state block, as the API gives one to a context; freed at the end.
  ApiStateBlock* GiveApiState(PrinterContext* context, DWORD status) {
    auto* block = static_cast<ApiStateBlock*>(AllocMem(sizeof(ApiStateBlock)));
    block->lastDeviceQueryStatus = status;
    context->workArea->apiState = block;
    apiStates_.push_back(block);
    return block;
  }
  std::vector<void*> apiStates_;

  // The device-result INI of the data folder and a key of the printer's section in it.
  std::u16string ResultIni(PrinterContext* context) {
    WCHAR path[MAX_PATH] = {};
    PathInDataFolder(path, MAX_PATH, u"QV71N857.ini", context);
    return path;
  }
  std::u16string Result(PrinterContext* context, const std::u16string& key) {
    WCHAR buffer[300];
    std::u16string path = ResultIni(context);
    IniGetString(PrinterNameWithServer(context), key.c_str(), u"<missing>", buffer, 300, path.c_str());
    return buffer;
  }
  void PutResult(PrinterContext* context, const std::u16string& key, const std::u16string& value) {
    std::u16string path = ResultIni(context);
    ASSERT_TRUE(IniPutString(PrinterNameWithServer(context), key.c_str(), value.c_str(), path.c_str()));
  }
};
