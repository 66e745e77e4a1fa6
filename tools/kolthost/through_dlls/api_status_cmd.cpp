// kolthost api get | set | session: status items of KOLTEXC.DLL's KOLTDrv family as an
// application sets and reads them, the DLL loaded from the printer's driver directory.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "driver_library.h"
#include "in_process/devmode_report.h"
#include "kolt/koltdrv.h"
#include "winsub/codepage.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"
#include "winsub/wtext.h"

namespace {

// Structures larger than this are refused: the largest item is a few kilobytes.
constexpr long kMaxItemBytes = 1 << 20;
// The changed-item bitmap of the highest levels.
constexpr size_t kChangedBytes = 64;
// Zero bytes past every structure handed to the DLL: an item whose get cannot tell its size
// (a refused get) still reads its whole structure, which may be larger than what was built.
constexpr size_t kSlackBytes = 4096;

// Holds the DLL, its entry points and the one handle a command works on. LoadDrv fills the module
// and pointers, Open adds the handle, and the destructor undoes both on every return path. Copying
// it would disable and unload twice, so it travels by pointer or reference.
struct Drv {
  HMODULE module = nullptr;
  KOLTDrvCheckAPIVerProc checkApiVer = nullptr;
  KOLTDrvEnableProc enable = nullptr;
  KOLTDrvDisableProc disable = nullptr;
  KOLTDrvInitProc init = nullptr;
  KOLTDrvGetCapsProc getCaps = nullptr;
  KOLTDrvSetStatusProc setStatus = nullptr;
  KOLTDrvGetStatusProc getStatus = nullptr;
  KOLTDrvGetDevmodeProc getDevmode = nullptr;
  KOLTDrvSaveQualityDataProc saveQuality = nullptr;
  KOLTDrvRestoreQualityDataProc restoreQuality = nullptr;
  KOLTDrvGetLastErrorProc getLastError = nullptr;
  // 0 means nothing was enabled and nothing has to be disabled.
  uint32_t handle = 0;
  ~Drv() {
    // Comes before FreeLibrary because the code of disable lies in the module being unloaded.
    if (handle && disable) disable(handle);
    if (module) FreeLibrary(module);
  }
};

// Base 0 takes decimal, hex and octal. The text must be consumed whole and lie within low and
// high, both included; what stoll throws on empty or oversized text becomes false. *value is
// written only on success.
bool ParseLong(const std::string& text, long long low, long long high, long long* value) {
  try {
    size_t used = 0;
    long long parsed = std::stoll(text, &used, 0);
    if (used != text.size() || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
  } catch (...) {
    return false;
  }
}

bool ParseInt(const std::string& text, int* value) {
  long long parsed = 0;
  if (!ParseLong(text, INT32_MIN, INT32_MAX, &parsed)) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Ids and versions are u32 on the wire; negative numbers pass as their two's complement.
bool ParseU32(const std::string& text, uint32_t* value) {
  long long parsed = 0;
  // The range joins the signed and unsigned ones: "-1" passes and becomes 4294967295, the same
  // value as "0xFFFFFFFF".
  if (!ParseLong(text, INT32_MIN, UINT32_MAX, &parsed)) return false;
  *value = static_cast<uint32_t>(parsed);
  return true;
}

std::string Int(long long value) { return std::to_string(value); }

// Attaches, loads KOLTEXC.DLL of the printer and resolves the exports; 0, or 2 after the message.
int LoadDrv(const std::string& root, const std::string& printer, const std::string& command, Drv* drv) {
  if (root.empty() || printer.empty()) return Fail("api " + command + ": --root and --printer are needed");
  if (!AttachExisting(root)) return Fail("api " + command + ": " + NoMachine(root));
  DriverLibrary library;
  DriverLoadFault fault = LoadDriverLibrary(winsub::Utf8ToUtf16(printer), u"KOLTEXC.DLL", &library);
  if (fault == kNoPrinterDriver) return Fail("api " + command + ": no printer \"" + printer + "\"");
  if (fault) return Fail("api " + command + ": KOLTEXC.DLL does not load");
  // Set before the exports are resolved, so that the destructor also unloads a DLL that turns out
  // to lack one.
  drv->module = library.module;
  std::string missing;
  HMODULE m = drv->module;
  ResolveExport(m, "KOLTDrvCheckAPIVer", &drv->checkApiVer, &missing);
  ResolveExport(m, "KOLTDrvEnable", &drv->enable, &missing);
  ResolveExport(m, "KOLTDrvDisable", &drv->disable, &missing);
  ResolveExport(m, "KOLTDrvInit", &drv->init, &missing);
  ResolveExport(m, "KOLTDrvGetCaps", &drv->getCaps, &missing);
  ResolveExport(m, "KOLTDrvSetStatus", &drv->setStatus, &missing);
  ResolveExport(m, "KOLTDrvGetStatus", &drv->getStatus, &missing);
  ResolveExport(m, "KOLTDrvGetDevmode", &drv->getDevmode, &missing);
  ResolveExport(m, "KOLTDrvSaveQualityData", &drv->saveQuality, &missing);
  ResolveExport(m, "KOLTDrvRestoreQualityData", &drv->restoreQuality, &missing);
  ResolveExport(m, "KOLTDrvGetLastError", &drv->getLastError, &missing);
  // Checked after all eleven lookups, so every command needs the complete set, whichever of the
  // functions it calls.
  if (!missing.empty()) return Fail("api " + command + ": KOLTEXC.DLL lacks " + missing);
  return 0;
}

// {"words": [...], "hex": "..."} members of a block: its u32 words (a short tail zero-padded)
// and every byte in hex.
std::string BlockMembers(const std::vector<BYTE>& bytes, size_t size) {
  // The clamp keeps both loops within the vector; an empty block gives an empty list and empty
  // hex, with the members still present.
  size = std::min(size, bytes.size());
  std::string words = "[";
  for (size_t at = 0; at < size; at += 4) {
    // Starting from zeros pads a short tail: a block of 6 bytes gives two words, the second made
    // of its last two bytes and two zeros.
    BYTE word[4] = {};
    std::memcpy(word, bytes.data() + at, std::min<size_t>(4, size - at));
    words += (at ? ", " : "") + Int(winsub::LoadU32(word));
  }
  std::string hex;
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < size; ++i) {
    // The high half comes first, so byte 0x1F is written as "1f".
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return "\"words\": " + words + "], \"hex\": \"" + hex + "\"";
}

// The size a get with out null reports for the version; -1 when the item refuses it.
int32_t ReportedSize(const Drv& drv, uint32_t item, uint32_t version) {
  return drv.getStatus(drv.handle, item, nullptr, version);
}

// The get object: the size asked first, then the get into a block of that size.
std::string GetObject(const Drv& drv, uint32_t item, uint32_t version) {
  int32_t size = ReportedSize(drv, item, version);
  // If no block is read below, the answer to the size query itself is reported as the result.
  int32_t result = size;
  std::vector<BYTE> block;
  if (size > 0 && size <= kMaxItemBytes) {
    // The slack lets the DLL handle a structure larger than the size it reported. It is cut off
    // again after the call, so only the reported bytes are shown.
    block.assign(static_cast<size_t>(size) + kSlackBytes, 0);
    result = drv.getStatus(drv.handle, item, block.data(), version);
    block.resize(static_cast<size_t>(size));
  }
  // Follows the last getStatus made, whether that was the size query or the read into the block.
  int32_t lastError = drv.getLastError(drv.handle);
  // A result of 0 or below shows no bytes, since the block may hold nothing but its zero fill. The
  // members are still written, which keeps the shape of the object the same.
  std::string shown = result > 0 ? BlockMembers(block, block.size()) : BlockMembers({}, 0);
  return "{\"item\": " + Int(item) + ", \"version\": " + Int(version) + ", \"result\": " + Int(result) +
         ", \"lastError\": " + Int(lastError) + ", \"size\": " + Int(size) + ", " + shown + "}";
}

// One OFF[:TYPE]=VALUE written into the structure, which grows to hold it when grow is set;
// false with a message.
bool WriteField(const std::string& spec, bool grow, std::vector<BYTE>* data, std::string* error) {
  // The first equals sign splits the field, so a text value may contain more of them.
  size_t equals = spec.find('=');
  if (equals == std::string::npos) {
    *error = "field '" + spec + "' is not OFF[:TYPE]=VALUE";
    return false;
  }
  std::string where = spec.substr(0, equals);
  std::string value = spec.substr(equals + 1);
  // Used when no type is given: "8=5" writes the four bytes 05 00 00 00 at offset 8.
  std::string type = "u32";
  size_t colon = where.find(':');
  if (colon != std::string::npos) {
    type = where.substr(colon + 1);
    where = where.substr(0, colon);
  }
  long long offset = 0;
  if (!ParseLong(where, 0, kMaxItemBytes, &offset)) {
    *error = "field '" + spec + "' has no offset";
    return false;
  }
  // Ranges for the numeric types. The unsigned ones also take the negatives of their width, so u8
  // accepts -128 to 255 and stores -1 as FF.
  struct Width {
    const char* type;
    size_t bytes;
    long long low, high;
  };
  static const Width kWidths[] = {{"u32", 4, INT32_MIN, UINT32_MAX},
                                  {"i32", 4, INT32_MIN, INT32_MAX},
                                  {"u16", 2, INT16_MIN, UINT16_MAX},
                                  {"i16", 2, INT16_MIN, INT16_MAX},
                                  {"u8", 1, INT8_MIN, UINT8_MAX}};
  std::string bytes;
  if (type == "text") {
    bytes = AnsiOfUtf8(value);
    // The terminator is part of the field: "0:text=AB" takes three bytes and must fit as such.
    bytes.push_back('\0');
  } else {
    const Width* width = nullptr;
    for (const Width& w : kWidths)
      if (type == w.type) width = &w;
    if (!width) {
      *error = "field '" + spec + "': type is one of u32, i32, u16, i16, u8, text";
      return false;
    }
    long long number = 0;
    if (!ParseLong(value, width->low, width->high, &number)) {
      *error = "field '" + spec + "': the value does not fit a " + type;
      return false;
    }
    // The cast keeps the two's complement of negatives, and the loop writes the low byte first:
    // 258 as u16 becomes 02 01.
    auto raw = static_cast<uint32_t>(number);
    for (size_t i = 0; i < width->bytes; ++i) bytes.push_back(static_cast<char>((raw >> (8 * i)) & 0xFF));
  }
  // With a 32-byte structure, a u32 at offset 40 extends it to 44 bytes, and the gap from 32 to 39
  // is filled with zeros.
  if (grow && static_cast<size_t>(offset) + bytes.size() > data->size())
    data->resize(static_cast<size_t>(offset) + bytes.size(), 0);
  // Can only hold for a fixed size, because growing has already made room. Nothing has been
  // written at this point.
  if (static_cast<size_t>(offset) + bytes.size() > data->size()) {
    *error = "field '" + spec + "' lies beyond the structure's " + Int(static_cast<long long>(data->size())) +
             " bytes";
    return false;
  }
  std::memcpy(data->data() + offset, bytes.data(), bytes.size());
  return true;
}

// What one set call needs, filled from options by ApiSetCommand or from a script line by RunStep.
// The defaults apply to whatever the user leaves out.
struct SetRequest {
  uint32_t item = 0;
  // Used twice: stored in the structure's first four bytes and passed to the getStatus calls.
  uint32_t version = 1;
  int32_t mode = 0;
  long long size = -1;  // -1: the larger of 32 and the reported size, grown to hold the fields
  std::vector<std::string> fields;
};

// The set object, or false with a message for a field that cannot be written.
bool SetObject(const Drv& drv, const SetRequest& request, std::string* out, std::string* error) {
  // The smallest structure built when no size is given. A reported size replaces it only if it is
  // larger and within kMaxItemBytes, so a refusal of -1 leaves 32.
  size_t size = 32;
  if (request.size >= 0) {
    size = static_cast<size_t>(request.size);
  } else {
    int32_t reported = ReportedSize(drv, request.item, request.version);
    if (reported > 32 && reported <= kMaxItemBytes) size = static_cast<size_t>(reported);
  }
  std::vector<BYTE> data(size, 0);
  // Written before the fields, so a field at offset 0 can override it. A structure shorter than
  // four bytes gets no version.
  if (size >= 4) winsub::StoreU32(data.data(), request.version);
  // A field that cannot be written ends the function before setStatus, so the DLL never sees a
  // half-built structure.
  for (const std::string& field : request.fields)
    if (!WriteField(field, request.size < 0, &data, error)) return false;
  // Taken again because fields may have extended the data. This is the size the block is cut back
  // to once the slack has served the call.
  size = data.size();
  BYTE changed[kChangedBytes] = {};
  data.resize(size + kSlackBytes, 0);
  int32_t result = drv.setStatus(drv.handle, request.item, data.data(), changed, request.mode);
  data.resize(size);
  // Read before GetObject below, whose own calls to the DLL could replace the code left by
  // setStatus.
  int32_t lastError = drv.getLastError(drv.handle);
  std::string ids = "[";
  // Bits count from the high end of each byte and ids start at 1. 0x80 in byte 0 is id 1, and 0x01
  // in byte 1 is bit 15, id 16. The 64 bytes cover ids up to 512.
  for (size_t bit = 0; bit < kChangedBytes * 8; ++bit)
    if (changed[bit / 8] & (0x80 >> (bit % 8)))
      ids += (ids.size() > 1 ? ", " : "") + Int(static_cast<long long>(bit) + 1);
  *out = "{\"item\": " + Int(request.item) + ", \"version\": " + Int(request.version) +
         ", \"mode\": " + Int(request.mode) + ", \"result\": " + Int(result) +
         ", \"lastError\": " + Int(lastError) + ", \"changed\": " + ids + "], \"data\": {" +
         BlockMembers(data, data.size()) + "}, \"after\": " + GetObject(drv, request.item, request.version) +
         "}";
  return true;
}

// Options that take a value, and the words left over (the item).
struct Parsed {
  // A list in command-line order instead of a map, because --field may be repeated and its order
  // matters.
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> words;
  bool json = false;
  // The last occurrence wins. Empty text comes back both for an absent option and for an empty
  // value; Given tells the two apart.
  std::string Value(const char* name) const {
    std::string value;
    for (const auto& o : options)
      if (o.first == name) value = o.second;
    return value;
  }
  bool Given(const char* name) const {
    for (const auto& o : options)
      if (o.first == name) return true;
    return false;
  }
};

// Sorts the arguments into options with values, the --json switch and loose words, without judging
// how many words a command needs. Returns 0, or the code of Fail after its message.
int Parse(const std::string& command, const std::vector<std::string>& args,
          const std::vector<const char*>& valueOptions, Parsed* parsed) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--json") {
      parsed->json = true;
      continue;
    }
    // Tests for the prefix only, so a single dash does not make an option and "-1" can be given as
    // an item number.
    if (word.rfind("--", 0) == 0) {
      bool known = false;
      for (const char* name : valueOptions) known = known || word == name;
      if (!known || i + 1 >= args.size())
        return Fail(std::string("api ")
                        .append(command)
                        .append(": unknown or incomplete option '")
                        .append(word)
                        .append("' (try --help)"));
      // The next argument is taken as the value whatever it looks like, even if it starts with two
      // dashes.
      parsed->options.emplace_back(word, args[++i]);
      continue;
    }
    parsed->words.push_back(word);
  }
  return 0;
}

