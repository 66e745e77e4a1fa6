/*
 * Sets up a simulated machine with one installed driver and one printer, and gives the store tests
 * short helpers to reach what the store wrote. Contexts made by Fresh are kept in contexts_ until
 * Destroy takes them out, and TearDown destroys those left over. The printer-data helpers work on
 * the handle in printer_, so they need no context. The INI helpers take one, because both the
 * section name and the file path are derived from it.
 */
#include "store_fixture.h"

#include <fstream>
#include <sstream>

#include "context/printer_context.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "test_machine.h"
#include "winsub/faults.h"

const char16_t StoreTest::kPrinter[] = u"Sample";

void StoreTest::SetUp() {
  ContextTest::SetUp();
  std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  InstallDriver(text.str());
  AddPrinter(kPrinter);
  test_machine::SetAdministrator(true);
  printer_ = test_machine::OpenPrinterHandle(kPrinter, true);
  ASSERT_NE(printer_, nullptr);
  opened_.push_back(printer_);
  // The per-user INI's folder, as an installed driver has it.
  PrinterContext* first = Fresh();
  ASSERT_NE(first, nullptr);
  std::u16string ini = UserIniPath(first);
  // The folder is the path up to, but not including, its last backslash.
  ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
  Destroy(first);
  // Creating the first context may itself touch printer data, so the log is cleared last and a
  // test's Logged calls start with its own actions.
  winsub::spooler::ResetCallLog();
}

void StoreTest::TearDown() {
  // Fault injection is switched off before the contexts go, so that their destruction does not run
  // into a failure a test left armed.
  winsub::faults::FailPrinterDataWrites(0);
  winsub::faults::FailPrinterDataReads(0);
  winsub::faults::FailProfileWrites(0);
  for (PrinterContext* context : contexts_) DestroyPrinterContext(context, kDestroyNowReason);
  contexts_.clear();
  ContextTest::TearDown();
}

PrinterContext* StoreTest::Fresh(HANDLE printer) {
  if (!printer) printer = printer_;
  PrinterContext* context =
      CreatePrinterContext(printer, printer, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
  EXPECT_NE(context, nullptr);
  // Only a context that was really created is recorded. A test ends it early through Destroy and
  // not through DestroyPrinterContext, or TearDown would destroy it a second time.
  if (context) contexts_.push_back(context);
  return context;
}

void StoreTest::Destroy(PrinterContext* context) {
  for (size_t i = 0; i < contexts_.size(); ++i)
    if (contexts_[i] == context) contexts_.erase(contexts_.begin() + static_cast<long>(i));
  DestroyPrinterContext(context, kDestroyNowReason);
}

HANDLE StoreTest::OpenAsStandardUser() {
  // The machine stays in the standard user's role after this call. The administrator's handle in
  // printer_ was opened earlier and remains the one the data helpers use.
  test_machine::SetAdministrator(false);
  HANDLE printer = test_machine::OpenPrinterHandle(kPrinter, false);
  EXPECT_NE(printer, nullptr);
  if (printer) opened_.push_back(printer);
  return printer;
}

std::string StoreTest::Data(const std::u16string& name) {
  std::u16string copy = name;
  DWORD type = 0, needed = 0;
  // Asks for the size with no buffer. Any answer but ERROR_MORE_DATA, success included, counts as
  // missing; otherwise needed holds the byte count for the second call.
  if (GetPrinterDataW(printer_, copy.data(), &type, nullptr, 0, &needed) != ERROR_MORE_DATA)
    return "<missing>";
  std::string bytes(needed, '\0');
  if (GetPrinterDataW(printer_, copy.data(), &type, reinterpret_cast<BYTE*>(bytes.data()), needed, &needed) !=
      0)
    return "<missing>";
  return bytes;
}

DWORD StoreTest::DataType(const std::u16string& name) {
  std::u16string copy = name;
  DWORD type = 0, needed = 0;
  // The result is ignored on purpose of the size query: only the type matters, and it stays 0 if
  // the call does not fill it in.
  GetPrinterDataW(printer_, copy.data(), &type, nullptr, 0, &needed);
  return type;
}

void StoreTest::PutData(const std::u16string& name, const std::string& bytes, DWORD type) {
  std::u16string copy = name;
  ASSERT_EQ(
      SetPrinterDataW(printer_, copy.data(), type, reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                      static_cast<DWORD>(bytes.size())),
      0u);
}

void StoreTest::DropData(const std::u16string& name) {
  std::u16string copy = name;
  // The result is not checked, so a test may drop a value that is not there.
  DeletePrinterDataW(printer_, copy.data());
}

void StoreTest::ForgetFontLists() {
  for (const char16_t* name : {u"DeviceFontNum", u"DeviceFont", u"OptionFontNum", u"OptionFont",
                               u"FontTableNum", u"LastFontTableNum", u"FontTable"})
    DropData(name);
}

std::vector<winsub::spooler::PrinterDataCall> StoreTest::LoggedCalls(const char* function) {
  std::vector<winsub::spooler::PrinterDataCall> calls;
  for (const auto& call : winsub::spooler::CallLog())
    if (call.function == function) calls.push_back(call);
  return calls;
}

std::vector<std::u16string> StoreTest::Logged(const char* function) {
  std::vector<std::u16string> names;
  for (const auto& call : LoggedCalls(function)) names.push_back(call.valueName);
  return names;
}

std::u16string StoreTest::Ini(PrinterContext* context, const std::u16string& key) {
  WCHAR buffer[1100];
  // The default text lets a test tell an absent key from one that is present but empty.
  IniGetString(PrinterNameWithServer(context), key.c_str(), u"<missing>", buffer, 1100, UserIniPath(context));
  return buffer;
}

void StoreTest::PutIni(PrinterContext* context, const std::u16string& key, const std::u16string& value) {
  ASSERT_TRUE(IniPutString(PrinterNameWithServer(context), key.c_str(), value.c_str(), UserIniPath(context)));
}

std::string StoreTest::IniBytes(PrinterContext* context) { return ReadFileBytes(UserIniPath(context)); }

void StoreTest::PutIniBytes(PrinterContext* context, const std::string& bytes) {
  WriteFileBytes(UserIniPath(context), bytes);
}
