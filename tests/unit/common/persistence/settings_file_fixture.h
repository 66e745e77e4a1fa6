// Printers of one driver opened with all access by an administrator, their contexts, and the
// settings files of the machine's drive they save and load.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../settings/settings_fixture.h"
#include "foundation/library_variant.h"
#include "settings/item_store.h"
#include "test_machine.h"
#include "winsub/profile.h"

class SettingsFileTest : public SettingsTest {
 protected:
  static constexpr char16_t kFolder[] = u"C:\\Files";

  void SetUp() override {
    SettingsTest::SetUp();
    test_machine::SetAdministrator(true);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(kFolder));
  }
  void TearDown() override {
    for (PrinterContext* context : others_) DestroyPrinterContext(context, kDestroyNowReason);
    others_.clear();
    RegisterLibraryVariant(nullptr);
    test_machine::SetAdministrator(false);
    SettingsTest::TearDown();
  }
  static std::string SampleText() {
    std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Installs the driver over the sample model, or over a snippet after the version line.
  void InstallSample() { InstallDriver(SampleText()); }
  void InstallSnippet(const std::string& description) {
    InstallDriver(std::string("*FileVersion: 9.01\n*UIResDLLName: \"QV48L8RS.DLL\"\n") + description);
  }
  // A new printer of the installed driver, opened with all access, and a kind-0 context on it.
  PrinterContext* OpenPrinter(const std::u16string& name) {
    EXPECT_TRUE(test_machine::AddPrinter(name, DriverNameOfMachine()));
    HANDLE printer = test_machine::OpenPrinterHandle(name, true);
    EXPECT_NE(printer, nullptr);
    if (!printer) return nullptr;
    opened_.push_back(printer);
    PrinterContext* context = Acquire(printer);
    if (!context_)
      context_ = context;
    else
      others_.push_back(context);
    return context;
  }
  static std::u16string DriverNameOfMachine() { return u"MELVO fendal LT K3300 KOLT"; }
  static std::u16string FilePath(const std::u16string& name) {
    return std::u16string(kFolder) + u"\\" + name;
  }
  static std::string ReadFile(const std::u16string& path) { return test_machine::ReadDriveFile(path); }
  static void WriteFile(const std::u16string& path, const std::string& bytes) {
    ASSERT_TRUE(test_machine::WriteDriveFile(path, bytes));
  }
  // The value of key in section of the file; "<missing>" when it is not there.
  static std::u16string Key(const std::u16string& path, const std::u16string& section,
                            const std::u16string& key) {
    WCHAR value[512];
    GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<missing>", value, 512, path.c_str());
    return value;
  }
  static std::u16string Name(PrinterContext* context, WORD id) {
    const WCHAR* name = GetItemName(context, id);
    return name ? name : u"";
  }
  std::vector<PrinterContext*> others_;
};
