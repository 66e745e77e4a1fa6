// kolthost spooler: the calls the spooler and applications make of a printer's configuration
// file, made as they make them: document properties, device capabilities, DEVMODE conversion,
// printer events and the printable check.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "driver_library.h"
#include "in_process/devmode_report.h"
#include "in_process/settings_session.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {
// The options of the spooler commands; positional words in words.
struct SpoolerArgs {
  // Strings stay empty when their option is not given, and the commands read an empty string as
  // "absent". mode and size keep the raw text, since each command that uses them has its own set
  // of values.
  std::string root, printer, in, out, mode, size;
  bool json = false, advanced = false;
  std::vector<std::string> words;
};

// Shared by the spooler commands, so an option one command has no use for is accepted and ignored
// there. On failure the reason goes to *error and *out may be half filled.
bool Parse(const std::vector<std::string>& args, SpoolerArgs* out, std::string* error) {
  std::map<std::string, std::string*> values = {{"--root", &out->root}, {"--printer", &out->printer},
                                                {"--in", &out->in},     {"--out", &out->out},
                                                {"--mode", &out->mode}, {"--size", &out->size}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--json") {
      out->json = true;
    } else if (word == "--advanced") {
      out->advanced = true;
    } else if (values.count(word)) {
      // The next word is taken as the value whatever it looks like: "--out --json" names a file
      // "--json" and does not turn JSON on.
      if (i + 1 >= args.size()) return *error = "expected a value after " + word, false;
      *values[word] = args[++i];
    } else if (word.rfind("--", 0) == 0) {
      return *error = "unknown option '" + word + "' (try --help)", false;
    } else {
      // Only a leading "--" marks an option, so "-1" lands here and is left for the command to
      // judge.
      out->words.push_back(word);
    }
  }
  if (out->root.empty() || out->printer.empty()) return *error = "expected --root DIR --printer NAME", false;
  return true;
}

// Base 0 lets the prefix choose the radix: "16" and "0x10" both give 16, while "010" gives 8.
// *value is written even when the answer is false, as for "12x", where parsing stops at the x;
// callers must test the result first.
bool ParseNumber(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 0);
  // The whole text has to be consumed; trailing characters make it no number.
  return end && *end == '\0';
}

// Attaches, reads --in and opens the printer as an application does; 0, or the exit code.
int Prepare(const SpoolerArgs& a, std::vector<BYTE>* input, HANDLE* printer) {
  std::string error;
  if (!a.in.empty()) {
    std::vector<BYTE> file;
    // The file is read before the machine is attached, so an unreadable --in ends the command
    // before the machine is touched.
    if (!ReadDevmodeFile(a.in, &file, &error)) return Fail("spooler: " + error);
    *input = ClaimedDevmodeBuffer(file);
  }
  if (!AttachExisting(a.root)) return Fail("spooler: " + NoMachine(a.root));
  // Commands that address the printer by name pass null and get no handle; the printer's existence
  // is then not checked here.
  if (!printer) return 0;
  std::u16string name = winsub::Utf8ToUtf16(a.printer);
  // On success the caller owns the handle and has to close it. The name is a local copy because
  // OpenPrinterW takes a pointer to non-const text.
  if (!OpenPrinterW(name.data(), printer, nullptr)) return Fail("spooler: no printer \"" + a.printer + "\"");
  return 0;
}

// An empty vector becomes null, which is how the calls below are told that no DEVMODE is given.
// The pointer aims into the vector, so it is good only until the vector is resized or destroyed.
DEVMODEW* AsDevmode(std::vector<BYTE>& bytes) {
  return bytes.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(bytes.data());
}

// Answers 0 or an exit code, like Prepare; having no --out counts as success.
int WriteOut(const SpoolerArgs& a, const std::vector<BYTE>& devmode) {
  std::string error;
  if (!a.out.empty() && !WriteDevmodeFile(a.out, devmode, false, &error)) return Fail("spooler: " + error);
  return 0;
}

