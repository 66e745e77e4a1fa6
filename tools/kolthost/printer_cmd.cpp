// kolthost's spooler commands: installing the driver and a printer, listing printers and
// printer data, and setting one printer-data value.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "in_process/model_facts.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/sysinfo.h"
#include "winsub/wtext.h"

namespace fs = std::filesystem;
using winsub::Utf16ToUtf8;
using winsub::Utf8ToUtf16;

namespace {
// The deliverables and the Windows names they are installed under (the model record names
// the interface DLL; the spool DLL it names lies outside the driver): the graphics DLL is
// the driver file, the interface DLL the configuration file, the settings API a dependent file.
struct Deliverable {
  const char* buildDir;  // below src/code64 of a build tree
  // Also the name looked for directly in a --drivers DIR, where buildDir plays no part.
  const char* file;
  // Null in the temporary row that ResourceModulePath builds; DeliverablePath does not read this
  // field.
  const char16_t* windowsName;
};
// The order is tied to the slots array in InstallDriverAndPrinter: row 0 becomes the driver file,
// row 1 the configuration file and row 2 a dependent file. A row added here needs an entry there
// as well, null for a dependent file, since slots is indexed by the row number.
const Deliverable kDeliverables[] = {
    {"gr64", "koltgr.so", u"KOLTGR.DLL"},
    {"ui64", "koltui.so", u"QV48L816.DLL"},
    {"exclude", "koltexc.so", u"KOLTEXC.DLL"},
};
// The stand-in spool DLL, installed under the spool-DLL name of the model record.
const char kSpoolStandIn[] = "spool_capture.so";
// The driver's own UI resource modules, built beside the interface DLL and installed under
// their own names: the module the sample model names (in English) and its second module.
const char* const kResourceModules[] = {"QV48R8US.DLL", "QV48C8XX.DLL"};

// The driver's help file, built beside the interface DLL from the help-topic table.
const char kHelpFile[] = "KOLTHELP.chm";

// Where the stand-in is: in --drivers DIR, else beside kolthost's folder in the build tree.
std::string SpoolStandInPath(const std::string& driversDir) {
  // A given folder decides alone: its path is returned whether or not the file exists, and the
  // build tree is not tried as a second choice. The caller checks for the file.
  if (!driversDir.empty()) return (fs::path(driversDir) / kSpoolStandIn).string();
  std::error_code ec;
  // /proc/self/exe links to the running program, so the result does not depend on the current
  // directory. If the link cannot be read, the function returns an empty string, which the caller
  // treats like a missing file.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  // A program at /b/tools/kolthost/kolthost gives /b/tools/spool-capture/spool_capture.so.
  // lexically_normal resolves the ".." in the text alone, without looking at the disk.
  return (self.parent_path() / ".." / "spool-capture" / kSpoolStandIn).lexically_normal().string();
}

// Values of "--name value" options; repeated options keep every value.
std::vector<std::string> Options(const std::vector<std::string>& args, const char* name) {
  // The same scan as in Option, but collecting: --ini a --ini b gives a and b in that order. A
  // name that is the last word has no value and adds nothing.
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) out.push_back(args[i + 1]);
  return out;
}

// Where a deliverable is: in --drivers DIR, else in the build tree this kolthost belongs to.
std::string DeliverablePath(const Deliverable& d, const std::string& driversDir) {
  if (!driversDir.empty()) return (fs::path(driversDir) / d.file).string();
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return (self.parent_path() / ".." / ".." / "src" / "code64" / d.buildDir / d.file)
      .lexically_normal()
      .string();
}

// A resource module of the driver: in --drivers DIR, else beside the built interface DLL.
std::string ResourceModulePath(const char* file, const std::string& driversDir) {
  // Builds a temporary row with the interface DLL's folder, so that the modules and the help file
  // are searched for in the same way as the deliverables.
  return DeliverablePath(Deliverable{"ui64", file, nullptr}, driversDir);
}

// Compares the last path component without regard to case, as Windows treats file names:
// /x/qv48r8us.dll counts as QV48R8US.DLL.
bool SameFileName(const std::string& path, const char* name) {
  return strcasecmp(fs::path(path).filename().string().c_str(), name) == 0;
}

std::string Text(LPCWSTR text) { return text ? Utf16ToUtf8(text) : std::string(); }

std::vector<std::string> MultiText(LPCWSTR text) {
  std::vector<std::string> out;
  // A multi-string is a row of null-terminated strings closed by an empty one. For A, null, BC,
  // null, null the step of length + 1 leads from A to BC and then to the closing null, where *p
  // ends the loop. A null pointer gives an empty list.
  for (const WCHAR* p = text; p && *p; p += std::char_traits<char16_t>::length(p) + 1)
    out.push_back(Utf16ToUtf8(p));
  return out;
}

