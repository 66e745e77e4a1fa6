// kolthost api caps: the settings API as an outside application calls it. KOLTEXC.DLL is
// loaded from the printer's driver directory and driven through its exports only.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "caps_forms.h"
#include "cli.h"
#include "driver_library.h"
#include "kolt/koltdrv.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"

namespace {

// Queries capabilities through function pointers resolved from the loaded library and prints them
// as JSON or text lines. ApiCapsCommand reads the options, attaches the machine, loads the
// exports, enables a handle and passes it to AskAllCaps and, on request, BuiltRecordJson. Both
// hand raw buffers to the same small list formatters, so a capability and its record field print
// alike. The pointers in Exports hold only while the library is loaded, so the handle is disabled
// first and the library freed after it.
const char* const kCommand = "api";

int ApiFail(const std::string& message) { return Fail(std::string(kCommand) + ": " + message); }

std::string Int(long long value) { return std::to_string(value); }

// Filled by LoadCapsExports. When that returns an empty text the pointers are called without
// further null checks, so an export added here must be resolved there too.
struct Exports {
  KOLTDrvCheckAPIVerProc checkApiVer = nullptr;
  KOLTDrvEnableProc enable = nullptr;
  KOLTDrvDisableProc disable = nullptr;
  KOLTDrvInitProc init = nullptr;
  KOLTDrvGetCapsProc getCaps = nullptr;
  KOLTDrvGetLastErrorProc getLastError = nullptr;
};

// An ANSI text of at most bytes bytes (active code page) as UTF-8.
std::string AnsiToUtf8(const char* text, size_t bytes) {
  // A name that fills its whole field has no terminator, so the search stops at the field's width.
  size_t length = strnlen(text, bytes);
  if (!length) return {};
  // The conversion yields at most one wide unit for each input byte, so length units are enough.
  std::vector<WCHAR> wide(length + 1);
  int chars =
      MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide.data(), static_cast<int>(length));
  return winsub::Utf16ToUtf8(std::u16string(wide.data(), chars > 0 ? static_cast<size_t>(chars) : 0));
}