// Loads, enables and selects the level; 0, 1 without a handle (after printing), or 2.
int Open(const std::string& command, const Parsed& parsed, Drv* drv) {
  std::string level = parsed.Value("--level");
  int chosen = 0;
  // Checked before the DLL is loaded, so a bad level costs no enable.
  if (!level.empty() && !ParseInt(level, &chosen)) return Fail("api " + command + ": --level takes a number");
  std::string printer = parsed.Value("--printer");
  if (int failed = LoadDrv(parsed.Value("--root"), printer, command, drv)) return failed;
  // From here on the destructor of Drv disables the handle, including when a later step of the
  // command fails.
  drv->handle = drv->enable(AnsiOfUtf8(printer).c_str());
  if (!drv->handle) {
    std::printf("%s\n", parsed.json
                            ? ("{\"printer\": " + JsonString(printer) + ", \"handle\": false}").c_str()
                            : "no handle");
    return 1;
  }
  // Without --level init is not called at all, and the handle stays as enable returned it.
  if (!level.empty()) {
    DrvInitRecord record = {0, chosen};
    drv->init(drv->handle, &record);
  }
  return 0;
}

// One step of a session script: its JSON members, or false with a message.
bool RunStep(Drv* drv, const std::vector<std::string>& words, std::string* members, std::string* error) {
  // words is never empty here, as ApiSessionCommand skips blank lines. On success members holds
  // JSON members without braces, because the caller puts them in one object with the line number
  // and step name.
  const std::string& step = words[0];
  // Counts the words after the step name. On failure it sets error, and the steps below put in
  // their own message only if error is still empty, so the more exact one is kept.
  auto argCount = [&](size_t low, size_t high) {
    if (words.size() - 1 >= low && words.size() - 1 <= high) return true;
    const long long least = static_cast<long long>(low), most = static_cast<long long>(high);
    *error =
        "'" + step + "' takes " + (low == high ? Int(least) : Int(least) + " to " + Int(most)) + " arguments";
    return false;
  };
  if (step == "level") {
    int level = 0;
    if (!argCount(1, 1) || !ParseInt(words[1], &level)) {
      if (error->empty()) *error = "'level' takes a number";
      return false;
    }
    DrvInitRecord record = {0, level};
    *members = "\"result\": " + Int(drv->init(drv->handle, &record));
    return true;
  }
  if (step == "caps") {
    if (!argCount(1, 64)) return false;
    std::string list = "[";
    for (size_t i = 1; i < words.size(); ++i) {
      uint32_t id = 0;
      if (!ParseU32(words[i], &id)) {
        *error = "'caps' takes ids";
        return false;
      }
      // This count sizes the buffer of the second call: 3 gives 3 * 256 + 64 = 832 bytes. A count
      // of 0 or below is treated as 1, giving 320.
      int32_t count = drv->getCaps(drv->handle, id, nullptr);
      // The count or size without a buffer; list entries are a few dozen bytes at most.
      std::vector<BYTE> data(static_cast<size_t>(count > 0 && count < 65536 ? count : 1) * 256 + 64, 0);
      int32_t result = drv->getCaps(drv->handle, id, data.data());
      // Only the first 64 bytes are shown, however long the list; the buffer is larger than that
      // in every case.
      list += std::string(i > 1 ? ", " : "") + "{\"id\": " + Int(id) + ", \"count\": " + Int(count) +
              ", \"result\": " + Int(result) + ", " + BlockMembers(data, 64) + "}";
    }
    *members = "\"caps\": " + list + "]";
    return true;
  }
  if (step == "record") {
    if (!argCount(0, 0)) return false;
    // Builds a record and hands it back within the same step, so no reference to it passes from
    // one script line to another.
    int32_t record = drv->getCaps(drv->handle, KOLTDRV_CAPS_BUILD_RECORD, nullptr);
    // The record lies below 2 GB: its reference is its address.
    void* address = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(record)));
    // A value of 0 or below is no address, so null is passed instead, and the free call is still
    // made and reported.
    int32_t freed = drv->getCaps(drv->handle, KOLTDRV_CAPS_FREE_RECORD, record > 0 ? address : nullptr);
    *members = "\"result\": " + Int(record) + ", \"freed\": " + Int(freed);
    return true;
  }
  if (step == "devmode") {
    uint32_t flags = 0;
    if (!argCount(1, 2) || !ParseU32(words[1], &flags)) {
      if (error->empty()) *error = "'devmode' takes FLAGS [FILE]";
      return false;
    }
    std::vector<BYTE> devmode(KOLTDRV_DEVMODE_BYTES, 0);
    // The report is made without a printer context. When the result is not positive, devmode is
    // null and a given FILE is not written.
    int32_t result = drv->getDevmode(drv->handle, flags, devmode.data());
    *members = "\"flags\": " + Int(flags) + ", \"result\": " + Int(result) +
               ", \"devmode\": " + (result > 0 ? DevmodeJson(devmode, nullptr) : std::string("null"));
    if (words.size() == 3 && result > 0 && !WriteDevmodeFile(words[2], devmode, false, error)) return false;
    return true;
  }
  if (step == "get") {
    uint32_t item = 0, version = 1;
    if (!argCount(1, 2) || !ParseU32(words[1], &item) ||
        (words.size() == 3 && !ParseU32(words[2], &version))) {
      if (error->empty()) *error = "'get' takes ITEM [VERSION]";
      return false;
    }
    // GetObject returns a complete object; the first and last characters, its braces, are removed
    // to leave bare members.
    std::string object = GetObject(*drv, item, version);
    *members = object.substr(1, object.size() - 2);
    return true;
  }
  if (step == "set") {
    SetRequest request;
    // Four words are the minimum: the step, item, version and mode. Fields may be left out
    // altogether, which sends a structure holding just the version. size keeps its -1, so the
    // structure grows to fit the fields.
    if (words.size() < 4 || !ParseU32(words[1], &request.item) || !ParseU32(words[2], &request.version) ||
        !ParseInt(words[3], &request.mode)) {
      *error = "'set' takes ITEM VERSION MODE OFF[:TYPE]=VALUE...";
      return false;
    }
    request.fields.assign(words.begin() + 4, words.end());
    std::string object;
    if (!SetObject(*drv, request, &object, error)) return false;
    *members = object.substr(1, object.size() - 2);
    return true;
  }
  if (step == "save-quality" || step == "restore-quality" || step == "lasterror") {
    if (!argCount(0, 0)) return false;
    int32_t result = step == "save-quality"      ? drv->saveQuality(drv->handle)
                     : step == "restore-quality" ? drv->restoreQuality(drv->handle)
                                                 : drv->getLastError(drv->handle);
    *members = "\"result\": " + Int(result);
    return true;
  }
  *error = "unknown step '" + step + "'";
  return false;
}

