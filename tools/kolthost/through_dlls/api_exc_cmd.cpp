// kolthost api check | driver-devmode | ini-name: the settings-check family of KOLTEXC.DLL as an
// application calls it, the DLL loaded from the printer's driver directory.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "driver_library.h"
#include "kolt/koltexc.h"
#include "winsub/codepage.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"
#include "winsub/wtext.h"

namespace {

// Owns the loaded DLL along with the entry points resolved from it. The pointers, and a handle
// taken through getExclusive, are usable only while this object lives. It is handed around by
// pointer or reference, since every copy would free the same module again.
struct Exc {
  HMODULE module = nullptr;
  PFN_ExcGetExclusive getExclusive = nullptr;
  PFN_ExcFreeExclusive freeExclusive = nullptr;
  PFN_ExcSetCommandBase setCommandBase = nullptr;
  PFN_ExcGetCommandBase getCommandBase = nullptr;
  PFN_ExcUpdateCommand updateCommand = nullptr;
  PFN_ExcGetCommandChange getCommandChange = nullptr;
  PFN_ExcGetCommandValue getCommandValue = nullptr;
  PFN_ExcGetPrinterOption getPrinterOption = nullptr;
  PFN_ExcGetPrinterValue getPrinterValue = nullptr;
  PFN_ExcGetWaterMarkList getWaterMarkList = nullptr;
  PFN_ExcGetIniFileName getIniFileName = nullptr;
  PFN_ExcGetDriverDevmode getDriverDevmode = nullptr;
  ~Exc() {
    if (module) FreeLibrary(module);
  }
};

// Attaches to the machine and loads KOLTEXC.DLL of the printer; 0, or 2 with the message printed.
int LoadExc(const std::vector<std::string>& args, const char* command, Exc* exc) {
  // Both options are checked before anything is attached or loaded, and an empty value counts as
  // not given.
  std::string root = Option(args, "--root");
  std::string printer = Option(args, "--printer");
  if (root.empty() || printer.empty())
    return Fail(std::string("api ") + command + ": --root and --printer are needed");
  if (!AttachExisting(root)) return Fail(std::string("api ") + command + ": " + NoMachine(root));
  DriverLibrary library;
  DriverLoadFault fault = LoadDriverLibrary(winsub::Utf8ToUtf16(printer), u"KOLTEXC.DLL", &library);
  if (fault == kNoPrinterDriver)
    return Fail(std::string("api ") + command + ": no printer \"" + printer + "\"");
  if (fault) return Fail(std::string("api ") + command + ": KOLTEXC.DLL does not load");
  // Stored before the exports are resolved, so that the destructor unloads the DLL when the
  // function returns early over an absent export.
  exc->module = library.module;
  std::string missing;
  HMODULE m = exc->module;
  // All twelve exports are tried before the result is judged, and each call reports into the same
  // text. Every command therefore needs the full set, even ini-name, which calls just one of them.
  ResolveExport(m, "ExcGetExclusive", &exc->getExclusive, &missing);
  ResolveExport(m, "ExcFreeExclusive", &exc->freeExclusive, &missing);
  ResolveExport(m, "ExcSetCommandBase", &exc->setCommandBase, &missing);
  ResolveExport(m, "ExcGetCommandBase", &exc->getCommandBase, &missing);
  ResolveExport(m, "ExcUpdateCommand", &exc->updateCommand, &missing);
  ResolveExport(m, "ExcGetCommandChange", &exc->getCommandChange, &missing);
  ResolveExport(m, "ExcGetCommandValue", &exc->getCommandValue, &missing);
  ResolveExport(m, "ExcGetPrinterOption", &exc->getPrinterOption, &missing);
  ResolveExport(m, "ExcGetPrinterValue", &exc->getPrinterValue, &missing);
  ResolveExport(m, "ExcGetWaterMarkList", &exc->getWaterMarkList, &missing);
  ResolveExport(m, "ExcGetIniFileName", &exc->getIniFileName, &missing);
  ResolveExport(m, "ExcGetDriverDevmode", &exc->getDriverDevmode, &missing);
  if (!missing.empty()) return Fail(std::string("api ") + command + ": KOLTEXC.DLL lacks " + missing);
  return 0;
}

// The first call only measures. With length -1 the count includes the terminator, so "abc" gives
// 4, and the extra character is cut off after the conversion. When the count is 0 the buffer still
// gets one character, so the cut leaves empty text instead of going below zero.
std::string FromAnsi(const std::string& ansi) {
  int chars = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  std::u16string wide(static_cast<size_t>(chars > 0 ? chars : 1), u'\0');
  if (chars > 0) MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), chars);
  wide.resize(wide.size() - 1);
  return winsub::Utf16ToUtf8(wide);
}