// A DEVMODE's own size, at most its buffer.
std::vector<BYTE> Trimmed(std::vector<BYTE> bytes) {
  // Below this length the two size fields may lie outside the buffer, so the bytes are returned as
  // they are.
  if (bytes.size() < sizeof(DEVMODEW)) return bytes;
  const auto* devmode = reinterpret_cast<const DEVMODEW*>(bytes.data());
  // With dmSize 220 and dmDriverExtra 1000, a 131072 byte buffer is cut to 1220. A sum of zero, or
  // one at or above the buffer's length, leaves the buffer unchanged.
  size_t size = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
  if (size && size < bytes.size()) bytes.resize(size);
  return bytes;
}

// dmSize and dmDriverExtra are 16-bit fields, so a DEVMODE can declare at most 65535 + 65535 =
// 131070 bytes, which fits in these 131072.
constexpr DWORD kDevmodeRoom = 65536 * 2;

// The printer's configuration file, loaded as the spooler loads it; false when the printer is
// unknown or the file does not load.
bool LoadConfigFile(const std::u16string& printer, DriverLibrary* library) {
  std::u16string name = printer;
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.data(), &handle, nullptr)) return false;
  DWORD needed = 0;
  // The first call has no room and serves to learn the byte count; the second fills a buffer of
  // that size.
  GetPrinterDriverW(handle, nullptr, 3, nullptr, 0, &needed);
  // At least one byte, so that data() can be formed even when the count came back as zero.
  std::vector<BYTE> buffer(needed ? needed : 1);
  bool read = needed && GetPrinterDriverW(handle, nullptr, 3, buffer.data(), needed, &needed);
  ClosePrinter(handle);
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  // The read is tested before info is dereferenced, since after a failed read the buffer may be
  // smaller than the structure.
  if (!read || !info->pConfigFile) return false;
  // pConfigFile points into buffer, which therefore has to live until the load is done. After
  // true, the caller frees library->module.
  return LoadLibraryAt(info->pConfigFile, library) == kDriverLibraryLoaded;
}

// ---- caps -----------------------------------------------------------------------------------
enum ValueForm { kScalar, kWords, kDwords, kPairs, kNames };
// One capability and how its answer is read. For kScalar the return value is the whole answer; the
// other forms return a count and need a second call that fills an array.
struct CapsRow {
  int index;
  // Empty for an index that came from the command line and is not in the table; it is then printed
  // as null or "-".
  const char* name;
  ValueForm form;
  int chars;  // name width
};
// The order here is the order of the output when the command line names no capability.
const CapsRow kCapsRows[] = {
    {DC_FIELDS, "DC_FIELDS", kScalar, 0},
    {DC_PAPERS, "DC_PAPERS", kWords, 0},
    {DC_PAPERSIZE, "DC_PAPERSIZE", kPairs, 0},
    {DC_MINEXTENT, "DC_MINEXTENT", kScalar, 0},
    {DC_MAXEXTENT, "DC_MAXEXTENT", kScalar, 0},
    {DC_BINS, "DC_BINS", kWords, 0},
    {DC_DUPLEX, "DC_DUPLEX", kScalar, 0},
    {DC_SIZE, "DC_SIZE", kScalar, 0},
    {DC_EXTRA, "DC_EXTRA", kScalar, 0},
    {DC_VERSION, "DC_VERSION", kScalar, 0},
    {DC_DRIVER, "DC_DRIVER", kScalar, 0},
    {DC_BINNAMES, "DC_BINNAMES", kNames, 24},
    {DC_ENUMRESOLUTIONS, "DC_ENUMRESOLUTIONS", kPairs, 0},
    {DC_FILEDEPENDENCIES, "DC_FILEDEPENDENCIES", kNames, 64},
    {DC_TRUETYPE, "DC_TRUETYPE", kScalar, 0},
    {DC_PAPERNAMES, "DC_PAPERNAMES", kNames, 64},
    {DC_ORIENTATION, "DC_ORIENTATION", kScalar, 0},
    {DC_COPIES, "DC_COPIES", kScalar, 0},
    {DC_BINADJUST, "DC_BINADJUST", kScalar, 0},
    {DC_EMF_COMPLIANT, "DC_EMF_COMPLIANT", kScalar, 0},
    {DC_DATATYPE_PRODUCED, "DC_DATATYPE_PRODUCED", kScalar, 0},
    {DC_COLLATE, "DC_COLLATE", kScalar, 0},
    {DC_MANUFACTURER, "DC_MANUFACTURER", kScalar, 0},
    {DC_MODEL, "DC_MODEL", kScalar, 0},
    {DC_PERSONALITY, "DC_PERSONALITY", kNames, 32},
    {DC_PRINTRATE, "DC_PRINTRATE", kScalar, 0},
    {DC_PRINTRATEUNIT, "DC_PRINTRATEUNIT", kScalar, 0},
    {DC_PRINTERMEM, "DC_PRINTERMEM", kScalar, 0},
    {DC_MEDIAREADY, "DC_MEDIAREADY", kNames, 64},
    {DC_STAPLE, "DC_STAPLE", kScalar, 0},
    {DC_PRINTRATEPPM, "DC_PRINTRATEPPM", kScalar, 0},
    {DC_COLORDEVICE, "DC_COLORDEVICE", kScalar, 0},
    {DC_NUP, "DC_NUP", kDwords, 0},
};

