// kolthost fake install: puts a test fake of an outside DLL into a printer's driver directory
// under the Windows name the driver loads it by. A fake's script is machine settings
// ("fake.jc.*" for the job-credential DLL, "fake.bidi.*" for the bidirectional DLL,
// "fake.tse.answer" for the terminal-services helper, "fake.expand.*" for a program of the
// driver's "Expand File" section, installed under the name given after "expand"; "fake.relay.*"
// for the relay DLL, which goes to the system directory with its server program and its switch).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.h"
#include "driver_library.h"
#include "relay_protocol.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/sysinfo.h"
#include "winsub/wtext.h"

namespace fs = std::filesystem;

namespace {
struct Fake {
  const char* kind;
  const char* builtFile;  // below tests/fakes of a build tree
  const char16_t* windowsName;
};
const Fake kFakes[] = {
    {"jc", "fake_job_credentials.so", u"QEVJC64.DLL"},
    {"bidi", "fake_bidi_device.so", u"qv4zoh44.dll"},
    {"tse", "fake_terminal_services_helper.so", u"QV71N886.dll"},
    {"expand", "fake_expand", nullptr},  // named by the command
    {"relay", "fake_zuduzodu.so", u"ZUDUZODU.dll"},
};

// The fake built beside this kolthost: its build tree's tests/fakes.
std::string BuiltFake(const Fake& fake) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return (self.parent_path() / ".." / ".." / "tests" / "fakes" / fake.builtFile).lexically_normal().string();
}

// The relay DLL lives in the system directory and is switched on in the machine's registry; its
// server program is this kolthost, linked into the client machine where the fake starts it.
int InstallRelay(const std::string& source) {
  WCHAR system[MAX_PATH] = {0};
  GetSystemDirectoryW(system, MAX_PATH);
  std::u16string target = std::u16string(system) + u"\\ZUDUZODU.dll";
  if (!winsub::host::InstallFile(source, target))
    return Fail("fake install: cannot write " + winsub::Utf16ToUtf8(target));
  std::string program, self;
  std::error_code ec;
  self = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec || !winsub::machine::ToHostPath(kRelayServerProgram, program))
    return Fail("fake install: no server program");
  fs::remove(program, ec);
  fs::create_symlink(self, program, ec);
  if (ec) return Fail("fake install: cannot link the server program at " + program);
  winsub::host::SpoolerRights installer;  // an installer's change of the machine's registry
  HKEY key = nullptr;
  DWORD on = 1;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\Orvel Printer Driver", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return Fail("fake install: cannot open the relay switch's key");
  LONG status =
      RegSetValueExW(key, u"ZTBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return Fail("fake install: cannot switch the relay on");
  std::printf("%s\n", winsub::Utf16ToUtf8(target).c_str());
  return 0;
}

// The driver asks the bidirectional DLL only on a queue with bidirectional support on, as the
// port that brings the DLL turns it on. Changing the queue takes an administrator.
bool EnableBidiQueue(const std::string& printer) {
  std::u16string name = winsub::Utf8ToUtf16(printer);
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, MAXIMUM_ALLOWED};
  if (!OpenPrinterW(name.data(), &handle, &all)) return false;
  DWORD needed = 0;
  GetPrinterW(handle, 2, nullptr, 0, &needed);
  std::vector<BYTE> block(needed + 8);
  bool ok = needed && GetPrinterW(handle, 2, block.data(), needed, &needed);
  if (ok) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
    info->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
    ok = SetPrinterW(handle, 2, block.data(), 0);
  }
  ClosePrinter(handle);
  return ok;
}
}  // namespace

int FakeInstallCommand(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root"), printer = Option(args, "--printer"),
              from = Option(args, "--from");
  std::string kind = args.empty() ? std::string() : args.back();
  std::u16string programName;
  if (args.size() >= 2 && args[args.size() - 2] == "expand") {
    kind = "expand";
    programName = winsub::Utf8ToUtf16(args.back());
  }
  const Fake* fake = nullptr;
  for (const Fake& f : kFakes)
    if (kind == f.kind && (f.windowsName || !programName.empty())) fake = &f;
  bool relay = fake && std::string(fake->kind) == "relay";
  if (root.empty() || (printer.empty() && !relay) || !fake)
    return Fail(
        "fake install: expected --root DIR --printer NAME [--from FILE] jc|bidi|tse|expand NAME|relay");
  if (!AttachExisting(root)) return Fail("fake install: " + NoMachine(root));
  if (relay) {
    std::string source = from.empty() ? BuiltFake(*fake) : from;
    if (source.empty() || !fs::is_regular_file(source)) return Fail("fake install: no file " + source);
    return InstallRelay(source);
  }
  std::u16string directory;
  if (!PrinterDriverDirectory(winsub::Utf8ToUtf16(printer), &directory))
    return Fail("fake install: no printer \"" + printer + "\"");
  std::string source = from.empty() ? BuiltFake(*fake) : from;
  if (source.empty() || !fs::is_regular_file(source)) return Fail("fake install: no file " + source);
  std::u16string target = directory + (fake->windowsName ? std::u16string(fake->windowsName) : programName);
  if (!winsub::host::InstallFile(source, target)) {
    std::fprintf(stderr, "kolthost: fake install: cannot write %s\n", winsub::Utf16ToUtf8(target).c_str());
    return 1;
  }
  if (std::string(fake->kind) == "bidi" && !EnableBidiQueue(printer)) {
    std::fprintf(stderr,
                 "kolthost: fake install: cannot turn on bidirectional support of \"%s\" "
                 "(an administrator's change)\n",
                 printer.c_str());
    return 1;
  }
  std::printf("%s\n", winsub::Utf16ToUtf8(target).c_str());
  return 0;
}