// One answer read with the buffer protocol in two passes.
struct Answer {
  // ReadTwoPasses takes 1 from the first call as a request for a buffer, and 0 from the second as
  // a filled one.
  int result = 0;
  // Written by both calls: the first value sizes the buffer, the last one is what the reports
  // show.
  int32_t needed = 0;
  std::string bytes;  // the answer with its terminators
};

// The call takes a size, a buffer and a place for the needed size. The first pass offers no
// buffer; unless it returns 1 with a positive size, its outcome is returned as it stands with
// bytes empty. After the second pass, bytes is filled only on 0, so empty bytes can mean either a
// refusal or nothing to read.
template <typename Call>
Answer ReadTwoPasses(Call call) {
  Answer answer;
  answer.result = call(0, nullptr, &answer.needed);
  if (answer.result != 1 || answer.needed <= 0) return answer;
  std::vector<char> buffer(static_cast<size_t>(answer.needed));
  answer.result = call(answer.needed, buffer.data(), &answer.needed);
  // The whole buffer is kept, sized by the first pass, because word lists contain terminators that
  // a plain C string copy would stop at.
  if (answer.result == 0) answer.bytes.assign(buffer.data(), buffer.size());
  return answer;
}

// The words of a word list (each with its terminator, then one more).
std::vector<std::string> Words(const std::string& bytes) {
  std::vector<std::string> words;
  // An empty word ends the list. "A4\0A3\0\0" gives A4 at 0 and A3 at 3, then stops at 6 on the
  // second terminator. The size check ends the loop when that final terminator is not there.
  for (size_t at = 0; at < bytes.size() && bytes[at];) {
    words.emplace_back(bytes.c_str() + at);
    at += words.back().size() + 1;
  }
  return words;
}

// Words stay in ANSI until this point, since their boundaries were found by counting ANSI bytes;
// only the output is UTF-8.
std::string JsonWords(const std::vector<std::string>& words) {
  std::string out = "[";
  for (size_t i = 0; i < words.size(); ++i) out += (i ? ", " : "") + JsonString(FromAnsi(words[i]));
  return out + "]";
}

// The set lines of a command text as [{"name": s, "value": s}].
std::string JsonLines(const std::string& text) {
  std::string out = "[";
  std::istringstream in(text);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    // getline splits at LF alone, so the CR of a CR LF ending is still attached and would end up
    // in the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t set = line.find("SET");
    size_t equals = line.find('=');
    // Only lines holding both SET and an equals sign become entries; the rest are dropped from the
    // list.
    if (set == std::string::npos || equals == std::string::npos) continue;
    auto trim = [](const std::string& s) {
      size_t a = s.find_first_not_of(" \t");
      size_t b = s.find_last_not_of(" \t");
      // Text made up of blanks alone has no first character to keep and becomes empty.
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    // The name lies between SET and the first equals sign. In "SET COPIES = 2" set is 0 and equals
    // is 11, so the 8 characters from 3 are " COPIES ", trimmed to COPIES, and the value is 2. A
    // further equals sign stays in the value.
    out += std::string(first ? "" : ", ") +
           "{\"name\": " + JsonString(FromAnsi(trim(line.substr(set + 3, equals - set - 3)))) +
           ", \"value\": " + JsonString(FromAnsi(trim(line.substr(equals + 1)))) + "}";
    first = false;
  }
  return out + "]";
}