// Takes a number or an exact, case-sensitive name: "2" and "DC_PAPERS" find the same row. Null
// when neither matches.
const CapsRow* FindCaps(const std::string& word) {
  long long number = 0;
  bool numeric = ParseNumber(word, &number);
  for (const CapsRow& row : kCapsRows)
    if ((numeric && row.index == number) || word == row.name) return &row;
  return nullptr;
}

// The stride of one array entry, used both to size the buffer and to step through it, so the two
// cannot disagree.
size_t EntryBytes(const CapsRow& row) {
  switch (row.form) {
    case kWords:
      return 2;
    case kDwords:
      return 4;
    case kPairs:
      // Two 32-bit LONGs, such as a paper's width and height.
      return 8;
    case kNames:
      // chars counts UTF-16 units of two bytes: a 64-character paper name takes 128 bytes.
      return static_cast<size_t>(row.chars) * 2;
    default:
      return 0;
  }
}

// Reads count entries without checking the buffer's length; the caller must pass no more than it
// made room for.
std::string ValuesJson(const CapsRow& row, const std::vector<BYTE>& buffer, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    // Entries have a fixed width: with 64-character names, entry 2 starts at byte 256, however
    // short the names before it are.
    const BYTE* at = buffer.data() + static_cast<size_t>(i) * EntryBytes(row);
    if (i) out += ", ";
    if (row.form == kWords) {
      out += std::to_string(*reinterpret_cast<const WORD*>(at));
    } else if (row.form == kDwords) {
      out += std::to_string(*reinterpret_cast<const DWORD*>(at));
    } else if (row.form == kPairs) {
      const auto* pair = reinterpret_cast<const LONG*>(at);
      out += "[" + std::to_string(pair[0]) + ", " + std::to_string(pair[1]) + "]";
    } else {
      std::u16string name;
      const auto* text = reinterpret_cast<const char16_t*>(at);
      // A name that fills its whole width has no terminator, so the width ends the loop as well.
      for (int c = 0; c < row.chars && text[c]; ++c) name.push_back(text[c]);
      out += JsonString(winsub::Utf16ToUtf8(name));
    }
  }
  return out + "]";
}
}  // namespace

