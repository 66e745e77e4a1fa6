/*
 * Serves Win32-style printer calls from a registry-like store in which printers, drivers and
 * printer data are keys with named values. OpenPrinterW resolves a name and fixes the granted
 * access in a handle; later calls look the handle up in the live set, work on a copy of it and
 * read the store afresh, so they see the current record. Information calls load a key into Values,
 * lay out the answer with Packer and deliver it through FitOrFail. Counters, the printer-data log
 * and the live handles are process-wide, each behind its own mutex. ClosePrinter ends a handle's
 * life.
 */
#include "winsub/spooler.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kernel/identity.h"
#include "kernel/registry_store.h"
#include "kernel/write_faults.h"
#include "spooler/spooler_publication.h"
#include "spooler/spooler_store.h"
#include "winsub/errors.h"
#include "winsub/registry.h"
#include "winsub/wtext.h"

namespace {
using winsub::internal::RegValueRow;

// ---- call counter ----
std::mutex gCountsLock;
// The map is built on first use, so it exists however early a call arrives. The returned reference
// carries no protection: hold gCountsLock from before the call until the last use of the result.
std::map<std::string, unsigned long long>& Counts() {
  static std::map<std::string, unsigned long long> counts;
  return counts;
}
void Count(const char* function) {
  std::lock_guard<std::mutex> guard(gCountsLock);
  ++Counts()[function];
}

// ---- printer-data call log ----
std::mutex gLogLock;
std::vector<winsub::spooler::PrinterDataCall>& Log() {
  static std::vector<winsub::spooler::PrinterDataCall> log;
  return log;
}
// Hands the result back unchanged so that a call can end with return Logged(...). Once
// kCallLogLimit entries are held, new ones are dropped and the oldest stay until ResetCallLog. A
// null value name is logged as an empty string.
DWORD Logged(const char* function, LPCWSTR valueName, DWORD type, DWORD size, DWORD result) {
  std::lock_guard<std::mutex> guard(gLogLock);
  if (Log().size() < winsub::spooler::kCallLogLimit)
    Log().push_back({function, valueName ? std::u16string(valueName) : std::u16string(), type, size, result});
  return result;
}

// ---- handles ----
struct PrinterHandle {
  // An empty name is what marks a print-server handle, so calls that need a real printer test
  // h.name.empty() next to FindHandle.
  std::u16string name;  // as stored; empty for the print server
  // Settled once in OpenPrinterW. Writers test this mask and do not ask for the caller's identity
  // again.
  ACCESS_MASK granted;
};

// Guards membership of the set and reads through its pointers. ClosePrinter must take a handle out
// under this lock before freeing it, or FindHandle could copy freed memory.
std::mutex gHandlesLock;
std::set<PrinterHandle*>& LiveHandles() {
  static std::set<PrinterHandle*> handles;
  return handles;
}

// Looks the pointer up by value and dereferences it only when it is in the set, so a stale or
// made-up handle just gives false. The caller gets a copy, which stays usable even if another
// thread closes the handle right afterwards.
bool FindHandle(HANDLE printer, PrinterHandle* copy) {
  std::lock_guard<std::mutex> guard(gHandlesLock);
  auto* h = static_cast<PrinterHandle*>(printer);
  if (printer == nullptr || LiveHandles().count(h) == 0) return false;
  *copy = *h;
  return true;
}

// ---- records read from the store ----
struct Values {
  std::vector<RegValueRow> rows;
  // The result points into rows, so it lasts only as long as this Values object and until rows
  // changes. Null means that the value is absent.
  const RegValueRow* Find(const char16_t* name) const {
    for (const RegValueRow& r : rows)
      if (winsub::EqualNoCase(r.name, name)) return &r;
    return nullptr;
  }
  // Reads the data as UTF-16 whatever the row's type, ignores an odd last byte and strips all
  // trailing terminators. For example, RAW stored with its terminator is 8 bytes, which makes 4
  // units, and one is popped to leave 3. An absent value and an empty one both give an empty
  // string.
  std::u16string Text(const char16_t* name) const {
    const RegValueRow* r = Find(name);
    if (r == nullptr) return std::u16string();
    std::u16string text(r->data.size() / 2, u'\0');
    std::memcpy(text.data(), r->data.data(), text.size() * 2);
    while (!text.empty() && text.back() == 0) text.pop_back();
    return text;
  }
  // A multi-string keeps its inner terminators; the final double terminator is added on output.
  std::u16string Multi(const char16_t* name) const { return Text(name); }
  // The fallback also covers data shorter than 4 bytes. The copy through memcpy avoids an
  // unaligned read from the byte string.
  DWORD Dword(const char16_t* name, DWORD fallback) const {
    const RegValueRow* r = Find(name);
    if (r == nullptr || r->data.size() < 4) return fallback;
    DWORD v;
    std::memcpy(&v, r->data.data(), 4);
    return v;
  }
};

// A false result leaves the error code to the caller: GetPrinterW reports an invalid printer name,
// GetPrinterDriverW an unknown driver.
bool LoadKey(const std::u16string& path, Values* values) {
  return winsub::internal::RegStoreKeyExists(path) && winsub::internal::RegStoreValues(path, &values->rows);
}

// The stored name of a printer, found without regard to case.
bool FindPrinter(const std::u16string& name, std::u16string* stored) {
  // The key is looked up by the caller's spelling, but the Name value inside it is what goes into
  // the handle. A key without a Name counts as no printer.
  Values v;
  if (!LoadKey(winsub::internal::PrinterKeyPath(name), &v)) return false;
  *stored = v.Text(u"Name");
  return !stored->empty();
}

// ---- packing of information blocks ----
// Fixed records first, then strings and blobs, so that pointers can be fixed up once the
// caller's buffer is known. Offsets are from the start of the buffer.
struct Packer {
  // Byte size of the leading record. It must be set before anything is added, because every offset
  // handed out includes it.
  size_t fixed;
  std::string tail;
  static const size_t kNone = static_cast<size_t>(-1);
  // Pads the tail until the offset from the buffer start is a multiple of the argument. With fixed
  // 32, the text "ab" takes 6 bytes and ends at 38, so a blob aligned to 8 gets 2 bytes of padding
  // and starts at 40.
  size_t Align(size_t to) {
    while ((fixed + tail.size()) % to) tail += '\0';
    return fixed + tail.size();
  }
  // Returns the text's offset, terminator included in what is stored. With present false nothing
  // is added and Ptr later yields null; an empty text with present true still yields a valid
  // pointer to an empty string.
  size_t String(const std::u16string& text, bool present = true) {
    if (!present) return kNone;
    size_t at = Align(2);
    tail.append(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
    return at;
  }
  // The text arrives without its trailing terminators. String adds the one that ends the last
  // entry, and the 2 extra bytes end the list: two one-letter entries with a terminator between
  // them are 3 units and become 5.
  size_t MultiString(const std::u16string& text) {
    size_t at = String(text);
    tail.append(2, '\0');
    return at;
  }
  // Aligned to 8 because GetPrinterW hands a blob out as a DEVMODEW pointer. Empty bytes take no
  // space and become a null pointer.
  size_t Blob(const std::string& bytes) {
    if (bytes.empty()) return kNone;
    size_t at = Align(8);
    tail += bytes;
    return at;
  }
  size_t Size() const { return fixed + tail.size(); }
};

template <class T>
T* Ptr(LPBYTE base, size_t offset) {
  return offset == Packer::kNone ? nullptr : reinterpret_cast<T*>(base + offset);
}

// The two-pass rule of the spooler's information calls.
bool FitOrFail(const Packer& p, LPBYTE buffer, DWORD size, LPDWORD needed) {
  // The required size is reported on success as well as on failure, so the first pass with a null
  // buffer tells the caller how much to allocate.
  if (needed) *needed = static_cast<DWORD>(p.Size());
  if (buffer == nullptr || size < p.Size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  // Zeroing the record means that fields the caller does not fill in read as 0 or null. The tail
  // lands right behind it, which makes the Packer offsets valid from the buffer start.
  std::memset(buffer, 0, p.fixed);
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): packed records, not text.
  std::memcpy(buffer + p.fixed, p.tail.data(), p.tail.size());
  return true;
}

// What the caller may do with a printer: an administrator everything, a user use and read.
ACCESS_MASK AllowedPrinterAccess(bool server) {
  if (winsub::internal::EffectiveIdentity().admin)
    return server ? (STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
                  : PRINTER_ALL_ACCESS;
  return server ? (STANDARD_RIGHTS_READ | SERVER_ACCESS_ENUMERATE) : PRINTER_READ;
}

// Turns generic rights into printer or server rights, so that OpenPrinterW can compare them bit by
// bit with AllowedPrinterAccess. GENERIC_ALL on a printer becomes PRINTER_ALL_ACCESS, which goes
// beyond the PRINTER_READ of an ordinary user and is refused.
ACCESS_MASK MapPrinterAccess(ACCESS_MASK desired, bool server) {
  ACCESS_MASK all = server ? (STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
                           : PRINTER_ALL_ACCESS;
  ACCESS_MASK read = server ? (STANDARD_RIGHTS_READ | SERVER_ACCESS_ENUMERATE) : PRINTER_READ;
  // The mapping's order is read, write, execute, all; execute is given the same rights as read.
  GENERIC_MAPPING mapping{read, server ? (STANDARD_RIGHTS_WRITE | SERVER_ACCESS_ADMINISTER) : PRINTER_WRITE,
                          read, all};
  MapGenericMask(&desired, &mapping);
  return desired;
}

// Shared by both read calls, which differ only in how they choose the key. Type and needed are
// filled before the buffer is judged, so a call that ends in ERROR_MORE_DATA still learns both.
DWORD ReadData(HANDLE printer, const std::u16string& key, LPCWSTR valueName, LPDWORD type, LPBYTE data,
               DWORD size, LPDWORD needed) {
  PrinterHandle h;
  if (!FindHandle(printer, &h) || h.name.empty()) return ERROR_INVALID_HANDLE;
  if (needed == nullptr || key.empty()) return ERROR_INVALID_PARAMETER;
  RegValueRow row;
  LONG rc = winsub::internal::RegStoreGetValue(winsub::internal::PrinterDataPath(h.name, key),
                                               valueName ? valueName : u"", &row);
  if (rc == ERROR_KEY_DELETED) return ERROR_FILE_NOT_FOUND;
  if (rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  if (type) *type = row.type;
  *needed = static_cast<DWORD>(row.data.size());
  // A null buffer is the sizing pass and gives ERROR_MORE_DATA whatever size says, even for a
  // value without data.
  if (data == nullptr || size < row.data.size()) return ERROR_MORE_DATA;
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): value data, not text.
  if (!row.data.empty()) std::memcpy(data, row.data.data(), row.data.size());
  return ERROR_SUCCESS;
}

// Shared by both write calls. The order of tests decides the answer: a bad handle is reported
// before missing rights, and missing rights before bad arguments. Null data is accepted only with
// size 0, and a null value name addresses the unnamed value.
DWORD WriteData(HANDLE printer, const std::u16string& key, LPCWSTR valueName, DWORD type, LPBYTE data,
                DWORD size) {
  PrinterHandle h;
  if (!FindHandle(printer, &h) || h.name.empty()) return ERROR_INVALID_HANDLE;
  if (!(h.granted & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  if (key.empty() || (data == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
  winsub::internal::BeforeStoreWrite(false);
  // One transaction makes a new printer-data key and writes the value.
  return static_cast<DWORD>(winsub::internal::RegStoreSetValue(
      winsub::internal::PrinterDataPath(h.name, key), valueName ? valueName : u"", type, data, size, true));
}

DWORD DeleteData(HANDLE printer, const std::u16string& key, LPCWSTR valueName) {
  PrinterHandle h;
  if (!FindHandle(printer, &h) || h.name.empty()) return ERROR_INVALID_HANDLE;
  if (!(h.granted & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  if (key.empty()) return ERROR_INVALID_PARAMETER;
  // Reached only when handle, rights and key have passed, so a refused call does not get as far as
  // the store.
  winsub::internal::BeforeStoreWrite(false);
  LONG rc = winsub::internal::RegStoreDeleteValue(winsub::internal::PrinterDataPath(h.name, key),
                                                  valueName ? valueName : u"");
  // A deleted key and a missing value look the same to the caller, as they do in ReadData.
  return rc == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : static_cast<DWORD>(rc);
}

// DEVMODE size from its own header: dmSize at byte 68 and dmDriverExtra at byte 70.
size_t DevmodeBytes(const void* devmode) {
  // The caller must supply at least 72 readable bytes, since both fields are read before the size
  // is known. A dmSize of 220 with a dmDriverExtra of 36 gives 256 bytes.
  WORD size, extra;
  std::memcpy(&size, static_cast<const BYTE*>(devmode) + 68, 2);
  std::memcpy(&extra, static_cast<const BYTE*>(devmode) + 70, 2);
  return static_cast<size_t>(size) + extra;
}

// Null text is stored as an empty string, so it clears the value instead of leaving the old one.
// The byte count includes the terminator.
bool PutText(const std::u16string& path, const char16_t* name, LPCWSTR text) {
  std::u16string value = text ? std::u16string(text) : std::u16string();
  return winsub::internal::RegStoreSetValue(path, name, REG_SZ, value.c_str(), (value.size() + 1) * 2) == 0;
}
}  // namespace

namespace winsub::internal {
void CountSpoolerCall(const char* function) { Count(function); }
// True for a print-server handle too, because only membership in the live set is tested.
bool IsPrinterHandle(void* printer) {
  PrinterHandle h;
  return FindHandle(printer, &h);
}
}  // namespace winsub::internal

namespace winsub::spooler {
WINSUB_CXX_API unsigned long long CallCount(const char* function) {
  std::lock_guard<std::mutex> guard(gCountsLock);
  auto found = Counts().find(function);
  return found == Counts().end() ? 0 : found->second;
}
WINSUB_CXX_API void ResetCallCounts() {
  std::lock_guard<std::mutex> guard(gCountsLock);
  Counts().clear();
}
// Returns a copy made under the lock, so the caller can walk it while other threads go on logging.
WINSUB_CXX_API std::vector<PrinterDataCall> CallLog() {
  std::lock_guard<std::mutex> guard(gLogLock);
  return Log();
}
WINSUB_CXX_API void ResetCallLog() {
  std::lock_guard<std::mutex> guard(gLogLock);
  Log().clear();
}
}  // namespace winsub::spooler

WINSUB_API BOOL OpenPrinterW(LPWSTR name, PHANDLE printer, LPPRINTER_DEFAULTSW defaults) {
  Count("OpenPrinterW");
  if (printer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *printer = nullptr;
  // A null or empty name opens the print server. Its stored name stays empty, which later marks
  // the handle as a server handle.
  bool server = name == nullptr || *name == 0;
  std::u16string stored;
  if (!server && !FindPrinter(name, &stored)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  // Without defaults, or with a desired access of 0, the caller asks for the least useful right:
  // enumerate on the server, use on a printer.
  ACCESS_MASK desired = defaults && defaults->DesiredAccess
                            ? defaults->DesiredAccess
                            : (server ? SERVER_ACCESS_ENUMERATE : PRINTER_ACCESS_USE);
  ACCESS_MASK wanted = MapPrinterAccess(desired, server);
  ACCESS_MASK allowed = AllowedPrinterAccess(server);
  // MAXIMUM_ALLOWED replaces the whole request, so rights named beside it are neither checked nor
  // refused.
  if (wanted & MAXIMUM_ALLOWED) wanted = allowed;
  if (wanted & ~allowed) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto* h = new PrinterHandle{stored, wanted};
  std::lock_guard<std::mutex> guard(gHandlesLock);
  LiveHandles().insert(h);
  *printer = h;
  return TRUE;
}

WINSUB_API BOOL ClosePrinter(HANDLE printer) {
  Count("ClosePrinter");
  auto* h = static_cast<PrinterHandle*>(printer);
  {
    // Removal from the set decides who owns the handle: of two threads closing it, one erases it
    // and goes on to delete, the other gets ERROR_INVALID_HANDLE.
    std::lock_guard<std::mutex> guard(gHandlesLock);
    if (printer == nullptr || LiveHandles().erase(h) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  // Must come before the delete. Once the memory is free, a new handle may get the same address,
  // and forgetting the job then would hit the wrong handle.
  winsub::internal::ForgetOpenJob(printer);
  delete h;
  return TRUE;
}

WINSUB_API BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  Count("GetPrinterW");
  PrinterHandle h;
  if (!FindHandle(printer, &h) || h.name.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (level != 1 && level != 2 && level != 4) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  Values v;
  // The handle keeps just the name, so the record is loaded anew and an open handle does not keep
  // a printer alive.
  if (!LoadKey(winsub::internal::PrinterKeyPath(h.name), &v)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);  // deleted since it was opened
    return FALSE;
  }
  std::u16string server = v.Text(u"Server");
  DWORD attributes = v.Dword(u"Attributes", 0);
  if (level == 1) {
    Packer p{sizeof(PRINTER_INFO_1W), {}};
    std::u16string description = h.name + u"," + v.Text(u"Driver") + u"," + v.Text(u"Location");
    size_t d = p.String(description), n = p.String(h.name), c = p.String(v.Text(u"Comment"));
    if (!FitOrFail(p, buffer, size, needed)) return FALSE;
    auto* info = reinterpret_cast<PRINTER_INFO_1W*>(buffer);
    info->Flags = 0x00800000;  // PRINTER_ENUM_ICON8: a printer
    info->pDescription = Ptr<WCHAR>(buffer, d);
    info->pName = Ptr<WCHAR>(buffer, n);
    info->pComment = Ptr<WCHAR>(buffer, c);
    return TRUE;
  }
  if (level == 4) {
    Packer p{sizeof(PRINTER_INFO_4W), {}};
    size_t n = p.String(h.name), s = p.String(server, !server.empty());
    if (!FitOrFail(p, buffer, size, needed)) return FALSE;
    auto* info = reinterpret_cast<PRINTER_INFO_4W*>(buffer);
    info->pPrinterName = Ptr<WCHAR>(buffer, n);
    info->pServerName = Ptr<WCHAR>(buffer, s);
    info->Attributes = attributes;
    return TRUE;
  }
  Packer p{sizeof(PRINTER_INFO_2W), {}};
  // This pointer stays good because v is not changed again before the blob is copied into the
  // packer.
  const RegValueRow* devmode = v.Find(u"DevMode");
  // The declarators run from left to right, so the strings lie in the buffer in this order. A
  // missing server name becomes a null pointer, while an empty share, port or comment becomes an
  // empty string.
  size_t s = p.String(server, !server.empty()), n = p.String(h.name), sh = p.String(v.Text(u"Share")),
         po = p.String(v.Text(u"Port")), dr = p.String(v.Text(u"Driver")), c = p.String(v.Text(u"Comment")),
         lo = p.String(v.Text(u"Location")), dm = p.Blob(devmode ? devmode->data : std::string()),
         se = p.String(u""), pp = p.String(u"winprint"), dt = p.String(u"RAW"), pa = p.String(u"");
  if (!FitOrFail(p, buffer, size, needed)) return FALSE;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer);
  info->pServerName = Ptr<WCHAR>(buffer, s);
  info->pPrinterName = Ptr<WCHAR>(buffer, n);
  info->pShareName = Ptr<WCHAR>(buffer, sh);
  info->pPortName = Ptr<WCHAR>(buffer, po);
  info->pDriverName = Ptr<WCHAR>(buffer, dr);
  info->pComment = Ptr<WCHAR>(buffer, c);
  info->pLocation = Ptr<WCHAR>(buffer, lo);
  info->pDevMode = Ptr<DEVMODEW>(buffer, dm);
  info->pSepFile = Ptr<WCHAR>(buffer, se);
  info->pPrintProcessor = Ptr<WCHAR>(buffer, pp);
  info->pDatatype = Ptr<WCHAR>(buffer, dt);
  info->pParameters = Ptr<WCHAR>(buffer, pa);
  info->Attributes = attributes;
  // Priority, print processor and data type are constants here, since SetPrinterW does not store
  // them.
  info->Priority = 1;
  info->DefaultPriority = 1;
  return TRUE;
}

WINSUB_API BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE data, DWORD) {
  Count("SetPrinterW");
  PrinterHandle h;
  if (!FindHandle(printer, &h) || h.name.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Dispatched before the administer test below, so the granted mask goes along for the
  // publication code to use.
  if (level == 7) return winsub::internal::SetPrinterPublication(h.name, h.granted, data);
  if (level != 2) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  if (!(h.granted & PRINTER_ACCESS_ADMINISTER)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(data);
  if (info == nullptr || info->pDriverName == nullptr || info->pPortName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Checked before the first write, so an unknown driver leaves the printer's record untouched.
  if (!winsub::internal::RegStoreKeyExists(
          winsub::internal::DriverKeyPath(winsub::internal::kSpoolEnvironment, info->pDriverName))) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return FALSE;
  }
  std::u16string path = winsub::internal::PrinterKeyPath(h.name);
  // The chain stops at the first write that fails. The printer name in the record is not read, so
  // this call cannot rename a printer.
  bool ok = PutText(path, u"Share", info->pShareName) && PutText(path, u"Port", info->pPortName) &&
            PutText(path, u"Driver", info->pDriverName) && PutText(path, u"Comment", info->pComment) &&
            PutText(path, u"Location", info->pLocation) &&
            winsub::internal::RegStoreSetValue(path, u"Attributes", REG_DWORD, &info->Attributes, 4) == 0;
  // Unlike the null texts above, a null DEVMODE keeps the stored one. The length comes from the
  // DEVMODE's own header.
  if (ok && info->pDevMode != nullptr)
    ok = winsub::internal::RegStoreSetValue(path, u"DevMode", REG_BINARY, info->pDevMode,
                                            DevmodeBytes(info->pDevMode)) == 0;
  if (!ok) SetLastError(ERROR_INVALID_PRINTER_STATE);
  return ok ? TRUE : FALSE;
}

WINSUB_API BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                  LPDWORD needed) {
  Count("GetPrinterDriverW");
  PrinterHandle h;
  if (!FindHandle(printer, &h) || h.name.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (level != 2 && level != 3) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  Values pv, dv;
  // A null environment means the spooler's own one. The driver key needs both this and the driver
  // name from the printer's record, so the printer is loaded first.
  std::u16string env = environment ? environment : winsub::internal::kSpoolEnvironment;
  if (!LoadKey(winsub::internal::PrinterKeyPath(h.name), &pv) ||
      !LoadKey(winsub::internal::DriverKeyPath(env, pv.Text(u"Driver")), &dv)) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return FALSE;
  }
  Packer p{level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W), {}};
  size_t n = p.String(dv.Text(u"Name")), e = p.String(dv.Text(u"Environment")),
         dp = p.String(dv.Text(u"DriverPath")), df = p.String(dv.Text(u"DataFile")),
         cf = p.String(dv.Text(u"ConfigFile"));
  // These stay at kNone for level 2, whose record has no room for the matching pointers.
  size_t hf = Packer::kNone, dep = Packer::kNone, mo = Packer::kNone, dt = Packer::kNone;
  if (level == 3) {
    std::u16string help = dv.Text(u"HelpFile"), monitor = dv.Text(u"MonitorName");
    hf = p.String(help, !help.empty());
    std::u16string dependents = dv.Multi(u"DependentFiles");
    dep = dependents.empty() ? Packer::kNone : p.MultiString(dependents);
    mo = p.String(monitor, !monitor.empty());
    dt = p.String(dv.Text(u"DefaultDataType"));
  }
  if (!FitOrFail(p, buffer, size, needed)) return FALSE;
  // Only fields of the shared prefix may be written outside the level 3 branch; for level 2 the
  // later ones would overwrite the strings packed behind the shorter record.
  auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer);  // level 2 is its prefix
  info->cVersion = dv.Dword(u"Version", 3);
  info->pName = Ptr<WCHAR>(buffer, n);
  info->pEnvironment = Ptr<WCHAR>(buffer, e);
  info->pDriverPath = Ptr<WCHAR>(buffer, dp);
  info->pDataFile = Ptr<WCHAR>(buffer, df);
  info->pConfigFile = Ptr<WCHAR>(buffer, cf);
  if (level == 3) {
    info->pHelpFile = Ptr<WCHAR>(buffer, hf);
    info->pDependentFiles = Ptr<WCHAR>(buffer, dep);
    info->pMonitorName = Ptr<WCHAR>(buffer, mo);
    info->pDefaultDataType = Ptr<WCHAR>(buffer, dt);
  }
  return TRUE;
}

WINSUB_API DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                                 LPDWORD needed) {
  Count("GetPrinterDataW");
  DWORD read = 0;
  DWORD rc =
      winsub::internal::FailThisPrinterDataRead()
          ? ERROR_DISK_FULL
          : ReadData(printer, winsub::internal::kPrinterDriverData, valueName, &read, data, size, needed);
  // An injected failure leaves the caller's type alone. Other failures do write it: 0 when no
  // value was found, the real type with ERROR_MORE_DATA.
  if (type && rc != ERROR_DISK_FULL) *type = read;
  return Logged("GetPrinterDataW", valueName, read, size, rc);
}

WINSUB_API DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type,
                                   LPBYTE data, DWORD size, LPDWORD needed) {
  Count("GetPrinterDataExW");
  DWORD read = 0;
  // The failure switch is asked before the handle is examined, so an injected failure wins over
  // ERROR_INVALID_HANDLE. A null key name becomes empty, which ReadData rejects.
  DWORD rc = winsub::internal::FailThisPrinterDataRead()
                 ? ERROR_DISK_FULL
                 : ReadData(printer, keyName ? keyName : u"", valueName, &read, data, size, needed);
  if (type && rc != ERROR_DISK_FULL) *type = read;
  return Logged("GetPrinterDataExW", valueName, read, size, rc);
}

WINSUB_API DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size) {
  Count("SetPrinterDataW");
  DWORD rc = winsub::internal::FailThisPrinterDataWrite()
                 ? ERROR_DISK_FULL
                 : WriteData(printer, winsub::internal::kPrinterDriverData, valueName, type, data, size);
  return Logged("SetPrinterDataW", valueName, type, size, rc);
}

WINSUB_API DWORD SetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type,
                                   LPBYTE data, DWORD size) {
  Count("SetPrinterDataExW");
  // When a failure is injected WriteData does not run, so the store is unchanged, yet the attempt
  // is still counted and logged.
  DWORD rc = winsub::internal::FailThisPrinterDataWrite()
                 ? ERROR_DISK_FULL
                 : WriteData(printer, keyName ? keyName : u"", valueName, type, data, size);
  return Logged("SetPrinterDataExW", valueName, type, size, rc);
}

WINSUB_API DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName) {
  Count("DeletePrinterDataW");
  DWORD rc = winsub::internal::FailThisPrinterDataWrite()
                 ? ERROR_DISK_FULL
                 : DeleteData(printer, winsub::internal::kPrinterDriverData, valueName);
  // Deletions carry no type or size, so the log entry holds 0 for both.
  return Logged("DeletePrinterDataW", valueName, 0, 0, rc);
}

WINSUB_API DWORD DeletePrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName) {
  Count("DeletePrinterDataExW");
  DWORD rc = winsub::internal::FailThisPrinterDataWrite()
                 ? ERROR_DISK_FULL
                 : DeleteData(printer, keyName ? keyName : u"", valueName);
  return Logged("DeletePrinterDataExW", valueName, 0, 0, rc);
}

WINSUB_API DWORD EnumPrinterDataW(HANDLE printer, DWORD index, LPWSTR valueName, DWORD nameSize,
                                  LPDWORD nameNeeded, LPDWORD type, LPBYTE data, DWORD dataSize,
                                  LPDWORD dataNeeded) {
  Count("EnumPrinterDataW");
  PrinterHandle h;
  if (!FindHandle(printer, &h) || h.name.empty()) return ERROR_INVALID_HANDLE;
  if (nameNeeded == nullptr || dataNeeded == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<RegValueRow> rows;
  winsub::internal::RegStoreValues(
      winsub::internal::PrinterDataPath(h.name, winsub::internal::kPrinterDriverData), &rows);
  // With both sizes 0 the index is ignored and the largest sizes are returned. The two maxima may
  // come from different values: names of 3 and 5 characters with 10 and 4 data bytes give 12 and
  // 10.
  if (nameSize == 0 && dataSize == 0) {
    if (rows.empty()) return ERROR_NO_MORE_ITEMS;
    DWORD longestName = 0, longestData = 0;
    for (const RegValueRow& r : rows) {
      longestName = std::max(longestName, static_cast<DWORD>((r.name.size() + 1) * 2));
      longestData = std::max(longestData, static_cast<DWORD>(r.data.size()));
    }
    *nameNeeded = longestName;
    *dataNeeded = longestData;
    return ERROR_SUCCESS;
  }
  // The rows are read again on every call, so an index refers to the store as it is now; adding or
  // deleting values during an enumeration can shift it.
  if (index >= rows.size()) return ERROR_NO_MORE_ITEMS;
  const RegValueRow& r = rows[index];
  *nameNeeded = static_cast<DWORD>((r.name.size() + 1) * 2);
  *dataNeeded = static_cast<DWORD>(r.data.size());
  // Both needed sizes are already set, so the caller can retry with the same index. Null data
  // passes only with size 0 and a value that has no data.
  if (valueName == nullptr || nameSize < *nameNeeded || (data == nullptr && dataSize != 0) ||
      dataSize < r.data.size())
    return ERROR_MORE_DATA;
  std::memcpy(valueName, r.name.c_str(), *nameNeeded);
  if (type) *type = r.type;
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): value data, not text.
  if (!r.data.empty()) std::memcpy(data, r.data.data(), r.data.size());
  return ERROR_SUCCESS;
}

// The returned handle is what ImpersonatePrinterClient takes to put the thread's token back, so
// the caller should keep it between the two calls.
WINSUB_API HANDLE RevertToPrinterSelf(void) {
  Count("RevertToPrinterSelf");
  return winsub::internal::DetachThreadToken();
}

WINSUB_API BOOL ImpersonatePrinterClient(HANDLE token) {
  Count("ImpersonatePrinterClient");
  if (!winsub::internal::AttachThreadToken(token)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