// Stops at the first terminator, which suits an answer that is one text. Word lists and watermark
// blocks have to be walked instead, or all but their first entry would be lost.
std::string TextOf(const Answer& answer) {
  return answer.bytes.empty() ? "" : std::string(answer.bytes.c_str());
}

// Lines of the base get CR LF; --raw passes the bytes unchanged.
std::string BaseText(const std::string& text, bool raw) {
  if (raw) return text;
  std::string out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines vanish and the last line gets an ending even if it had none: "A\n\nB" becomes
    // "A\r\nB\r\n".
    if (!line.empty()) out += line + "\r\n";
  }
  return out;
}

// Collects the values in command-line order, which is the order CheckUpdates applies them in. The
// name as the very last word has no value and is ignored.
std::vector<std::string> AllOptions(const std::vector<std::string>& args, const char* name) {
  std::vector<std::string> values;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) values.push_back(args[i + 1]);
  return values;
}

// stol throws on text without digits and on a number too large for long; the catch turns both into
// false. The comparison with used refuses trailing characters, as in "12x". On false *value is
// untouched, so a caller's default survives.
bool ParseInt(const std::string& text, int* value) {
  try {
    size_t used = 0;
    long parsed = std::stol(text, &used, 0);
    // The range test matters where long is wider than 32 bits, because stol then accepts numbers
    // that an int cannot hold.
    if (used != text.size() || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = static_cast<int>(parsed);
    return true;
  } catch (...) {
    return false;
  }
}

std::string Int(long long value) { return std::to_string(value); }

// One run of api check: the open handle, the JSON object so far and the text report.
struct CheckRun {
  // A reference, so the Exc has to outlive the run; ApiCheckCommand declares it first.
  const Exc& exc;
  // Null when getExclusive refuses, in which case none of the Check functions run. Otherwise it is
  // given back once, after the last of them.
  HKOLTEXC handle;
  // Kept as an unclosed object: each Check function appends a member that starts with a comma, and
  // ApiCheckCommand adds the closing brace when printing.
  std::string out;
  std::string report;
  // Each call leaves its change length here; a call that does not set it shows the last one.
  int32_t changeLength = 0;

  // Nothing is cached here: each call asks the DLL again, so it has to come after the set or
  // update whose effect it should show.
  Answer Changes() const {
    return ReadTwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
      return exc.getCommandChange(handle, size, buffer, needed);
    });
  }
  Answer Base() const {
    return ReadTwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
      return exc.getCommandBase(handle, size, buffer, needed);
    });
  }
};

// The base text of --base FILE or --base-text TEXT, or the message that refuses them.
std::string ReadBaseOption(const std::vector<std::string>& args, std::string* baseText) {
  std::string baseFile = Option(args, "--base");
  *baseText = Option(args, "--base-text");
  // Equal emptiness means that both or neither were given, and both cases are refused. An empty
  // --base-text therefore counts as absent.
  if (baseFile.empty() == baseText->empty()) return "one of --base FILE and --base-text TEXT is needed";
  if (baseFile.empty()) return {};
  // Binary mode keeps the line endings as they are in the file, which --raw depends on.
  std::ifstream in(baseFile, std::ios::binary);
  if (!in) return "cannot read " + baseFile;
  std::stringstream read;
  read << in.rdbuf();
  *baseText = read.str();
  return {};
}

// Has to run before the other Check functions, because it assigns report where they append. The
// base is read back and shown both as parsed lines and as full text, since JsonLines leaves out
// lines that are not settings.
void CheckBase(CheckRun* run, const std::string& text) {
  int result = run->exc.setCommandBase(run->handle, text.c_str(), &run->changeLength);
  Answer changed = run->Changes();
  Answer stored = run->Base();
  run->out += ", \"base\": {\"result\": " + Int(result) + ", \"changeLength\": " + Int(run->changeLength) +
              ", \"changes\": " + JsonLines(TextOf(changed)) +
              ", \"commandBase\": " + JsonLines(TextOf(stored)) +
              ", \"text\": " + JsonString(FromAnsi(TextOf(stored))) + "}";
  run->report = "base: " + Int(result) + "\n" + FromAnsi(TextOf(changed));
}