// One printer's facts as the spooler answers them to a driver.
struct PrinterFacts {
  std::string name, server, port, driver, driverPath, dataFile, configFile, helpFile;
  std::vector<std::string> dependents;
  DWORD attributes = 0;
};

// True only when both the printer and its driver were read. If the driver query fails, the
// printer's fields are already filled although the result is false, so a caller must not use facts
// then.
bool QueryFacts(const std::u16string& name, PrinterFacts* facts) {
  // OpenPrinterW takes a pointer to writable characters, which the const name cannot give.
  std::u16string copy = name;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(copy.data(), &printer, nullptr)) return false;
  DWORD needed = 0;
  bool ok = false;
  // This call has no buffer and is made for the size it leaves in needed, so its result is not
  // tested. The 8 bytes added below keep the vector from being empty if needed stays 0.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed + 8);
  if (GetPrinterW(printer, 2, info.data(), needed, &needed)) {
    // The structure's string pointers lead into the info buffer, so Text copies each string before
    // the buffer goes away.
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    facts->name = Text(p2->pPrinterName);
    facts->server = Text(p2->pServerName);
    facts->port = Text(p2->pPortName);
    facts->driver = Text(p2->pDriverName);
    facts->attributes = p2->Attributes;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> driver(needed + 8);
    if (GetPrinterDriverW(printer, nullptr, 3, driver.data(), needed, &needed)) {
      auto* d3 = reinterpret_cast<DRIVER_INFO_3W*>(driver.data());
      facts->driverPath = Text(d3->pDriverPath);
      facts->dataFile = Text(d3->pDataFile);
      facts->configFile = Text(d3->pConfigFile);
      facts->helpFile = Text(d3->pHelpFile);
      facts->dependents = MultiText(d3->pDependentFiles);
      ok = true;
    }
  }
  // Failed queries come through here as well as the success, so the handle is closed after each
  // successful open.
  ClosePrinter(printer);
  return ok;
}

// A value as text: strings as they are, numbers in decimal, the rest in hex.
std::string ValueText(uint32_t type, const std::string& data, bool json) {
  // A REG_DWORD whose data is not exactly 4 bytes skips this branch and is shown in hex. The
  // number has no quotes in either form, which makes it a JSON number.
  if (type == REG_DWORD && data.size() == 4) {
    uint32_t v;
    std::memcpy(&v, data.data(), 4);
    return std::to_string(v);
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // Two bytes make one UTF-16 unit, and an odd last byte is dropped by the division. Stored
    // terminators are removed afterwards: 41 00 42 00 00 00 becomes AB.
    std::u16string text(data.size() / 2, u'\0');
    std::memcpy(text.data(), data.data(), text.size() * 2);
    while (!text.empty() && text.back() == 0) text.pop_back();
    return json ? JsonString(Utf16ToUtf8(text)) : Utf16ToUtf8(text);
  }
  return json ? JsonString(HexBytes(data)) : HexBytes(data);
}
// The administrator's deployment INI, "KOLT.ini" in the system directory, where the printer's
// installation finds it.
bool PlaceDeploymentIni(const std::string& file) {
  WCHAR system[MAX_PATH] = {};
  if (!GetSystemDirectoryW(system, MAX_PATH)) return false;
  std::string host;
  if (!winsub::machine::ToHostPath(std::u16string(system) + u"\\KOLT.ini", host)) return false;
  std::error_code code;
  // A failure is not tested here, because copy_file then fails as well and gives the false result.
  fs::create_directories(fs::path(host).parent_path(), code);
  // overwrite_existing lets a repeated installation replace the INI placed by an earlier one.
  return fs::copy_file(file, host, fs::copy_options::overwrite_existing, code);
}
}  // namespace

