#include <filesystem>

#include "kernel/files_internal.h"
#include "kernel/machine_db.h"
#include "kernel/registry_store.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"

namespace fs = std::filesystem;

namespace winsub::host {
namespace {
// A new machine: a Windows 10 x64 workstation (with the suite bits Windows reports on a
// desktop: terminal services, single user), code page 1252, an English-US locale, a
// standard user, the real clock in UTC.
const std::pair<const char*, const char*> kDefaults[] = {
    {"codepage", "1252"}, {"clock.mode", "real"},  {"clock.utc_offset", "0"}, {"machine.name", "KOLT-PC"},
    {"os.major", "10"},   {"os.minor", "0"},       {"os.build", "19045"},     {"os.product", "1"},
    {"os.suite", "272"},  {"locale.lcid", "1033"}, {"user.name", "User"},     {"user.admin", "0"},
};

// The in-process server of the HTML Help control, as a Windows installation registers it.
constexpr char16_t kHtmlHelpServerKey[] =
    u"HKLM\\SOFTWARE\\Classes\\CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr char16_t kHtmlHelpServerPath[] = u"C:\\Windows\\System32\\hhctrl.ocx";

// The registry values every machine has, written when missing.
bool WriteMachineRegistry() {
  internal::RegValueRow row;
  if (internal::RegStoreGetValue(kHtmlHelpServerKey, u"", &row) == ERROR_SUCCESS) return true;
  return internal::RegStoreSetValue(kHtmlHelpServerKey, u"", REG_SZ, kHtmlHelpServerPath,
                                    sizeof kHtmlHelpServerPath, true) == ERROR_SUCCESS;
}
}  // namespace

bool Attach(const std::string& dir) { return machine::Attach(dir); }

bool InitMachine(const std::string& dir) {
  if (!machine::Attach(dir)) return false;
  for (const auto& [name, value] : kDefaults)
    if (machine::GetSetting(name, "\x01") == "\x01" && !machine::SetSetting(name, value)) return false;
  return WriteMachineRegistry();
}

std::vector<std::pair<std::string, std::string>> ListSettings() {
  std::vector<std::pair<std::string, std::string>> out;
  std::lock_guard<std::recursive_mutex> guard(internal::DbLock());
  sqlite3* db = internal::MachineDb();
  if (db == nullptr) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, value FROM machine_settings ORDER BY name", -1, &st, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  }
  sqlite3_finalize(st);
  return out;
}

bool SetSetting(const std::string& name, const std::string& value) {
  return machine::SetSetting(name, value);
}

void RunAsUser(const std::string& name) { machine::OverrideSettingInProcess("user.name", name); }

bool InstallFile(const std::string& hostSource, const std::u16string& windowsPath) {
  std::string target;
  if (!machine::ToHostPath(windowsPath, target)) return false;
  std::error_code ec;
  fs::create_directories(fs::path(target).parent_path(), ec);
  if (ec) return false;
  // Replace atomically so that a module loaded from the old file keeps its mapping.
  std::string temp = target + ".installing";
  fs::copy_file(hostSource, temp, fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  fs::rename(temp, target, ec);
  if (ec) return false;
  internal::ForgetAttributes(target);  // a freshly installed file has no attributes of an old one
  return true;
}
}  // namespace winsub::host