// All updates go to the same handle, so each one's changes and base are shown on top of the
// earlier ones. A nonzero result does not end the loop; it is recorded and the next update
// follows.
void CheckUpdates(CheckRun* run, const std::vector<std::string>& updates) {
  run->out += ", \"updates\": [";
  bool first = true;
  for (const std::string& update : updates) {
    // The DLL gets the ANSI form with a CR LF ending, while the JSON repeats the UTF-8 text as it
    // was given.
    std::string line = AnsiOfUtf8(update) + "\r\n";
    int updated = run->exc.updateCommand(run->handle, line.c_str(), &run->changeLength);
    Answer list = run->Changes();
    Answer now = run->Base();
    run->out += std::string(first ? "" : ", ") + "{\"line\": " + JsonString(update) +
                ", \"result\": " + Int(updated) + ", \"changeLength\": " + Int(run->changeLength) +
                ", \"changes\": " + JsonLines(TextOf(list)) + ", \"commandBase\": " + JsonLines(TextOf(now)) +
                "}";
    run->report += "update " + update + ": " + Int(updated) + "\n" + FromAnsi(TextOf(list));
    first = false;
  }
  run->out += "]";
}

void CheckValues(CheckRun* run, const std::string& name, int settable) {
  Answer values = ReadTwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
    // The temporary ANSI string lives until the end of this full expression, so its pointer stays
    // valid through the call. It is built anew for each pass.
    return run->exc.getCommandValue(run->handle, AnsiOfUtf8(name).c_str(), settable, size, buffer, needed);
  });
  run->out += ", \"values\": {\"name\": " + JsonString(name) +
              ", \"settable\": " + (settable ? "true" : "false") + ", \"result\": " + Int(values.result) +
              ", \"needed\": " + Int(values.needed) + ", \"words\": " + JsonWords(Words(values.bytes)) + "}";
  run->report += "values " + name + ": " + JsonWords(Words(values.bytes)) + "\n";
}

// A refused option still gets its member, with the result and needed size as returned and an empty
// word list.
void CheckOption(CheckRun* run, const std::string& name) {
  Answer option = ReadTwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
    return run->exc.getPrinterOption(run->handle, AnsiOfUtf8(name).c_str(), size, buffer, needed);
  });
  run->out += ", \"option\": {\"name\": " + JsonString(name) + ", \"result\": " + Int(option.result) +
              ", \"needed\": " + Int(option.needed) + ", \"words\": " + JsonWords(Words(option.bytes)) + "}";
  run->report += "option " + name + ": " + JsonWords(Words(option.bytes)) + "\n";
}

// The answer is treated as a single text, not a word list, so it ends at the first terminator.
void CheckPrinterValue(CheckRun* run, const std::string& name) {
  Answer value = ReadTwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
    return run->exc.getPrinterValue(run->handle, AnsiOfUtf8(name).c_str(), size, buffer, needed);
  });
  run->out += ", \"printerValue\": {\"name\": " + JsonString(name) + ", \"result\": " + Int(value.result) +
              ", \"needed\": " + Int(value.needed) + ", \"text\": " + JsonString(FromAnsi(TextOf(value))) +
              "}";
  run->report += "printer value " + name + ": " + FromAnsi(TextOf(value)) + "\n";
}

// The list is a run of texts, each with its own terminator, ended by an empty one. Every block is
// a group of set lines, so it becomes an array of its own inside blocks.
void CheckWatermarks(CheckRun* run, int kind) {
  Answer list = ReadTwoPasses([&](int32_t size, char* buffer, int32_t* needed) {
    return run->exc.getWaterMarkList(run->handle, kind, size, buffer, needed);
  });
  std::string blocks = "[";
  // at moves past a block and its terminator, while i serves only to place the commas.
  for (size_t i = 0, at = 0; at < list.bytes.size() && list.bytes[at]; ++i) {
    std::string block(list.bytes.c_str() + at);
    blocks += (i ? ", " : "") + JsonLines(block);
    at += block.size() + 1;
  }
  run->out += ", \"watermarks\": {\"kind\": " + Int(kind) + ", \"result\": " + Int(list.result) +
              ", \"needed\": " + Int(list.needed) + ", \"blocks\": " + blocks + "]}";
  run->report += "watermarks: " + blocks + "]\n";
}

}  // namespace