// Makes or reuses the machine, collects the driver's files, installs them in one AddDriver call
// and then adds a printer or, with connectionServer, a connection. A failure sets *error and
// returns false, mostly in one statement through the comma operator; *installedDriver is written
// only on success. Nothing is undone here on failure, so what earlier steps made is left as it is.
// The model and the deployment INI are checked before InitMachine, so that a wrong path for either
// ends the call before the machine is touched.
bool InstallDriverAndPrinter(const std::string& root, const std::string& printer, const std::string& model,
                             const std::string& driverName, const std::string& driversDir,
                             const std::vector<std::string>& inis, std::string* installedDriver,
                             std::string* error, const std::string& deployFile = std::string(),
                             const std::string& connectionServer = std::string()) {
  if (!fs::is_regular_file(model)) return *error = "no model description file " + model, false;
  if (!deployFile.empty() && !fs::is_regular_file(deployFile))
    return *error = "no deployment INI " + deployFile, false;
  if (!winsub::host::InitMachine(root)) return *error = "cannot make a machine at " + root, false;
  if (!deployFile.empty() && !PlaceDeploymentIni(deployFile))
    return *error = "cannot place " + deployFile, false;

  winsub::host::DriverSpec driver;
  driver.name = driverName.empty() ? DefaultDriverName() : Utf8ToUtf16(driverName);
  driver.data = {model, {}};
  // Runs parallel to kDeliverables; a null entry sends the file to the dependent files.
  winsub::host::DriverFile* slots[] = {&driver.driver, &driver.config, nullptr};
  for (size_t i = 0; i < sizeof kDeliverables / sizeof kDeliverables[0]; ++i) {
    std::string path = DeliverablePath(kDeliverables[i], driversDir);
    if (path.empty() || !fs::is_regular_file(path))
      return *error = "no " + std::string(kDeliverables[i].file) + " (build first, or give --drivers DIR)",
             false;
    winsub::host::DriverFile file{path, kDeliverables[i].windowsName};
    if (slots[i])
      *slots[i] = file;
    else
      driver.dependents.push_back(file);
  }
  std::string spool = SpoolStandInPath(driversDir);
  if (spool.empty() || !fs::is_regular_file(spool)) {
    *error = "no ";
    error->append(kSpoolStandIn).append(" (build first, or give --drivers DIR)");
    return false;
  }
  driver.dependents.push_back({spool, SpoolDllName()});
  // A model's sheets need its resource module; a file of the same name given with --ini wins.
  for (const char* module : kResourceModules) {
    std::string path = ResourceModulePath(module, driversDir);
    bool given = std::any_of(inis.begin(), inis.end(),
                             [&](const std::string& ini) { return SameFileName(ini, module); });
    // Unlike with the deliverables, a missing module is no error: it is left out and the
    // installation goes on.
    if (!given && !path.empty() && fs::is_regular_file(path)) driver.dependents.push_back({path, {}});
  }
  // The help file F1 and the Help buttons name, under the name the model gives it.
  std::string help = ResourceModulePath(kHelpFile, driversDir);
  std::u16string helpName = HelpFileNameOfModel(model);
  if (!helpName.empty() && !help.empty() && fs::is_regular_file(help))
    driver.dependents.push_back({help, helpName});
  // These files were named by the caller, so a missing one ends the installation instead of being
  // passed over.
  for (const std::string& ini : inis) {
    if (!fs::is_regular_file(ini)) return *error = "no INI file " + ini, false;
    driver.dependents.push_back({ini, {}});
  }
  if (!winsub::host::AddDriver(driver)) return *error = "cannot install the driver files", false;
  if (!connectionServer.empty()) {
    // The spooler's ADD_CONNECTION event runs the driver's set-up of a client connection.
    if (!winsub::host::AddConnection(Utf8ToUtf16(connectionServer), Utf8ToUtf16(printer), driver.name))
      return *error = "cannot add the connection \\\\" + connectionServer + "\\" + printer, false;
    *installedDriver = Utf16ToUtf8(driver.name);
    // A connection takes the place of the local printer, so the AddPrinter step below is not
    // reached.
    return true;
  }
  winsub::host::PrinterSpec spec;
  spec.name = Utf8ToUtf16(printer);
  spec.driver = driver.name;
  if (!winsub::host::AddPrinter(spec)) return *error = "cannot add the printer " + printer, false;
  *installedDriver = Utf16ToUtf8(driver.name);
  return true;
}

// The short form of the call above: default driver name, files from the build tree, no INI files
// and a local printer. The name of the installed driver is not handed on to the caller.
bool InstallModel(const std::string& root, const std::string& printer, const std::string& model,
                  std::string* error) {
  std::string driver;
  return InstallDriverAndPrinter(root, printer, model, std::string(), std::string(), {}, &driver, error);
}

