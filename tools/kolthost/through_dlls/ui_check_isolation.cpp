/*
 * Takes a copy in memory of the C: drive's files and one printer's data, and later makes both
 * match that copy again. KeepPrinterState must run first; the KeptPrinterState it returns is all
 * that PutPrinterStateBack works from. Both go through OpenAsAdministrator for the printer, while
 * the drive is read and rewritten through its host folder, with removals tried through the Windows
 * calls first.
 */
#include "ui_check_isolation.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "winsub/files.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace fs = std::filesystem;

namespace {
// A printer-data value name longer than this (in characters) is no value the driver writes.
constexpr DWORD kValueNameChars = 1024;

// The drive holds the installed driver's modules: read in one piece, not a character at a time.
bool ReadWhole(const fs::path& path, std::string* out) {
  // Opened at its end, so that tellg gives the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  out->resize(static_cast<size_t>(size));
  in.seekg(0);
  in.read(out->data(), size);
  // A short read counts as a failure; an empty file reads 0 of 0 bytes and succeeds.
  return in.gcount() == size;
}

bool KeepDrive(KeptPrinterState* kept) {
  if (!winsub::machine::ToHostPath(u"C:\\", kept->drive)) return false;
  std::error_code error;
  fs::path drive(kept->drive);
  for (fs::recursive_directory_iterator it(drive, error), end; !error && it != end; it.increment(error)) {
    // Paths relative to the drive are the keys that PutDriveBack looks up again, so both must form
    // them alike.
    std::string relative = fs::relative(it->path(), drive, error).string();
    if (error) return false;
    if (it->is_directory(error)) {
      kept->folders.push_back(relative);
    } else if (it->is_regular_file(error) && !ReadWhole(it->path(), &kept->files[relative])) {
      return false;
    }
  }
  // An error in opening or advancing the iterator ends the loop quietly and is reported only here.
  return !error;
}

// Each value is asked for twice: first without a data buffer, to learn its size, then with one
// that fits. The first call's other results, such as "more data", are expected and do not end the
// loop.
std::map<std::u16string, KeptPrinterValue> PrinterValues(HANDLE printer) {
  std::map<std::u16string, KeptPrinterValue> values;
  for (DWORD index = 0;; ++index) {
    WCHAR name[kValueNameChars] = {};
    DWORD nameNeeded = 0, type = 0, dataNeeded = 0;
    // The name's size is passed in bytes, not characters.
    if (EnumPrinterDataW(printer, index, name, sizeof name, &nameNeeded, &type, nullptr, 0, &dataNeeded) ==
        ERROR_NO_MORE_ITEMS)
      break;
    KeptPrinterValue value;
    value.bytes.resize(dataNeeded);
    if (EnumPrinterDataW(printer, index, name, sizeof name, &nameNeeded, &value.type, value.bytes.data(),
                         dataNeeded, &dataNeeded) != ERROR_SUCCESS)
      break;
    values[name] = std::move(value);
  }
  return values;
}

void PutDriveBack(const KeptPrinterState& kept) {
  std::error_code error;
  fs::path drive(kept.drive);
  std::set<std::string> keptFolders(kept.folders.begin(), kept.folders.end());
  std::vector<fs::path> added;
  for (fs::recursive_directory_iterator it(drive, error), end; !error && it != end; it.increment(error)) {
    std::string relative = fs::relative(it->path(), drive, error).string();
    bool folder = it->is_directory(error);
    // Only collected here, since removing entries would disturb the running iterator. A folder is
    // listed before its contents, so the reversed walk below empties it before RemoveDirectoryW,
    // which takes only empty folders.
    if (folder ? !keptFolders.count(relative) : !kept.files.count(relative)) added.push_back(it->path());
  }
  // Removed as the driver removes files, deepest first, so that the machine forgets what it kept
  // about them too (a file's security record outlives a removal behind its back).
  for (auto it = added.rbegin(); it != added.rend(); ++it) {
    // A relative "spool/a.dat" becomes "C:\spool\a.dat".
    std::u16string windows = u"C:\\" + winsub::Utf8ToUtf16(fs::relative(*it, drive, error).string());
    for (char16_t& c : windows)
      if (c == u'/') c = u'\\';
    if (fs::is_directory(*it, error) ? !RemoveDirectoryW(windows.c_str()) : !DeleteFileW(windows.c_str()))
      fs::remove_all(*it, error);
  }
  // Folders come before files, because an output stream creates no missing folder.
  for (const std::string& folder : kept.folders) fs::create_directories(drive / folder, error);
  for (const auto& [relative, contents] : kept.files) {
    std::string now;
    // Unchanged files are not rewritten and so keep their write time.
    if (ReadWhole(drive / relative, &now) && now == contents) continue;
    // A file made read-only since could not be opened for writing.
    fs::permissions(drive / relative, fs::perms::owner_write, fs::perm_options::add, error);
    std::ofstream(drive / relative, std::ios::binary | std::ios::trunc) << contents;
  }
}

void PutValuesBack(HANDLE printer, const std::map<std::u16string, KeptPrinterValue>& kept) {
  // PrinterValues returns a finished map, so deleting here cannot shift the indexes of a running
  // enumeration.
  for (const auto& [name, value] : PrinterValues(printer))
    if (!kept.count(name)) DeletePrinterDataW(printer, const_cast<WCHAR*>(name.c_str()));
  std::map<std::u16string, KeptPrinterValue> now = PrinterValues(printer);
  for (const auto& [name, value] : kept) {
    auto found = now.find(name);
    if (found != now.end() && found->second.type == value.type && found->second.bytes == value.bytes)
      continue;
    // SetPrinterDataW takes a pointer to bytes that are not const, hence the copy.
    std::vector<BYTE> bytes = value.bytes;
    SetPrinterDataW(printer, const_cast<WCHAR*>(name.c_str()), value.type, bytes.data(),
                    static_cast<DWORD>(bytes.size()));
  }
}
}  // namespace

// The printer opened as an administrator, who may write its data; the machine's user is put back
// at once.
HANDLE OpenAsAdministrator(const std::string& printerName) {
  std::u16string name = winsub::Utf8ToUtf16(printerName);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::string wasAdmin = winsub::machine::GetSetting("user.admin", "0");
  winsub::machine::SetSetting("user.admin", "1");
  bool opened = OpenPrinterW(name.data(), &printer, &all) != 0;
  // Put back before the result is looked at, so a failed open restores the user too.
  winsub::machine::SetSetting("user.admin", wasAdmin);
  return opened ? printer : nullptr;
}

KeptPrinterState KeepPrinterState(const std::string& printerName) {
  KeptPrinterState kept;
  HANDLE printer = OpenAsAdministrator(printerName);
  if (!printer) return kept;
  kept.values = PrinterValues(printer);
  ClosePrinter(printer);
  // Set last: when the printer does not open or the drive is read only in part, `read` stays
  // false.
  kept.read = KeepDrive(&kept);
  return kept;
}

void PutPrinterStateBack(const std::string& printerName, const KeptPrinterState& kept) {
  // With a partial copy, PutDriveBack would take each unrecorded file for an added one and delete
  // it.
  if (!kept.read) return;
  PutDriveBack(kept);
  HANDLE printer = OpenAsAdministrator(printerName);
  if (!printer) return;
  PutValuesBack(printer, kept.values);
  ClosePrinter(printer);
}