// Options that can be refused are checked before the DLL is loaded. The exit code is 1 without a
// handle and 0 once the checks have run, whatever results the individual calls gave; those are in
// the output.
int ApiCheckCommand(const std::vector<std::string>& args) {
  std::string baseText;
  std::string refused = ReadBaseOption(args, &baseText);
  if (!refused.empty()) return Fail("api check: " + refused);
  int watermarkKind = 0;
  std::string watermarks = Option(args, "--watermarks");
  if (!watermarks.empty() && !ParseInt(watermarks, &watermarkKind))
    return Fail("api check: --watermarks takes a number");
  Exc exc;
  if (int failed = LoadExc(args, "check", &exc)) return failed;
  const std::string printer = Option(args, "--printer");
  const bool json = HasFlag(args, "--json");
  // The initializers follow the member order of CheckRun; changeLength is left out and keeps its
  // 0.
  CheckRun run{exc, exc.getExclusive(AnsiOfUtf8(printer).c_str()), "{\"printer\": " + JsonString(printer),
               ""};
  run.out += std::string(", \"handle\": ") + (run.handle ? "true" : "false");
  if (!run.handle) {
    std::printf("%s\n", json ? (run.out + "}").c_str() : "no handle");
    return 1;
  }
  CheckBase(&run, BaseText(baseText, HasFlag(args, "--raw")));
  // Runs before the queries below, so those see the handle as the last update left it.
  CheckUpdates(&run, AllOptions(args, "--update"));
  std::string valuesName = Option(args, "--values");
  if (!valuesName.empty()) CheckValues(&run, valuesName, HasFlag(args, "--settable") ? 1 : 0);
  std::string optionName = Option(args, "--option");
  if (!optionName.empty()) CheckOption(&run, optionName);
  std::string valueName = Option(args, "--printer-value");
  if (!valueName.empty()) CheckPrinterValue(&run, valueName);
  if (!watermarks.empty()) CheckWatermarks(&run, watermarkKind);
  // Must come while exc still holds the module. The texts printed afterwards are the run's own
  // copies and do not depend on the handle.
  exc.freeExclusive(run.handle);
  std::printf("%s\n", json ? (run.out + "}").c_str() : run.report.c_str());
  return 0;
}