// The exit code tells whether the call could be made, not how it went: a refusal by the driver
// still exits 0 and shows in the printed answer and last error.
int SpoolerDocpropsCommand(const std::vector<std::string>& args) {
  SpoolerArgs a;
  std::string error;
  if (!Parse(args, &a, &error)) return Fail("spooler docprops: " + error);
  DWORD mode = 0;
  // For "in,out" the comma at 2 gives "in" and moves at to 3; the rest gives "out" and moves at to
  // 6, the end. An empty --mode skips the loop and leaves mode 0, which asks DocumentPropertiesW
  // for the size it needs. A trailing comma is accepted, but an empty word before a comma is
  // refused.
  for (size_t at = 0; at < a.mode.size();) {
    size_t comma = a.mode.find(',', at);
    std::string word = a.mode.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    at = comma == std::string::npos ? a.mode.size() : comma + 1;
    if (word == "in")
      mode |= DM_IN_BUFFER;
    else if (word == "out" || word == "copy")  // one bit: DM_OUT_BUFFER is DM_COPY
      mode |= DM_OUT_BUFFER;
    else if (word == "update")
      mode |= DM_UPDATE;
    else
      return Fail("spooler docprops: --mode takes in,out,update,copy");
  }
  std::vector<BYTE> input;
  HANDLE printer = nullptr;
  if (int code = Prepare(a, &input, &printer)) return code;
  // Without --out the vector is empty and the driver receives a null output pointer.
  std::vector<BYTE> output(a.out.empty() ? 0 : kDevmodeRoom, 0);
  std::u16string name = winsub::Utf8ToUtf16(a.printer);
  SetLastError(0);
  LONG answer =
      a.advanced
          ? AdvancedDocumentPropertiesW(nullptr, printer, name.data(), AsDevmode(output), AsDevmode(input))
          : DocumentPropertiesW(nullptr, printer, name.data(), AsDevmode(output), AsDevmode(input), mode);
  // Read before ClosePrinter and the file work, which may set a last error of their own.
  DWORD lastError = GetLastError();
  ClosePrinter(printer);
  // The advanced call takes no mode, so its positive answer is enough; the plain call must also
  // have been asked to fill the output.
  bool written = !a.out.empty() && answer > 0 && (a.advanced || (mode & DM_OUT_BUFFER));
  std::vector<BYTE> devmode = written ? Trimmed(output) : std::vector<BYTE>();
  if (written)
    if (int code = WriteOut(a, devmode)) return code;
  std::string report = written ? PrinterDevmodeReport("spooler", a.root, a.printer, devmode) : "null";
  if (a.json)
    std::printf("{\"answer\": %ld, \"lastError\": %lu, \"devmode\": %s}\n", static_cast<long>(answer),
                static_cast<unsigned long>(lastError), report.c_str());
  else
    std::printf("answer %ld\nlastError %lu\n", static_cast<long>(answer),
                static_cast<unsigned long>(lastError));
  return 0;
}

int SpoolerCapsCommand(const std::vector<std::string>& args) {
  SpoolerArgs a;
  std::string error;
  if (!Parse(args, &a, &error)) return Fail("spooler caps: " + error);
  std::vector<const CapsRow*> rows;
  // Any index reaches the DLL, as an application may pass any: one it does not know is asked
  // as a plain count.
  std::deque<CapsRow> other;
  for (const std::string& word : a.words) {
    const CapsRow* row = FindCaps(word);
    long long number = 0;
    // The index is passed on as a WORD, so larger numbers are refused here, not silently cut.
    if (!row && ParseNumber(word, &number) && number >= 0 && number <= 0xFFFF) {
      other.push_back({static_cast<int>(number), "", kScalar, 0});
      // rows holds pointers into other; a deque's push_back leaves its elements where they are,
      // while a vector's could move them.
      row = &other.back();
    }
    if (!row) return Fail("spooler caps: unknown capability '" + word + "'");
    rows.push_back(row);
  }
  if (rows.empty())
    for (const CapsRow& row : kCapsRows) rows.push_back(&row);
  std::vector<BYTE> input;
  // DeviceCapabilitiesW takes the printer's name, so no handle is requested.
  if (int code = Prepare(a, &input, nullptr)) return code;
  std::u16string device = winsub::Utf8ToUtf16(a.printer);
  std::string json = "[";
  for (const CapsRow* row : rows) {
    // With no output buffer the call returns the value itself or the number of entries.
    int answer = DeviceCapabilitiesW(device.c_str(), nullptr, static_cast<WORD>(row->index), nullptr,
                                     AsDevmode(input));
    std::string values = "[]";
    if (row->form != kScalar && answer > 0) {
      // Three papers of two bytes need 6 bytes, and 64 spare ones are added.
      std::vector<BYTE> buffer(static_cast<size_t>(answer) * EntryBytes(*row) + 64, 0);
      int filled = DeviceCapabilitiesW(device.c_str(), nullptr, static_cast<WORD>(row->index),
                                       reinterpret_cast<LPWSTR>(buffer.data()), AsDevmode(input));
      // The buffer was sized from the first answer, so a second answer that is larger, zero or
      // negative yields an empty list.
      values = ValuesJson(*row, buffer, filled > 0 && filled <= answer ? filled : 0);
    }
    if (a.json) {
      json += std::string(json.size() > 1 ? ", " : "") + "{\"index\": " + std::to_string(row->index) +
              ", \"name\": " + (row->name[0] ? JsonString(row->name) : std::string("null")) +
              ", \"answer\": " + std::to_string(answer) + ", \"values\": " + values + "}";
    } else {
      std::printf("%d %s %d %s\n", row->index, row->name[0] ? row->name : "-", answer, values.c_str());
    }
  }
  if (a.json) std::printf("%s]\n", json.c_str());
  return 0;
}

