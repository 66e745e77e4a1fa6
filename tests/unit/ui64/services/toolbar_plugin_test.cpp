// The toolbar plug-in of the device sheets and its capability flag: nothing while build-feature
// bit 8 is off; with it on (through the test seam), the page added to the sheet, every failure
// unloading the plug-in at once.
#include "ui64/session/toolbar_plugin.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "plugins/plugin_registry.h"
#include "settings/item_store.h"
#include "ui64/entry/property_sheets.h"
#include "ui64/session/interface_session.h"
#include "ui_context_fixture.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/prsht.h"
#include "winsub/registry.h"

namespace toolbar_plugin_test {

namespace {

using Lines = std::vector<std::string>;
constexpr char16_t kPluginPath[] = u"C:\\Quarn\\QUARNUI.DLL";

struct SheetCall {
  UINT function;
  LPARAM page;
};
// Shared by the callback and the tests, since the callback is a plain function with no fixture to
// reach. Calls pile up until cleared, so a test that runs the sheet twice has to clear the list
// between runs.
std::vector<SheetCall> gSheetCalls;
// What the callback returns for every call, whatever the function: 1 accepts an offered page, 0
// refuses it.
LONG_PTR gSheetAnswer = 1;

// Takes the place of the system's property sheet callback. It records the call before answering,
// so a refused page is still listed.
LONG_PTR CALLBACK RecordSheetCall(HANDLE, UINT function, LPARAM lParam1, LPARAM) {
  gSheetCalls.push_back({function, lParam1});
  return gSheetAnswer;
}

// Build-feature bit 8 on for the length of a scope.
class ToolbarBitOn {
 public:
  // The override replaces the whole bitmap, so the bits in force are gathered first and bit 8 is
  // added to them. With bits 0 and 3 on, 0x9 becomes 0x109.
  ToolbarBitOn() {
    DWORD bitmap = 0;
    for (DWORD bit = 0; bit < 32; ++bit)
      if (TestFeatureBit(bit)) bitmap |= 1u << bit;
    bitmap |= 1u << kToolbarFeatureBit;
    OverrideFeatureBitmap(&bitmap);
  }
  // A null bitmap ends the override, so later tests see the build's own bits again.
  ~ToolbarBitOn() { OverrideFeatureBitmap(nullptr); }
  // A copy's destructor would end the override while the first object is still in scope.
  ToolbarBitOn(const ToolbarBitOn&) = delete;
  ToolbarBitOn& operator=(const ToolbarBitOn&) = delete;
};

// Runs the plug-in's whole path against a fake module: Assign names it in the printer's data,
// Register gives its install path in the registry, and Script makes a chosen step fail. The fake
// writes each call it receives to a log setting, and RecordSheetCall collects the pages offered,
// so a test checks both sides of the load.
class ToolbarPluginTest : public UiContextTest {
 protected:
  ToolbarPluginTest() : UiContextTest(kByTest) {}
  void SetUp() override {
    // A fatal assertion returns only from the function it stands in, so this wrapper stops the
    // set-up here when the base one fails.
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    gSheetCalls.clear();
    gSheetAnswer = 1;
    ASSERT_TRUE(winsub::host::InstallFile(FAKE_TOOLBAR_PLUGIN_PATH, kPluginPath));
  }
  void Assign() {
    DWORD count = 1;
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"PluginIDCount"), REG_DWORD,
                              reinterpret_cast<BYTE*>(&count), sizeof count),
              ERROR_SUCCESS);
    std::u16string id = u"com.melvo.kolt.quarnui";
    // The size is in bytes and includes the terminator, hence one more character, times two.
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"PluginID0"), REG_SZ,
                              reinterpret_cast<BYTE*>(id.data()), static_cast<DWORD>((id.size() + 1) * 2)),
              ERROR_SUCCESS);
  }
  static void Register() {
    HKEY key = nullptr;
    // RegCreateKeyExW opens the key when it already exists, so Register can be repeated for every
    // case.
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\KoltPlugins\\QuarnUI\\com.melvo.kolt.quarnui",
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    std::u16string path = kPluginPath;
    ASSERT_EQ(RegSetValueExW(key, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>((path.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The plug-in's key stays, without its install path.
  static void Unregister() {
    // The key is opened, not created, so Register must have run before.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\KoltPlugins\\QuarnUI\\com.melvo.kolt.quarnui", 0,
                      KEY_ALL_ACCESS, &key),
        ERROR_SUCCESS);
    RegDeleteValueW(key, u"InstallPath");
    RegCloseKey(key);
  }
  static void Script(const std::string& name, const std::string& value) {
    ASSERT_TRUE(winsub::host::SetSetting("fake.tb." + name, value));
  }
  // One entry per line of the fake's log; an empty log gives an empty list, not a list with one
  // empty line.
  static Lines Log() {
    Lines lines;
    std::istringstream in(winsub::machine::GetSetting("fake.tb.log", ""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Lists the pages offered to the sheet, in order, whether or not the sheet accepted them.
  static std::vector<LPARAM> AddedPages() {
    std::vector<LPARAM> pages;
    for (const SheetCall& call : gSheetCalls)
      if (call.function == CPSFUNC_ADD_HPROPSHEETPAGE) pages.push_back(call.page);
    return pages;
  }
  PROPSHEETUI_INFO DeviceInfo() {
    // The header and the name are fixture members, so the pointers placed in the returned
    // structure stay valid for the whole test.
    device_.cbSize = sizeof device_;
    device_.hPrinter = printer_;
    device_.pszPrinterName = name_;
    PROPSHEETUI_INFO info = {};
    info.cbSize = sizeof info;
    info.hComPropSheet = &info;
    info.pfnComPropSheet = RecordSheetCall;
    info.lParamInit = reinterpret_cast<LPARAM>(&device_);
    return info;
  }
  // The device sheet's INIT and DESTROY; the pages it added.
  std::vector<LPARAM> RunDeviceSheet(Lines* logAtInit = nullptr) {
    // The same structure serves both calls, so whatever the worker leaves in it at INIT is still
    // there at DESTROY.
    PROPSHEETUI_INFO info = DeviceInfo();
    info.Reason = PROPSHEETUI_REASON_INIT;
    EXPECT_EQ(DeviceSheetsWorker(&info, 0), 1);
    // Read between the two calls, so that the copy holds only what loading logged.
    if (logAtInit) *logAtInit = Log();
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(DeviceSheetsWorker(&info, 0), 1);
    return AddedPages();
  }
  // Gives the value's type, size in bytes and number as one string, so a single comparison covers
  // all three.
  std::string Capability() {
    DWORD value = 0, type = 0, needed = 0;
    if (GetPrinterDataW(printer_, const_cast<LPWSTR>(u"RCapability"), &type, reinterpret_cast<BYTE*>(&value),
                        sizeof value, &needed) != ERROR_SUCCESS)
      return "<none>";
    return std::to_string(type) + " " + std::to_string(needed) + " " + std::to_string(value);
  }
  // The start record the fake logs for the sample printer.
  static std::string PageLine(PrinterContext* context) {
    // The flag after the 1 depends on the machine's colour setting, so it is read from the context
    // instead of being fixed in the expected text.
    return "page 40 Sample 1 " + std::to_string(GetItemValue(context, kSetting_rdmMachineTypeColor) ? 1 : 0) +
           " 0 0 0 0 17 1";
  }

  WCHAR name_[8] = u"Sample";
  DEVICEPROPERTYHEADER device_ = {};
};

TEST_F(ToolbarPluginTest, WithBitEightOffNothingLoadsAndNoCapabilityIsWritten) {
  Assign();
  Register();
  EXPECT_EQ(IsToolbarPluginBuilt(nullptr), 0);
  RunDeviceSheet();
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(WriteRCapabilityIfBuilt(printer_, nullptr), 0);
  EXPECT_EQ(Capability(), "<none>");
}

TEST_F(ToolbarPluginTest, WithBitEightOnTheDeviceSheetGainsThePlugInsPage) {
  Assign();
  Register();
  // A run with the bit still off gives the number of the sheet's own pages, so the test does not
  // depend on how many there are.
  size_t without = RunDeviceSheet().size();
  gSheetCalls.clear();
  // Stays on to the end of the test, so it also covers the capability write below.
  ToolbarBitOn on;
  Lines atInit;
  std::vector<LPARAM> pages = RunDeviceSheet(&atInit);
  ASSERT_EQ(pages.size(), without + 1);
  // The plug-in's page comes after the sheet's own.
  EXPECT_NE(pages.back(), 0);
  ASSERT_EQ(atInit.size(), 3u);
  EXPECT_EQ(atInit[0], "interface 256 0");
  EXPECT_EQ(atInit[1], "create");
  EXPECT_EQ(atInit[2].rfind("page 40 Sample 1 ", 0), 0u) << atInit[2];
  const std::string tail = " 0 0 0 0 17 1";  // no authentication, the model's words, kind and revision
  EXPECT_EQ(atInit[2].substr(atInit[2].size() - tail.size()), tail) << atInit[2];
  // The sheets' end gives the plug-in back.
  Lines all = Log();
  // The first three entries were logged at INIT, so what follows them belongs to DESTROY: the
  // object goes before its module is disposed of.
  EXPECT_EQ(Lines(all.begin() + 3, all.end()), (Lines{"destroy", "dispose"}));
  // The recording callback only notes the handle and no real sheet takes the page over, so the
  // test destroys it.
  EXPECT_EQ(DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(pages.back())), TRUE);

  EXPECT_EQ(WriteRCapabilityIfBuilt(printer_, nullptr), 1);
  // REG_DWORD is 4, so the expected string is "4 4 1": type, size, value.
  EXPECT_EQ(Capability(), std::to_string(REG_DWORD) + " 4 1");
}

TEST_F(ToolbarPluginTest, EveryFailureUnloadsThePlugInAtOnce) {
  ToolbarBitOn on;
  PrinterContext* context = MakeContext(printer_);
  ASSERT_NE(context, nullptr);
  InterfaceSession* session = GetInterfaceSession(context);
  ASSERT_NE(session, nullptr);
  // No device sheet runs in this test, so the session is given the callback directly. The handle
  // only has to be passed along, as the recorder ignores it.
  session->sheetCallback = RecordSheetCall;
  session->sheetHandle = session;
  const std::string page = PageLine(context);
  struct Case {
    const char* name;
    bool assigned, registered;
    const char* failSlot;
    LONG_PTR sheetAnswer;
    bool added;
    Lines log;
  };
  // Ordered by how far loading gets. Clean-up mirrors what was reached: a failed interface call
  // leaves nothing to undo, a failed create needs only dispose, and from the page step on destroy
  // comes first.
  const Case cases[] = {
      {"not assigned", false, true, "", 1, false, {}},
      {"not registered", true, false, "", 1, false, {}},
      {"no interface", true, true, "interface", 1, false, {"interface 256 7"}},
      {"no object", true, true, "create", 1, false, {"interface 256 0", "create", "dispose"}},
      {"no page", true, true, "page", 1, false, {"interface 256 0", "create", page, "destroy", "dispose"}},
      {"sheet refuses", true, true, "", 0, false, {"interface 256 0", "create", page, "destroy", "dispose"}},
      {"added", true, true, "", 1, true, {"interface 256 0", "create", page}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the count, an assignment left by the case before no longer applies, although its
    // PluginID0 value remains.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"PluginIDCount"));
    Register();
    if (c.assigned) Assign();
    if (!c.registered) Unregister();
    // Scripted failures outlast a case, so all three are reset before at most one is set to 7, the
    // code that shows up in "interface 256 7".
    for (const char* slot : {"interface", "create", "page"}) Script(std::string("fail.") + slot, "0");
    if (c.failSlot[0]) Script(std::string("fail.") + c.failSlot, "7");
    Script("log", "");
    gSheetCalls.clear();
    gSheetAnswer = c.sheetAnswer;
    EXPECT_EQ(LoadQuarnUiPlugin(context), c.added ? 1 : 0);
    // Compared before the unload below, so in the "added" case destroy and dispose must not be
    // there yet.
    EXPECT_EQ(Log(), c.log);
    // The sheet is offered a page only once the plug-in made one.
    EXPECT_EQ(AddedPages().size(), c.added || !c.sheetAnswer ? 1u : 0u);
    EXPECT_EQ(session->toolbar.module != nullptr, c.added);
    if (c.added) {
      // Only a successful load leaves the plug-in in the session. It is unloaded here so that the
      // next case starts with no module, and its page is destroyed separately.
      UnloadQuarnUiPlugin(context);
      EXPECT_EQ(session->toolbar.module, nullptr);
      DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(AddedPages().back()));
    }
  }
  EndContext(context);
}

}  // namespace

}  // namespace toolbar_plugin_test