// Splits at any whitespace and knows no quoting, so a file name or text value in a script cannot
// contain a blank.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

}  // namespace

// Arguments are checked in full before Open loads the DLL. The exit code is 0 even if the DLL
// refuses the item; the refusal shows in result and lastError.
int ApiGetCommand(const std::vector<std::string>& args) {
  Parsed parsed;
  if (int failed = Parse("get", args, {"--root", "--printer", "--level", "--version"}, &parsed))
    return failed;
  uint32_t item = 0, version = 1;
  if (parsed.words.size() != 1 || !ParseU32(parsed.words[0], &item))
    return Fail("api get: one ITEM number is needed");
  // Asking Given instead of testing for empty text makes an empty --version value an error, not a
  // silent default.
  if (parsed.Given("--version") && !ParseU32(parsed.Value("--version"), &version))
    return Fail("api get: --version takes a number");
  Drv drv;
  if (int code = Open("get", parsed, &drv)) return code;
  std::printf("%s\n", GetObject(drv, item, version).c_str());
  return 0;
}

int ApiSetCommand(const std::vector<std::string>& args) {
  Parsed parsed;
  if (int failed =
          Parse("set", args, {"--root", "--printer", "--level", "--version", "--mode", "--size", "--field"},
                &parsed))
    return failed;
  SetRequest request;
  if (parsed.words.size() != 1 || !ParseU32(parsed.words[0], &request.item))
    return Fail("api set: one ITEM number is needed");
  if (parsed.Given("--version") && !ParseU32(parsed.Value("--version"), &request.version))
    return Fail("api set: --version takes a number");
  if (parsed.Given("--mode") && !ParseInt(parsed.Value("--mode"), &request.mode))
    return Fail("api set: --mode takes a number");
  // An explicit size fixes the structure, so a field past its end is refused instead of extending
  // it. 0 is allowed and leaves no room for fields.
  if (parsed.Given("--size") && !ParseLong(parsed.Value("--size"), 0, kMaxItemBytes, &request.size))
    return Fail("api set: --size takes a number from 0 to " + Int(kMaxItemBytes));
  // Fields are written in the order given, so where two overlap the later one wins.
  for (const auto& option : parsed.options)
    if (option.first == "--field") request.fields.push_back(option.second);
  Drv drv;
  if (int code = Open("set", parsed, &drv)) return code;
  std::string out, error;
  if (!SetObject(drv, request, &out, &error)) return Fail("api set: " + error);
  std::printf("%s\n", out.c_str());
  return 0;
}