// Copies the bytes because the address may not be aligned for a direct 32-bit read.
int32_t Load32(const BYTE* at) {
  int32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

int16_t Load16(const BYTE* at) {
  int16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A count of 0 or below gives "[]", as it does in the other list formatters.
std::string IntList(const BYTE* at, int32_t count) {
  std::string out = "[";
  for (int32_t i = 0; i < count; ++i)
    out += (i ? ", " : "") + Int(Load32(at + 4 * static_cast<ptrdiff_t>(i)));
  return out + "]";
}

// Names sit in cells of equal width, not one after another: with width 24, the name at index 2
// starts at byte 48.
std::string NameList(const BYTE* at, int32_t count, uint32_t width) {
  std::string out = "[";
  for (int32_t i = 0; i < count; ++i)
    out += (i ? ", " : "") +
           JsonString(AnsiToUtf8(reinterpret_cast<const char*>(at) + static_cast<size_t>(i) * width, width));
  return out + "]";
}

// An entry is two 32-bit values, 8 bytes in all, printed as an inner array.
std::string SizeList(const BYTE* at, int32_t count) {
  std::string out = "[";
  for (int32_t i = 0; i < count; ++i) {
    const BYTE* pair = at + 8 * static_cast<ptrdiff_t>(i);
    out += std::string(i ? ", " : "") + "[" + Int(Load32(pair)) + ", " + Int(Load32(pair + 4)) + "]";
  }
  return out + "]";
}

// Ids count from 1, and the highest bit of a byte comes first. A first byte of 0xA0 gives ids 1
// and 3; id 10 is bit 0x40 of the second byte.
std::string StatusIds(const BYTE* map, int32_t bytes) {
  std::string out = "[";
  bool first = true;
  for (int32_t id = 1; id <= bytes * 8; ++id) {
    if (!(map[(id - 1) / 8] & (0x80u >> ((id - 1) % 8)))) continue;
    out += (first ? "" : ", ") + Int(id);
    first = false;
  }
  return out + "]";
}

// One capability asked in its two passes, as a JSON object and a text line.
struct Answer {
  std::string json;
  std::string text;
};

// The first call, without a buffer, returns the value itself or the size of what a second call
// would fill in. The form of the id decides whether that second call is made and how its buffer is
// read.
Answer AskCaps(const Exports& api, uint32_t handle, uint32_t id) {
  CapsFormRow form = CapsFormOf(id);
  int32_t result = api.getCaps(handle, id, nullptr);
  std::string extra;
  std::string text;
  bool twoPass = form.form != CapsForm::kValue;
  if (twoPass) {
    // A value that is not a count (pairs, signs) still sizes the buffer by its form.
    std::vector<BYTE> buffer(CapsFillBytes(form, result) + 8, 0);
    // Keeps the first result when the second call is skipped, so an empty list or an error code is
    // still reported.
    int32_t filled = result;
    bool listForm = form.form == CapsForm::kList || form.form == CapsForm::kNames ||
                    form.form == CapsForm::kSizes || form.form == CapsForm::kBitmap;
    // A list form with nothing to fetch needs no second call. Pairs and signs are asked for
    // regardless, because their first result is not a count.
    if (!listForm || result > 0) filled = api.getCaps(handle, id, buffer.data());
    // Entries are shown only when both passes agree. If the first returns 5 and the second 4, the
    // result is reported as 4 with an empty list, so no entry is read on the strength of a
    // doubtful count.
    int32_t count = listForm ? (filled > 0 && filled == result ? filled : 0) : 0;
    switch (form.form) {
      case CapsForm::kList:
        extra = ", \"values\": " + IntList(buffer.data(), count);
        break;
      case CapsForm::kNames:
        extra =
            ", \"names\": " + NameList(buffer.data(), count, form.width) + ", \"width\": " + Int(form.width);
        break;
      case CapsForm::kSizes:
        extra = ", \"sizes\": " + SizeList(buffer.data(), count);
        break;
      case CapsForm::kPair16:
        extra = ", \"pair\": [" + Int(Load16(buffer.data())) + ", " + Int(Load16(buffer.data() + 2)) + "]";
        break;
      case CapsForm::kPair32:
        extra = ", \"pair\": [" + Int(Load32(buffer.data())) + ", " + Int(Load32(buffer.data() + 4)) + "]";
        break;
      case CapsForm::kSigned:
        extra = ", \"sign\": " + Int(Load32(buffer.data()));
        break;
      case CapsForm::kBitmap:
        // For a bitmap the count is in bytes, so 4 covers status ids 1 to 32.
        extra = ", \"statusIds\": " + StatusIds(buffer.data(), count);
        break;
      case CapsForm::kValue:
        break;
    }
    result = filled;
  }
  Answer answer;
  answer.json = "{\"id\": " + Int(id) + ", \"form\": \"" + CapsFormName(form.form) +
                "\", \"result\": " + Int(result) + extra + "}";
  // extra starts with ", " to follow on in the JSON; the text line skips those two characters.
  answer.text = Int(id) + " " + CapsFormName(form.form) + " " + Int(result) +
                (extra.empty() ? "" : " " + extra.substr(2));
  return answer;
}

// The record's fields as JSON: one object per field, lists with their entries.
std::string RecordFields(const BYTE* record, int32_t bitmapBytes) {
  std::string out = "[";
  bool first = true;
  uint32_t previous = ~0u;
  int32_t count = 0;
  int countOffset = 0;
  // Walks the field table in order, and the order matters: a count row must come before its list
  // row, and the two halves of a pair must follow each other. Only reserved rows may stand between
  // halves, as they are skipped before previous is updated.
  for (const KOLTDrvRecordField& field : kKoltDrvRecordFields) {
    if (field.kind == KOLTDRV_FIELD_RESERVED) continue;
    bool continuation = field.capability == previous && field.kind != KOLTDRV_FIELD_BITMAP;
    previous = field.capability;
    const BYTE* at = record + field.offset;
    std::string head = "{\"offset\": " + Int(field.offset) + ", \"caps\": " + Int(field.capability) +
                       ", \"status\": " + Int(field.statusId);
    std::string body;
    switch (field.kind) {
      case KOLTDRV_FIELD_BITMAP: {
        const BYTE* map = nullptr;
        // The record holds a pointer here, not the bitmap itself. The pointer is copied out
        // bytewise, and null is reported as no entries.
        std::memcpy(&map, at, sizeof map);
        // The record carries no length for the bitmap, so the caller supplies it.
        int32_t bytes = map ? bitmapBytes : 0;
        body = ", \"count\": " + Int(bytes) + ", \"entries\": " + (map ? StatusIds(map, bytes) : "[]");
        break;
      }
      case KOLTDRV_FIELD_VALUE:
        body = ", \"value\": " + Int(Load32(at));
        break;
      case KOLTDRV_FIELD_COUNT:
        count = Load32(at);
        countOffset = field.offset;
        // Goes on to the next row without output; count and countOffset wait for the list row that
        // prints them.
        continue;
      case KOLTDRV_FIELD_LIST: {
        const BYTE* list = nullptr;
        std::memcpy(&list, at, sizeof list);
        // The count row opened this field: it is reported at the count's offset.
        head = "{\"offset\": " + Int(countOffset) + ", \"caps\": " + Int(field.capability) +
               ", \"status\": " + Int(field.statusId);
        std::string entries = "[]";
        // The count is printed even when the pointer is null or the count is not positive, but
        // entries are read only when both are usable.
        if (list && count > 0) {
          // The entry size selects the format: 4 bytes is a number, 8 a pair, and any other size
          // is the cell width of a name.
          if (field.entrySize == 4)
            entries = IntList(list, count);
          else if (field.entrySize == 8)
            entries = SizeList(list, count);
          else
            entries = NameList(list, count, field.entrySize);
        }
        body = ", \"count\": " + Int(count) + ", \"entries\": " + entries;
        break;
      }
      case KOLTDRV_FIELD_HALF16:
        // The row for the first half already printed both values, reading the second just behind
        // the first, so the second row adds nothing.
        if (continuation) continue;
        body = ", \"pair\": [" + Int(Load16(at)) + ", " + Int(Load16(at + 2)) + "]";
        break;
      case KOLTDRV_FIELD_HALF32:
        if (continuation) continue;
        body = ", \"pair\": [" + Int(Load32(at)) + ", " + Int(Load32(at + 4)) + "]";
        break;
      default:
        continue;
    }
    out += first ? "" : ", ";
    out += head;
    out += body;
    out += "}";
    first = false;
  }
  return out + "]";
}

// Base 0 accepts decimal, hex with 0x and octal with a leading 0, so "0x10" is 16 and "010" is 8.
// Trailing characters are refused. A number too large for strtoll comes back as its limit, which
// lies outside the ranges used here. On refusal value is left unchanged.
bool ParseInt(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long long parsed = std::strtoll(text.c_str(), &end, 0);
  if (*end || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// levelText is kept beside level so that a given level of 0 differs from no level at all. An empty
// ids list means all known ids.
struct CapsOptions {
  std::string root;
  std::string printer;
  std::string dll;
  std::string levelText;
  long long level = 0;
  bool json = false;
  bool record = false;
  std::vector<uint32_t> ids;
};

// The options, or the message that refuses them.
std::string ReadCapsOptions(const std::vector<std::string>& args, CapsOptions* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves i past it, so an option's value is never read as an option
    // or id itself.
    auto value = [&](std::string* slot) {
      if (i + 1 >= args.size()) return false;
      *slot = args[++i];
      return true;
    };
    long long id = 0;
    if (a == "--root") {
      if (!value(&o->root)) return "--root expects a directory";
    } else if (a == "--printer") {
      if (!value(&o->printer)) return "--printer expects a name";
    } else if (a == "--dll") {
      if (!value(&o->dll)) return "--dll expects a Windows path";
    } else if (a == "--level") {
      if (!value(&o->levelText)) return "--level expects a number";
    } else if (a == "--json") {
      o->json = true;
    } else if (a == "--record") {
      // Whatever is not an option must be a number, so a mistyped option is refused as a bad id.
      o->record = true;
    } else if (ParseInt(a, 0, 0xFFFFFFFFll, &id)) {
      o->ids.push_back(static_cast<uint32_t>(id));
    } else {
      return "bad capability id '" + a + "'";
    }
  }
  // Checked after the loop, so when --level is repeated only the last one has to be valid.
  if (!o->levelText.empty() && !ParseInt(o->levelText, INT32_MIN, INT32_MAX, &o->level))
    return "bad level '" + o->levelText + "'";
  if (o->root.empty() || o->printer.empty()) return "--root and --printer are required";
  return {};
}

// Loads the settings API (the printer's KOLTEXC.DLL, or --dll) and resolves its exports; the
// message that refuses, with the library freed, or an empty text.
std::string LoadCapsExports(const CapsOptions& o, DriverLibrary* library, Exports* api) {
  std::u16string printerWide = winsub::Utf8ToUtf16(o.printer);
  // An explicit --dll replaces the search through the printer's driver, so the printer is then not
  // looked up at this step.
  DriverLoadFault fault = o.dll.empty() ? LoadDriverLibrary(printerWide, u"KOLTEXC.DLL", library)
                                        : LoadLibraryAt(winsub::Utf8ToUtf16(o.dll), library);
  if (fault == kNoPrinterDriver) return "no printer '" + winsub::Utf16ToUtf8(printerWide) + "' with a driver";
  if (fault) return "cannot load " + winsub::Utf16ToUtf8(library->path);
  std::string missing;
  ResolveExport(library->module, "KOLTDrvCheckAPIVer", &api->checkApiVer, &missing);
  ResolveExport(library->module, "KOLTDrvEnable", &api->enable, &missing);
  ResolveExport(library->module, "KOLTDrvDisable", &api->disable, &missing);
  ResolveExport(library->module, "KOLTDrvInit", &api->init, &missing);
  ResolveExport(library->module, "KOLTDrvGetCaps", &api->getCaps, &missing);
  ResolveExport(library->module, "KOLTDrvGetLastError", &api->getLastError, &missing);
  // One text gathers the outcome of all six lookups and is tested once. The library is freed here
  // on failure, so the caller must not free it again.
  if (missing.empty()) return {};
  FreeLibrary(library->module);
  return "no export " + missing + " in " + winsub::Utf16ToUtf8(library->path);
}

// Every asked id (all ids of the ranges, after 0, when none was asked): the JSON list, and the
// text lines in text.
std::string AskAllCaps(const Exports& api, uint32_t handle, std::vector<uint32_t> ids, std::string* text) {
  if (ids.empty()) {
    ids.push_back(0);
    // Both ends of a range are included. An upper end equal to the largest uint32_t would make id
    // wrap to 0 and the loop never end.
    for (const auto& range : kCapsIdRanges)
      for (uint32_t id = range[0]; id <= range[1]; ++id) ids.push_back(id);
  }
  std::string caps = "[";
  for (size_t i = 0; i < ids.size(); ++i) {
    Answer answer = AskCaps(api, handle, ids[i]);
    caps += (i ? ", " : "") + answer.json;
    *text += answer.text + "\n";
  }
  return caps + "]";
}

// Builds the capability record, reports its fields and frees it.
std::string BuiltRecordJson(const Exports& api, uint32_t handle) {
  // Capability 0 returns the status bitmap's length in bytes, which RecordFields needs to read the
  // bitmap.
  int32_t bitmapBytes = api.getCaps(handle, 0, nullptr);
  int32_t reference = api.getCaps(handle, KOLTDRV_CAPS_BUILD_RECORD, nullptr);
  // Read straight after the build, before another call on the handle can change it.
  int32_t recordError = api.getLastError(handle);
  // The call returns the record's address as a 32-bit number. Going through uint32_t keeps the
  // sign from spreading into the upper half of a wider pointer. A result of 0 or below counts as
  // not built and is neither read nor freed.
  void* address = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(reference)));
  // The fields must be turned into text before the free call below, since they are read straight
  // from the record.
  std::string fields = reference > 0 ? RecordFields(static_cast<const BYTE*>(address), bitmapBytes) : "[]";
  int32_t freed = reference > 0 ? api.getCaps(handle, KOLTDRV_CAPS_FREE_RECORD, address) : 0;
  return std::string("{\"built\": ") + (reference > 0 ? "true" : "false") +
         ", \"lastError\": " + Int(recordError) + ", \"fields\": " + fields + ", \"freed\": " + Int(freed) +
         "}";
}

// head is a JSON object still open, which this closes. The error is printed as -1 because there is
// no handle to ask for one.
int ReportNoHandle(const CapsOptions& o, const std::string& head, int32_t version) {
  if (o.json)
    std::printf("%s, \"caps\": [], \"lastError\": -1}\n", head.c_str());
  else
    std::printf("printer %s\napiVersion %d\nhandle none\n", o.printer.c_str(), version);
  return 1;
}

}  // namespace