int SpoolerConvertCommand(const std::vector<std::string>& args) {
  SpoolerArgs a;
  std::string error;
  if (!Parse(args, &a, &error)) return Fail("spooler convert: " + error);
  std::map<std::string, DWORD> modes = {
      {"convert", CDM_CONVERT}, {"convert351", CDM_CONVERT351}, {"driver-default", CDM_DRIVER_DEFAULT}};
  if (!modes.count(a.mode))
    return Fail("spooler convert: --mode takes convert, convert351 or driver-default");
  // Used when --size is not given. A size of 0 is allowed and passes a null output, which asks for
  // the needed size alone.
  long long size = 1236;
  if (!a.size.empty() && (!ParseNumber(a.size, &size) || size < 0 || size > kDevmodeRoom))
    return Fail("spooler convert: --size takes a byte count up to " + std::to_string(kDevmodeRoom));
  std::vector<BYTE> input;
  HANDLE printer = nullptr;
  if (int code = Prepare(a, &input, &printer)) return code;
  DriverLibrary library;
  std::u16string name = winsub::Utf8ToUtf16(a.printer);
  // The open served to report an unknown printer; LoadConfigFile opens its own handle.
  ClosePrinter(printer);
  if (!LoadConfigFile(name, &library))
    return std::fprintf(stderr, "kolthost: spooler convert: the configuration file does not load\n"), 1;
  PFN_DrvConvertDevMode convert = nullptr;
  if (!ResolveExport(library.module, "DrvConvertDevMode", &convert)) {
    // Once the file is loaded, each way out has to release the module.
    FreeLibrary(library.module);
    return std::fprintf(stderr, "kolthost: spooler convert: no DrvConvertDevMode export\n"), 1;
  }
  std::vector<BYTE> output(static_cast<size_t>(size), 0);
  // The conversion fills the output's own form: an input given for CDM_CONVERT names it.
  if (modes[a.mode] == CDM_CONVERT && !input.empty() && output.size() >= sizeof(DEVMODEW))
    std::copy(input.begin(), input.begin() + sizeof(DEVMODEW), output.begin());
  // Goes in as the room in output and comes back as the driver's count.
  LONG needed = static_cast<LONG>(size);
  winsub::host::SpoolerRights rights;
  SetLastError(0);
  BOOL answer = convert(name.data(), AsDevmode(input), output.empty() ? nullptr : AsDevmode(output), &needed,
                        modes[a.mode]);
  DWORD lastError = GetLastError();
  FreeLibrary(library.module);
  std::vector<BYTE> devmode;
  // A count beyond the room, such as 1236 with --size 100, yields no DEVMODE, but needed is still
  // printed so the caller can ask again with enough room.
  if (answer && needed > 0 && static_cast<size_t>(needed) <= output.size())
    devmode.assign(output.begin(), output.begin() + needed);
  if (!devmode.empty())
    if (int code = WriteOut(a, devmode)) return code;
  std::string report = devmode.empty() ? "null" : PrinterDevmodeReport("spooler", a.root, a.printer, devmode);
  if (a.json)
    std::printf("{\"answer\": %d, \"lastError\": %lu, \"needed\": %ld, \"devmode\": %s}\n", answer ? 1 : 0,
                static_cast<unsigned long>(lastError), static_cast<long>(needed), report.c_str());
  else
    std::printf("answer %d\nlastError %lu\nneeded %ld\n", answer ? 1 : 0,
                static_cast<unsigned long>(lastError), static_cast<long>(needed));
  return 0;
}