int ApiSessionCommand(const std::vector<std::string>& args) {
  Parsed parsed;
  if (int failed = Parse("session", args, {"--root", "--printer", "--level", "--script"}, &parsed))
    return failed;
  if (!parsed.words.empty()) return Fail("api session: unexpected '" + parsed.words[0] + "'");
  std::string script = parsed.Value("--script");
  if (script.empty()) return Fail("api session: --script FILE|- is needed");
  std::stringstream text;
  // A lone dash reads the script from standard input, to its end, before any step is run.
  if (script == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(script, std::ios::binary);
    if (!in) return Fail("api session: cannot read " + script);
    text << in.rdbuf();
  }
  // Every line is read before the handle is taken; '#' starts a comment.
  std::vector<std::pair<int, std::vector<std::string>>> steps;
  // Has to name the same steps as RunStep. A step added only there would be refused here, before
  // the DLL is loaded.
  static const char* const kSteps[] = {"level", "caps",         "record",          "devmode",  "get",
                                       "set",   "save-quality", "restore-quality", "lasterror"};
  std::string line;
  // Counts every line, blank and comment lines too, so that the number in messages and output
  // matches the script as an editor shows it.
  for (int number = 1; std::getline(text, line); ++number) {
    size_t hash = line.find('#');
    // The cut is made wherever the sign stands, even inside a value, so a field text cannot
    // contain one.
    if (hash != std::string::npos) line.resize(hash);
    std::vector<std::string> words = SplitWords(line);
    if (words.empty()) continue;
    bool known = false;
    for (const char* step : kSteps) known = known || words[0] == step;
    if (!known) return Fail("api session: line " + Int(number) + ": unknown step '" + words[0] + "'");
    steps.emplace_back(number, std::move(words));
  }
  std::string printer = parsed.Value("--printer");
  Drv drv;
  if (int code = Open("session", parsed, &drv)) return code;
  // The version is asked by printer name, not by handle, and appears once ahead of the steps.
  std::string out = "{\"printer\": " + JsonString(printer) +
                    ", \"apiVersion\": " + Int(drv.checkApiVer(AnsiOfUtf8(printer).c_str())) +
                    ", \"handle\": true, \"steps\": [";
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string members, error;
    // Arguments are checked only when their step is reached, so earlier steps have already acted
    // on the handle when a later one fails. In that case the collected JSON is not printed, just
    // the message with the script's line number.
    if (!RunStep(&drv, steps[i].second, &members, &error))
      return Fail("api session: line " + Int(steps[i].first) + ": " + error);
    out += std::string(i ? ", " : "") + "{\"line\": " + Int(steps[i].first) +
           ", \"step\": " + JsonString(steps[i].second[0]) + ", " + members + "}";
  }
  std::printf("%s]}\n", out.c_str());
  return 0;
}