int ApiCapsCommand(const std::vector<std::string>& args) {
  CapsOptions o;
  std::string refused = ReadCapsOptions(args, &o);
  if (!refused.empty()) return ApiFail(refused);
  if (!AttachExisting(o.root)) return ApiFail(NoMachine(o.root));
  DriverLibrary library;
  Exports api;
  refused = LoadCapsExports(o, &library, &api);
  if (!refused.empty()) return ApiFail(refused);
  // The API takes the name in the active code page.
  std::string ansi = AnsiOfUtf8(o.printer);
  int32_t version = api.checkApiVer(ansi.c_str());
  uint32_t handle = api.enable(ansi.c_str());
  std::string out = "{\"printer\": " + JsonString(o.printer) + ", \"apiVersion\": " + Int(version) +
                    ", \"handle\": " + (handle ? "true" : "false");
  // Without a handle there is nothing to disable, so only the library is released, and the exit
  // code is 1.
  if (!handle) {
    FreeLibrary(library.module);
    return ReportNoHandle(o, out, version);
  }
  // init is called only when a level was given; otherwise the handle is queried as enable left it.
  if (!o.levelText.empty()) {
    DrvInitRecord init = {0, static_cast<int32_t>(o.level)};
    api.init(handle, &init);
  }
  std::string text;
  std::string caps = AskAllCaps(api, handle, o.ids, &text);
  // Read before the record is built, so it tells of the capability queries; the record reports its
  // own error separately.
  int32_t lastError = api.getLastError(handle);
  std::string recordJson = o.record ? BuiltRecordJson(api, handle) : "";
  // Must come before FreeLibrary, because disable points into the library.
  api.disable(handle);
  FreeLibrary(library.module);
  if (o.json) {
    out += ", \"caps\": " + caps + ", \"lastError\": " + Int(lastError);
    if (o.record) out += ", \"record\": " + recordJson;
    std::printf("%s}\n", out.c_str());
  } else {
    // text already ends each line with a newline, so "lastError" follows it directly in the
    // format.
    std::printf("printer %s\napiVersion %d\nhandle %u\n%slastError %d\n", o.printer.c_str(), version, handle,
                text.c_str(), lastError);
    if (o.record) std::printf("record %s\n", recordJson.c_str());
  }
  return 0;
}