int SpoolerEventCommand(const std::vector<std::string>& args) {
  SpoolerArgs a;
  std::string error;
  if (!Parse(args, &a, &error)) return Fail("spooler event: " + error);
  // "upgrade" is no printer event: its 0 is a placeholder that makes the word valid, and the
  // command calls another export for it.
  std::map<std::string, int> events = {{"initialize", PRINTER_EVENT_INITIALIZE},
                                       {"delete", PRINTER_EVENT_DELETE},
                                       {"add-connection", PRINTER_EVENT_ADD_CONNECTION},
                                       {"delete-connection", PRINTER_EVENT_DELETE_CONNECTION},
                                       {"upgrade", 0}};
  if (a.words.size() != 1 || !events.count(a.words[0]))
    return Fail("spooler event: expected initialize, delete, add-connection, delete-connection or upgrade");
  if (int code = Prepare(a, nullptr, nullptr)) return code;
  std::u16string name = winsub::Utf8ToUtf16(a.printer);
  DriverLibrary library;
  HANDLE printer = nullptr;
  // LoadConfigFile answers false both for an unknown printer and for a file that does not load;
  // this open tells the two apart.
  if (!OpenPrinterW(name.data(), &printer, nullptr))
    return Fail("spooler event: no printer \"" + a.printer + "\"");
  ClosePrinter(printer);
  if (!LoadConfigFile(name, &library))
    return std::fprintf(stderr, "kolthost: spooler event: the configuration file does not load\n"), 1;
  winsub::host::SpoolerRights rights;
  SetLastError(0);
  // Stays FALSE when the export is missing, so that case prints answer 0 and is no error of the
  // command.
  BOOL answer = FALSE;
  if (a.words[0] == "upgrade") {
    PFN_DrvUpgradePrinter upgrade = nullptr;
    DRIVER_UPGRADE_INFO_1 info = {name.data(), nullptr};
    if (ResolveExport(library.module, "DrvUpgradePrinter", &upgrade))
      answer = upgrade(1, reinterpret_cast<LPBYTE>(&info));
  } else {
    PFN_DrvPrinterEvent send = nullptr;
    if (ResolveExport(library.module, "DrvPrinterEvent", &send))
      answer = send(name.data(), events[a.words[0]], 0, 0);
  }
  DWORD lastError = GetLastError();
  FreeLibrary(library.module);
  if (a.json)
    std::printf("{\"event\": %s, \"answer\": %d, \"lastError\": %lu}\n", JsonString(a.words[0]).c_str(),
                answer ? 1 : 0, static_cast<unsigned long>(lastError));
  else
    std::printf("event %s\nanswer %d\nlastError %lu\n", a.words[0].c_str(), answer ? 1 : 0,
                static_cast<unsigned long>(lastError));
  return 0;
}

int SpoolerQueryPrintCommand(const std::vector<std::string>& args) {
  SpoolerArgs a;
  std::string error;
  if (!Parse(args, &a, &error)) return Fail("spooler query-print: " + error);
  if (a.in.empty()) return Fail("spooler query-print: expected --in FILE");
  std::vector<BYTE> input;
  HANDLE printer = nullptr;
  if (int code = Prepare(a, &input, &printer)) return code;
  // Zeroed first, so the fields not set below go in as zero or null.
  DEVQUERYPRINT_INFO info = {};
  info.cbSize = sizeof info;
  info.hPrinter = printer;
  info.pDevMode = AsDevmode(input);
  BOOL answer = winsub::spooler::DevQueryPrintEx(&info);
  ClosePrinter(printer);
  // The query saw the whole input buffer; the cut to the declared size is for the report.
  std::vector<BYTE> devmode = Trimmed(input);
  std::string report = PrinterDevmodeReport("spooler", a.root, a.printer, devmode);
  if (a.json)
    std::printf("{\"answer\": %d, \"devmode\": %s}\n", answer ? 1 : 0, report.c_str());
  else
    std::printf("answer %d\n", answer ? 1 : 0);
  return 0;
}