int Install(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root"), printer = Option(args, "--printer"),
              model = Option(args, "--model");
  if (root.empty() || printer.empty() || model.empty())
    return Fail("install: expected --root DIR --printer NAME --model FILE");
  std::string driver, error;
  std::string server = Option(args, "--connection");
  // The other printers' data files before: a driver installed again with another model changes
  // the data file of every printer of that driver, which deserves a word.
  std::map<std::string, PrinterFacts> before;
  // On a first installation there is no machine to attach yet, so before stays empty and the
  // comparison afterwards has nothing to do.
  if (AttachExisting(root)) {
    for (const std::u16string& name : winsub::host::ListPrinters()) {
      PrinterFacts f;
      if (QueryFacts(name, &f)) before[f.name] = f;
    }
  }
  if (!InstallDriverAndPrinter(root, printer, model, Option(args, "--driver"), Option(args, "--drivers"),
                               Options(args, "--ini"), &driver, &error, Option(args, "--deploy"), server))
    return Fail("install: " + error);
  for (const auto& [name, old] : before) {
    PrinterFacts now;
    // Skips the printer just installed, one that can no longer be queried and those of other
    // drivers. Example: A and B share a driver and B is installed again with another model; A is
    // compared, its data file has changed and the warning names the new and the old file.
    if (name == printer || !QueryFacts(Utf8ToUtf16(name), &now) || now.driver != driver) continue;
    if (now.dataFile != old.dataFile)
      std::fprintf(stderr,
                   "kolthost: install: warning: printer \"%s\" of driver \"%s\" now uses the data file %s "
                   "(it used %s)\n",
                   name.c_str(), driver.c_str(), now.dataFile.c_str(), old.dataFile.c_str());
  }
  std::string queue = server.empty() ? printer : "\\\\" + server + "\\" + printer;
  std::printf("installed %s \"%s\" with driver \"%s\" at %s\n", server.empty() ? "printer" : "connection",
              queue.c_str(), driver.c_str(), root.c_str());
  return 0;
}

int Printers(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root");
  if (!AttachExisting(root))
    return Fail("printers: no machine at " + (root.empty() ? std::string("(give --root DIR)") : root));
  bool json = HasFlag(args, "--json");
  if (json) std::printf("[");
  // Puts the comma in front of each entry but the first, as JSON allows none after the last.
  bool first = true;
  for (const std::u16string& name : winsub::host::ListPrinters()) {
    PrinterFacts f;
    if (!QueryFacts(name, &f)) return Fail("printers: cannot query " + Utf16ToUtf8(name));
    if (!json) {
      std::printf("%s\n  driver      %s\n  server      %s\n  port        %s\n  attributes  0x%x\n",
                  f.name.c_str(), f.driver.c_str(), f.server.empty() ? "(local)" : f.server.c_str(),
                  f.port.c_str(), f.attributes);
      std::printf("  driver file %s\n  data file   %s\n  config file %s\n", f.driverPath.c_str(),
                  f.dataFile.c_str(), f.configFile.c_str());
      for (const std::string& d : f.dependents) std::printf("  dependent   %s\n", d.c_str());
      continue;
    }
    std::string deps;
    for (const std::string& d : f.dependents) deps += (deps.empty() ? "" : ", ") + JsonString(d);
    // An empty server or help file is written as null. The attributes are in decimal, as JSON has
    // no hex numbers, while the text form shows them in hex.
    std::printf(
        "%s{\"name\": %s, \"server\": %s, \"port\": %s, \"driver\": %s, \"attributes\": %u, "
        "\"driverPath\": %s, \"dataFile\": %s, \"configFile\": %s, \"helpFile\": %s, \"dependentFiles\": "
        "[%s]}",
        first ? "" : ", ", JsonString(f.name).c_str(),
        f.server.empty() ? "null" : JsonString(f.server).c_str(), JsonString(f.port).c_str(),
        JsonString(f.driver).c_str(), f.attributes, JsonString(f.driverPath).c_str(),
        JsonString(f.dataFile).c_str(), JsonString(f.configFile).c_str(),
        f.helpFile.empty() ? "null" : JsonString(f.helpFile).c_str(), deps.c_str());
    first = false;
  }
  if (json) std::printf("]\n");
  return 0;
}

