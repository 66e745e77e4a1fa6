// The spooler's calls into a printer's configuration file: the application calls that reach
// it (advanced document properties, device capabilities), the scheduler's printable check,
// the deletion events, and the log of every call the spooler made with its answer.
#include <string>
#include <vector>

#include "kernel/registry_store.h"
#include "spooler/spooler_store.h"
#include "winsub/errors.h"
#include "winsub/modules.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {
const char16_t kDriverCallsKey[] = u"SPOOL\\DriverCalls";
const char16_t kDriverCallsValue[] = u"Log";
// Number of newest lines that survive an append. The whole log is one string value, so this also
// bounds what each append rewrites.
constexpr size_t kDriverCallsKept = 256;

// The configuration file of the printer, loaded, and one of its exports; the module is freed by
// the destructor.
class ConfigExport {
 public:
  // Each step depends on the one before: no configuration file means no module, and no module
  // means no export. Every failure therefore ends in a null proc_, which callers see as a null
  // result from As.
  ConfigExport(HANDLE printer, const char* name) {
    std::u16string config = winsub::internal::PrinterConfigFile(printer);
    module_ = config.empty() ? nullptr : LoadLibraryW(config.c_str());
    proc_ = module_ ? GetProcAddress(module_, name) : nullptr;
  }
  ~ConfigExport() {
    if (module_) FreeLibrary(module_);
  }
  // A copy would free the same module a second time.
  ConfigExport(const ConfigExport&) = delete;
  ConfigExport& operator=(const ConfigExport&) = delete;
  template <class Proc>
  Proc As() const {
    // The pointer leads into the loaded module, so it must not be called after this object is
    // gone.
    return winsub::ProcAs<Proc>(proc_);
  }

 private:
  HMODULE module_ = nullptr;
  FARPROC proc_ = nullptr;
};

void Log(const std::string& function, const std::u16string& printer, long long argument,
         const std::string& answer) {
  winsub::spooler::AppendDriverCall(function + " " + winsub::Utf16ToUtf8(printer) + " " +
                                    std::to_string(argument) + " -> " + answer);
}

// The deletion event of the printer's configuration file; FALSE when the file answered FALSE.
BOOL SendDeletionEvent(HANDLE printer, const std::u16string& name, int event) {
  ConfigExport proc(printer, "DrvPrinterEvent");
  // A missing export, or a configuration file that cannot be loaded, counts as consent: it is
  // logged as "no export" and answered with TRUE.
  auto send = proc.As<PFN_DrvPrinterEvent>();
  if (!send) {
    Log("DrvPrinterEvent", name, event, "no export");
    return TRUE;
  }
  // The export takes a writable string, so it gets a private copy and the caller's name cannot be
  // changed.
  std::u16string copy = name;
  BOOL answer = send(copy.data(), event, 0, 0);
  Log("DrvPrinterEvent", name, event, std::to_string(answer));
  return answer;
}
}  // namespace