int ApiDriverDevmodeCommand(const std::vector<std::string>& args) {
  int flags = KOLTEXC_DEVMODE_DEFAULTS;
  int size = KOLTEXC_DEVMODEA_SIZE;
  if (!Option(args, "--flags").empty() && !ParseInt(Option(args, "--flags"), &flags))
    return Fail("api driver-devmode: --flags takes a number");
  if (!Option(args, "--size").empty() && (!ParseInt(Option(args, "--size"), &size) || size < 0))
    return Fail("api driver-devmode: --size takes a number of 0 or more");
  Exc exc;
  if (int failed = LoadExc(args, "driver-devmode", &exc)) return failed;
  // The extra byte keeps the vector from being empty at size 0, and the zero fill gives defined
  // contents to bytes the DLL does not write.
  std::vector<BYTE> devmode(static_cast<size_t>(size) + 1);
  int32_t needed = 0;
  // Size 0 goes with a null buffer, so the call can be used to ask for the needed size alone.
  int result = exc.getDriverDevmode(AnsiOfUtf8(Option(args, "--printer")).c_str(), flags, size,
                                    size ? devmode.data() : nullptr, &needed);
  std::string out = "{\"result\": " + Int(result) + ", \"needed\": " + Int(needed) + ", \"devmode\": ";
  if (result != 0) {
    out += "null}";
  } else {
    const BYTE* d = devmode.data();
    // A name that fills its field has no terminator, so the length is capped at KOLTEXC_NAME_BYTES
    // to keep the read from running on into the next field.
    auto name = [&](size_t at) {
      return JsonString(
          FromAnsi(std::string(reinterpret_cast<const char*>(d + at),
                               strnlen(reinterpret_cast<const char*>(d + at), KOLTEXC_NAME_BYTES))));
    };
    struct Field {
      const char* name;
      size_t at;
      int bytes;
    };
    // Offsets of the ANSI DEVMODE, whose device name takes bytes 0 to 31 and whose form name
    // starts at 70. Reading by offset from raw bytes avoids any dependence on structure packing or
    // alignment.
    const Field kFields[] = {
        {"dmSpecVersion", 32, 2},  {"dmDriverVersion", 34, 2}, {"dmSize", 36, 2},
        {"dmDriverExtra", 38, 2},  {"dmFields", 40, 4},        {"dmOrientation", 44, 2},
        {"dmPaperSize", 46, 2},    {"dmPaperLength", 48, 2},   {"dmPaperWidth", 50, 2},
        {"dmScale", 52, 2},        {"dmCopies", 54, 2},        {"dmDefaultSource", 56, 2},
        {"dmPrintQuality", 58, 2}, {"dmColor", 60, 2},         {"dmDuplex", 62, 2},
        {"dmYResolution", 64, 2},  {"dmTTOption", 66, 2},      {"dmCollate", 68, 2}};
    out += "{\"dmDeviceName\": " + name(0) + ", \"dmFormName\": " + name(70);
    // dmFields is a bit mask and prints unsigned. The two-byte fields print signed, so a
    // predefined dmPrintQuality such as DMRES_HIGH shows as -4.
    for (const Field& f : kFields)
      out +=
          std::string(", \"") + f.name + "\": " +
          Int(f.bytes == 4 ? static_cast<long long>(winsub::LoadU32(d + f.at)) : winsub::LoadI16(d + f.at));
    out += "}}";
    std::string file = Option(args, "--out");
    if (!file.empty()) {
      std::ofstream write(file, std::ios::binary);
      write.write(reinterpret_cast<const char*>(d), KOLTEXC_DEVMODEA_SIZE);
      if (!write) return Fail("api driver-devmode: cannot write " + file);
    }
  }
  std::printf("%s\n", out.c_str());
  return 0;
}

int ApiIniNameCommand(const std::vector<std::string>& args) {
  // -1 marks that --size was not given and selects the two-pass read. An explicit size, 0
  // included, makes a single call, which lets the caller see how the DLL answers a buffer of just
  // that size.
  int size = -1;
  if (!Option(args, "--size").empty() && (!ParseInt(Option(args, "--size"), &size) || size < 0))
    return Fail("api ini-name: --size takes a number of 0 or more");
  Exc exc;
  if (int failed = LoadExc(args, "ini-name", &exc)) return failed;
  std::string printer = AnsiOfUtf8(Option(args, "--printer"));
  Answer answer;
  if (size < 0) {
    answer = ReadTwoPasses([&](int32_t bytes, char* buffer, int32_t* needed) {
      return exc.getIniFileName(printer.c_str(), bytes, buffer, needed);
    });
  } else {
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    answer.result = exc.getIniFileName(printer.c_str(), size, size ? buffer.data() : nullptr, &answer.needed);
    if (answer.result == 0 && answer.needed > 0)
      answer.bytes.assign(buffer.data(), static_cast<size_t>(answer.needed));
  }
  // A path is shown only for result 0 with bytes present. Other outcomes print null, and the exit
  // code is still 0 because the result is part of the output.
  std::string path =
      answer.result == 0 && !answer.bytes.empty() ? JsonString(FromAnsi(TextOf(answer))) : "null";
  std::printf("{\"result\": %d, \"needed\": %d, \"path\": %s}\n", answer.result, answer.needed, path.c_str());
  return 0;
}