int PrinterData(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root"), printer = Option(args, "--printer");
  if (printer.empty()) return Fail("printer-data: expected --root DIR --printer NAME");
  if (!AttachExisting(root))
    return Fail("printer-data: no machine at " + (root.empty() ? std::string("(give --root DIR)") : root));
  std::u16string name = Utf8ToUtf16(printer);
  HANDLE handle = nullptr;
  // The handle is closed again unused; opening it shows that the printer exists, so a wrong name
  // is reported before its data is asked for.
  if (!OpenPrinterW(name.data(), &handle, nullptr))
    return Fail("printer-data: no printer \"" + printer + "\"");
  ClosePrinter(handle);
  bool json = HasFlag(args, "--json");
  auto entries = winsub::host::ListPrinterData(name);
  // For the text form; in JSON an empty list comes out as [].
  if (!json && entries.empty()) std::printf("(no printer data)\n");
  if (json) std::printf("[");
  bool first = true;
  for (const auto& e : entries) {
    if (json) {
      std::printf("%s{\"key\": %s, \"name\": %s, \"type\": \"%s\", \"value\": %s, \"bytes\": %zu}",
                  first ? "" : ", ", JsonString(Utf16ToUtf8(e.key)).c_str(),
                  JsonString(Utf16ToUtf8(e.name)).c_str(), RegistryTypeName(e.type),
                  ValueText(e.type, e.data, true).c_str(), e.data.size());
      first = false;
    } else {
      std::printf("%-18s %-24s %-12s %s\n", Utf16ToUtf8(e.key).c_str(), Utf16ToUtf8(e.name).c_str(),
                  RegistryTypeName(e.type), ValueText(e.type, e.data, false).c_str());
    }
  }
  if (json) std::printf("]\n");
  return 0;
}

int PrinterDataSet(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root"), printer = Option(args, "--printer"),
              value = Option(args, "--value");
  // Each HasFlag adds 0 or 1, so forms counts the different value options given, and exactly one
  // is required.
  int forms = HasFlag(args, "--dword") + HasFlag(args, "--sz") + HasFlag(args, "--binary");
  if (printer.empty() || value.empty() || forms != 1)
    return Fail(
        "printer-data set: expected --root DIR --printer NAME --value NAME (--dword N | --sz TEXT | --binary "
        "FILE)");
  DWORD type = REG_BINARY;
  std::string data;
  if (HasFlag(args, "--dword")) {
    std::string text = Option(args, "--dword");
    char* end = nullptr;
    // strtoull reports an overflow through errno but does not clear it on success, so an old value
    // has to go first. Its base 0 reads 0x10 as 16 and 010 as 8.
    errno = 0;
    unsigned long long number = text.empty() ? 0 : std::strtoull(text.c_str(), &end, 0);
    // The empty test must come first, because end is still null in that case. A leading minus is
    // refused by hand, as strtoull accepts it and wraps the value; *end catches trailing
    // characters as in 12x. Parsing in 64 bits lets 4294967296 be seen as too large instead of
    // being cut to 0.
    if (text.empty() || text[0] == '-' || *end || errno || number > 0xFFFFFFFFull)
      return Fail("printer-data set: --dword takes a number from 0 to 4294967295, not '" + text + "'");
    auto word = static_cast<uint32_t>(number);
    data.assign(reinterpret_cast<const char*>(&word), sizeof word);
    type = REG_DWORD;
  } else if (HasFlag(args, "--sz")) {
    std::u16string text = Utf8ToUtf16(Option(args, "--sz"));
    // The terminating null is stored too: AB takes (2 + 1) * 2 = 6 bytes.
    data.assign(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(char16_t));
    type = REG_SZ;
  } else {
    std::string file = Option(args, "--binary");
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) return Fail("printer-data set: cannot read " + file);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Comes after the value has been parsed or read, so bad input ends the command before the
  // machine is touched.
  if (!AttachExisting(root))
    return Fail("printer-data set: no machine at " +
                (root.empty() ? std::string("(give --root DIR)") : root));
  // Writing printer data takes an administrator's handle, as the administrator who sets a
  // lock has; the machine's user is put back after.
  std::string wasAdmin = winsub::machine::GetSetting("user.admin", "0");
  winsub::machine::SetSetting("user.admin", "1");
  std::u16string name = Utf8ToUtf16(printer);
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  bool opened = OpenPrinterW(name.data(), &handle, &defaults) != 0;
  // Put back before opened is tested, so the return for a failed open leaves the setting as it was
  // too. The write below goes through the handle, which was opened while the setting was 1.
  winsub::machine::SetSetting("user.admin", wasAdmin);
  if (!opened) return Fail("printer-data set: no printer \"" + printer + "\"");
  std::u16string valueName = Utf8ToUtf16(value);
  // Returns the error code itself and not TRUE or FALSE, so it is compared with ERROR_SUCCESS and
  // can go straight into the message.
  DWORD result = SetPrinterDataW(handle, valueName.data(), type, reinterpret_cast<BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size()));
  ClosePrinter(handle);
  if (result != ERROR_SUCCESS)
    return Fail("printer-data set: cannot write \"" + value + "\" (error " + std::to_string(result) + ")");
  std::printf("set \"%s\" of \"%s\" (%s, %zu bytes)\n", value.c_str(), printer.c_str(),
              RegistryTypeName(type), data.size());
  return 0;
}
