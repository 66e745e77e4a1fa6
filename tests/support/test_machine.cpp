/*
 * Turns short test requests into winsub host operations and Windows calls on the attached machine.
 * Driver files are first staged in the machine's root and then installed from there. Steps that
 * need rights run through AsAdministrator, which switches the user.admin setting and puts it back.
 * Drive files are written and read on the host, after ToHostPath has translated their Windows
 * path.
 */
#include "test_machine.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "winsub/host.h"
#include "winsub/machine.h"

namespace test_machine {
namespace {
bool WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // False when the file could not be opened as well, since writing to a failed stream does nothing
  // and leaves it failed.
  return static_cast<bool>(out);
}

bool InstallWithData(const std::u16string& driver, const std::string& dataHostPath,
                     const std::u16string& dataFileName) {
  // One small file stands in for both the graphics and the interface DLL; it is rewritten at each
  // installation.
  std::string standIn = winsub::machine::Root() + "/driver-file.bin";
  if (!WriteHostFile(standIn, "driver")) return false;
  winsub::host::DriverSpec spec;
  spec.name = driver;
  spec.driver = {standIn, u"KOLTGR.DLL"};
  spec.data = {dataHostPath, dataFileName};
  spec.config = {standIn, u"KOLTUI.DLL"};
  return AsAdministrator([&] { return winsub::host::AddDriver(spec); });
}
}  // namespace

void SetAdministrator(bool on) { winsub::machine::SetSetting("user.admin", on ? "1" : "0"); }
// A machine where the setting was never written counts as not administrator.
bool IsAdministrator() { return winsub::machine::GetSetting("user.admin", "0") == "1"; }

bool InstallDriver(const std::u16string& driver, const std::string& description,
                   const std::u16string& dataFileName) {
  // The installation copies the file, so one staging file serves every driver.
  std::string staged = winsub::machine::Root() + "/driver-data.bin";
  // The description must be on disk before the installation reads it; a failed write ends here
  // without installing.
  return WriteHostFile(staged, description) && InstallWithData(driver, staged, dataFileName);
}

bool InstallDriverFromHostFile(const std::u16string& driver, const std::string& hostPath,
                               const std::u16string& dataFileName) {
  return InstallWithData(driver, hostPath, dataFileName);
}

bool AddPrinter(const std::u16string& name, const std::u16string& driver, const std::string& devmode) {
  winsub::host::PrinterSpec spec;
  spec.name = name;
  spec.driver = driver;
  spec.devmode = devmode;
  return winsub::host::AddPrinter(spec);
}

bool AddConnection(const std::u16string& name, const std::u16string& server, const std::u16string& driver) {
  winsub::host::PrinterSpec spec;
  spec.name = name;
  spec.server = server;
  spec.driver = driver;
  spec.port = u"";
  spec.attributes = 0x10;  // a network queue
  return winsub::host::AddPrinter(spec);
}

HANDLE OpenPrinterHandle(const std::u16string& name, bool allAccess) {
  // OpenPrinterW takes a non-const name pointer, so it gets a copy.
  std::u16string copy = name;
  HANDLE printer = nullptr;
  // Without allAccess the open runs as the current user, whatever SetAdministrator last set.
  if (!allAccess) return OpenPrinterW(copy.data(), &printer, nullptr) ? printer : nullptr;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  bool opened = AsAdministrator([&] { return OpenPrinterW(copy.data(), &printer, &defaults) != 0; });
  return opened ? printer : nullptr;
}

// The walk starts at 3, just past "C:\", and creates a folder at each backslash and at the end:
// "C:\a\b" creates "C:\a" at 4 and "C:\a\b" at 6.
bool MakeDriveDirectory(const std::u16string& path) {
  // Every missing folder on the way, as tests name deep folders directly.
  for (size_t i = 3; i <= path.size(); ++i)
    if (i == path.size() || path[i] == u'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  // CreateDirectoryW also fails for a folder that already exists, so its results are ignored and
  // this check decides. A file of that name gives false.
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteDriveFile(const std::u16string& path, const std::string& bytes, long long unixMs) {
  size_t cut = path.rfind(u'\\');
  // A backslash at index 2 is the drive's root, which needs no creating: "C:\x.txt" skips this,
  // while "C:\a\x.txt" has its cut at 4 and creates "C:\a".
  if (cut != std::u16string::npos && cut > 2 && !MakeDriveDirectory(path.substr(0, cut))) return false;
  std::string host;
  if (!winsub::machine::ToHostPath(path, host) || !WriteHostFile(host, bytes)) return false;
  if (unixMs == 0) return true;
  // Milliseconds are split into seconds and nanoseconds: 1500 becomes 1 s and 500000000 ns.
  struct timespec time = {unixMs / 1000, (unixMs % 1000) * 1000000};
  // utimensat takes the access time first and the write time second; both get the same value.
  struct timespec times[2] = {time, time};
  return utimensat(AT_FDCWD, host.c_str(), times, 0) == 0;
}

// A path that cannot be translated and a missing file both read as "", just like an empty file;
// DriveFileExists tells them apart.
std::string ReadDriveFile(const std::u16string& path) {
  std::string host;
  if (!winsub::machine::ToHostPath(path, host)) return "";
  std::ifstream in(host, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// True for a folder as well, since stat succeeds on either.
bool DriveFileExists(const std::u16string& path) {
  std::string host;
  struct stat st {};
  return winsub::machine::ToHostPath(path, host) && stat(host.c_str(), &st) == 0;
}
}  // namespace test_machine
