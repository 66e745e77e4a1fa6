// kolthost api devmode: KOLTDrvGetDevmode (or, with --in, KOLTDrvGetDevmodeEx) as an outside
// application calls it, through KOLTEXC.DLL loaded from the printer's driver directory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "driver_library.h"
#include "in_process/devmode_report.h"
#include "in_process/settings_session.h"
#include "kolt/koltdrv.h"
#include "winsub/codepage.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {

// Fills SettingsSession::command when the report's session is opened; failure messages go through
// ApiFail and its shorter prefix instead.
const char kCommand[] = "api devmode";

// The pointers lead into the loaded DLL, so none may be called after FreeLibrary. The call order
// is enable, init, one of the two getters, getLastError, disable.
struct DevmodeExports {
  KOLTDrvEnableProc enable;
  KOLTDrvInitProc init;
  KOLTDrvGetDevmodeProc getDevmode;
  KOLTDrvGetDevmodeExProc getDevmodeEx;
  KOLTDrvGetLastErrorProc getLastError;
  KOLTDrvDisableProc disable;
};

int ApiFail(const std::string& message) { return Fail(std::string("api: ") + message); }

// The && chain stops at the first export that does not resolve, leaving later members null. On
// false the caller must use none of them.
bool ResolveAll(HMODULE module, DevmodeExports* api) {
  return ResolveExport(module, "KOLTDrvEnable", &api->enable) &&
         ResolveExport(module, "KOLTDrvInit", &api->init) &&
         ResolveExport(module, "KOLTDrvGetDevmode", &api->getDevmode) &&
         ResolveExport(module, "KOLTDrvGetDevmodeEx", &api->getDevmodeEx) &&
         ResolveExport(module, "KOLTDrvGetLastError", &api->getLastError) &&
         ResolveExport(module, "KOLTDrvDisable", &api->disable);
}

// Base 0 accepts decimal, hex and octal: "0x10" gives 16 and "010" gives 8. The whole text must be
// consumed, so "12a" fails at the 'a'. Empty text is refused first, because strtoll would leave
// end on the terminator and pass it off as 0.
bool ParseNumber(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 0);
  return end && *end == '\0';
}

}  // namespace

int ApiDevmodeCommand(const std::vector<std::string>& args) {
  std::string root, printer, in, out, flagsText, levelText = "20";
  bool json = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // An option that comes last has no value and falls through to the refusal below. A repeated
    // option overwrites its earlier value.
    bool hasValue = i + 1 < args.size();
    if (word == "--json") {
      json = true;
    } else if (word == "--root" && hasValue) {
      root = args[++i];
    } else if (word == "--printer" && hasValue) {
      printer = args[++i];
    } else if (word == "--flags" && hasValue) {
      flagsText = args[++i];
    } else if (word == "--level" && hasValue) {
      levelText = args[++i];
    } else if (word == "--in" && hasValue) {
      in = args[++i];
    } else if (word == "--out" && hasValue) {
      out = args[++i];
    } else {
      return ApiFail("unknown or incomplete option '" + word + "' (try --help)");
    }
  }
  long long flags = 0, level = 0;
  if (root.empty() || printer.empty()) return ApiFail("expected --root DIR --printer NAME");
  // There is no default for --flags, so leaving it out fails here on the empty text, while level
  // starts as "20". The upper bound keeps the later cast to uint32_t lossless.
  if (!ParseNumber(flagsText, &flags) || flags < 0 || flags > 0xFFFFFFFFll)
    return ApiFail("expected --flags N (a 32-bit number)");
  if (!ParseNumber(levelText, &level) || level < INT32_MIN || level > INT32_MAX)
    return ApiFail("--level takes a number");
  std::vector<BYTE> input;
  std::string error;
  if (!in.empty() && !ReadDevmodeFile(in, &input, &error)) return ApiFail(error);
  if (!AttachExisting(root)) return ApiFail(NoMachine(root));
  std::u16string wide = winsub::Utf8ToUtf16(printer);
  DriverLibrary library;
  DriverLoadFault fault = LoadDriverLibrary(wide, u"KOLTEXC.DLL", &library);
  if (fault == kNoPrinterDriver) return ApiFail("no printer \"" + printer + "\"");
  if (fault) return ApiFail("no KOLTEXC.DLL in the printer's driver directory");
  HMODULE module = library.module;
  DevmodeExports api = {};
  if (!ResolveAll(module, &api)) {
    FreeLibrary(module);
    return ApiFail("KOLTEXC.DLL lacks a KOLTDrv export");
  }
  std::string ansi = AnsiOfUtf8(printer);
  // An empty ANSI name skips enable and counts as no handle. Then result and lastError keep their
  // -1 and are still printed.
  uint32_t handle = ansi.empty() ? 0 : api.enable(ansi.c_str());
  int32_t result = -1, lastError = -1;
  std::vector<BYTE> devmode(KOLTDRV_DEVMODE_BYTES, 0);
  if (handle) {
    DrvInitRecord record = {0, static_cast<int32_t>(level)};
    api.init(handle, &record);
    auto value = static_cast<uint32_t>(flags);
    result = in.empty() ? api.getDevmode(handle, value, devmode.data())
                        : api.getDevmodeEx(handle, value, devmode.data(), input.data());
    // Must be read before disable, which ends the use of the handle.
    lastError = api.getLastError(handle);
    api.disable(handle);
  }
  FreeLibrary(module);
  // Only a return of exactly KOLTDRV_DEVMODE_BYTES counts as a copy. With any other value no file
  // is written and the report stays "null".
  bool copied = result == KOLTDRV_DEVMODE_BYTES;
  if (copied && !out.empty() && !WriteDevmodeFile(out, devmode, false, &error)) return ApiFail(error);
  std::string report = "null";
  if (copied) {
    // The DEVMODE is shown as devmode dump shows it, with a context of the printer.
    SettingsSession session;
    session.command = kCommand;
    session.root = root;
    session.printer = printer;
    // A session that does not open still yields a report, made with a null context. CloseSession
    // has to wait until DevmodeJson has used the context.
    bool opened = OpenSession(&session) == 0;
    report = DevmodeJson(devmode, opened ? session.context : nullptr);
    CloseSession(&session);
  }
  if (json) {
    std::printf("{\"flags\": %lld, \"result\": %d, \"lastError\": %d, \"devmode\": %s}\n", flags, result,
                lastError, report.c_str());
  } else {
    std::printf("flags %lld\nresult %d\nlastError %d\n", flags, result, lastError);
    if (copied) std::printf("devmode %s\n", report.c_str());
  }
  // The exit code tells only whether a handle was obtained; a getter's refusal shows in result and
  // lastError.
  return handle ? 0 : 1;
}