namespace winsub::spooler {
WINSUB_CXX_API void AppendDriverCall(const std::string& line) {
  using namespace winsub::internal;
  RegValueRow row;
  std::u16string text;
  // The stored size includes the terminator, which the subtraction drops: "ab" and a newline are 4
  // units with it, so 8 / 2 - 1 gives 3. The test for at least 2 bytes keeps that subtraction from
  // wrapping below zero.
  if (RegStoreGetValue(kDriverCallsKey, kDriverCallsValue, &row) == 0 && row.data.size() >= 2)
    text.assign(reinterpret_cast<const char16_t*>(row.data.data()), row.data.size() / 2 - 1);
  std::vector<std::u16string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(u'\n', at);
    if (end == std::u16string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  lines.push_back(winsub::Utf8ToUtf16(line));
  // Drops from the front, so the newest lines remain: 257 lines lose the first one.
  if (lines.size() > kDriverCallsKept) lines.erase(lines.begin(), lines.end() - kDriverCallsKept);
  text.clear();
  // Newline is the separator, so a line that contains one comes back from DriverCallLog as two
  // entries.
  for (const std::u16string& entry : lines) text += entry + u'\n';
  RegStoreSetValue(kDriverCallsKey, kDriverCallsValue, REG_SZ, text.c_str(), (text.size() + 1) * 2, true);
}

WINSUB_CXX_API std::vector<std::string> DriverCallLog() {
  using namespace winsub::internal;
  RegValueRow row;
  std::vector<std::string> lines;
  // A log that was not yet written, or was reset, gives an empty list and no error.
  if (RegStoreGetValue(kDriverCallsKey, kDriverCallsValue, &row) != 0 || row.data.size() < 2) return lines;
  std::string text = winsub::Utf16ToUtf8(
      std::u16string(reinterpret_cast<const char16_t*>(row.data.data()), row.data.size() / 2 - 1));
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Removes the whole key. AppendDriverCall passes the flag that lets the store create the key, so
// logging can go on afterwards.
WINSUB_CXX_API void ResetDriverCallLog() { winsub::internal::RegStoreDeleteTree(kDriverCallsKey); }

WINSUB_CXX_API BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO info) {
  // Without a driver to ask, the answer is TRUE, so a missing handle or export does not hold a job
  // back. A missing handle leaves no log line; a missing export does.
  if (!info || !info->hPrinter) return TRUE;
  ConfigExport proc(info->hPrinter, "DevQueryPrintEx");
  auto query = proc.As<PFN_DevQueryPrintEx>();
  std::u16string name = winsub::internal::PrinterNameOfHandle(info->hPrinter);
  if (!query) {
    Log("DevQueryPrintEx", name, 0, "no export");
    return TRUE;
  }
  BOOL answer = query(info);
  Log("DevQueryPrintEx", name, 0, std::to_string(answer));
  return answer;
}
}  // namespace winsub::spooler

WINSUB_API LONG AdvancedDocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                            DEVMODEW* in) {
  ConfigExport proc(printer, "DrvAdvancedDocumentProperties");
  auto advanced = proc.As<PFN_DrvAdvancedDocumentProperties>();
  if (!advanced) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return 0;
  }
  // Reduces the export's answer to 1 for a positive value and 0 for zero or a negative one.
  return advanced(window, printer, deviceName, out, in) > 0 ? 1 : 0;
}

WINSUB_API int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output,
                                   const DEVMODEW* devmode) {
  if (!device) return -1;
  std::u16string name = device;
  HANDLE printer = nullptr;
  // Null defaults ask for the use right alone. Every failure up to and including a missing export
  // returns -1.
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return -1;
  int answer = -1;
  {
    // The inner block frees the module before ClosePrinter, so the driver is unloaded while the
    // printer handle is still live.
    ConfigExport proc(printer, "DrvDeviceCapabilities");
    if (auto capabilities = proc.As<PFN_DrvDeviceCapabilities>())
      answer = static_cast<int>(
          capabilities(printer, name.data(), capability, output, const_cast<DEVMODEW*>(devmode)));
  }
  ClosePrinter(printer);
  return answer;
}

WINSUB_API BOOL DeletePrinter(HANDLE printer) {
  std::u16string name = winsub::internal::PrinterNameOfHandle(printer);
  if (name.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The event must precede the deletion, because finding the configuration file reads the
  // printer's record. Its answer is not used here. The handle stays in the live set, so the caller
  // still has to close it.
  SendDeletionEvent(printer, name, PRINTER_EVENT_DELETE);
  return winsub::internal::RegStoreDeleteTree(winsub::internal::PrinterKeyPath(name)) ? TRUE : FALSE;
}

WINSUB_API BOOL DeletePrinterConnectionW(LPWSTR name) {
  HANDLE printer = nullptr;
  if (!name || !OpenPrinterW(name, &printer, nullptr)) return FALSE;
  // Taken while the handle is open, since the name is needed again after ClosePrinter to delete
  // the record.
  std::u16string stored = winsub::internal::PrinterNameOfHandle(printer);
  SendDeletionEvent(printer, stored, PRINTER_EVENT_DELETE_CONNECTION);
  ClosePrinter(printer);
  return winsub::internal::RegStoreDeleteTree(winsub::internal::PrinterKeyPath(stored)) ? TRUE : FALSE;
}

std::u16string winsub::internal::PrinterNameOfHandle(HANDLE printer) {
  DWORD needed = 0;
  // The sizing pass is expected to fail. A bad or print-server handle fails before needed is set,
  // so it remains 0 and the result is empty. Both passes also raise the GetPrinterW call count.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (!needed) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  // The string is copied out because pPrinterName points into buffer, which is freed on return.
  return info->pPrinterName ? std::u16string(info->pPrinterName) : std::u16string();
}

std::u16string winsub::internal::PrinterConfigFile(HANDLE printer) {
  DWORD needed = 0;
  // Same two passes as PrinterNameOfHandle, with level 3 and a null environment, which selects the
  // spooler's own. An unknown driver leaves needed at 0 and gives an empty path, which
  // ConfigExport treats as nothing to load.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (!needed) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  return info->pConfigFile ? std::u16string(info->pConfigFile) : std::u16string();
}
