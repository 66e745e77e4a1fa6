// kolthost machine dump: what an installation left on a machine, in a stable order and with
// dates and times blanked, so that two installs compare as text (goldens, kill loops).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/process_log.h"
#include "winsub/registry.h"
#include "winsub/security_store.h"
#include "winsub/wtext.h"

namespace fs = std::filesystem;
using winsub::Utf16ToUtf8;
using winsub::Utf8ToUtf16;

namespace {
// Relative to HKEY_LOCAL_MACHINE, where the registry walk starts; ListRegistryKey puts "HKLM\" in
// front for the printed path.
const char16_t kVendorKey[] = u"SOFTWARE\\MELVO";

// The path is in its "C:\" form, and the lines are UTF-8 without line ends and with dates and
// times already blanked.
struct IniFile {
  std::string path;
  std::vector<std::string> lines;
};
// The text comes from ValueJson as a complete number or quoted string, so the printers must write
// it as it is; another pass through JsonString would quote it twice.
struct Value {
  std::string name;
  uint32_t type;
  std::string text;  // JSON literal
};
struct RegistryKey {
  std::string path;
  std::vector<Value> values;
};
// One row per printer: the values of all its keys lie in one flat list, each paired with the key
// it belongs to.
struct PrinterValues {
  std::string name;
  std::vector<std::pair<std::string, Value>> values;  // printer-data key, value
};

// Dates (2026/12/13, 2026-12-13) and times (18:33, 18:33:07) as fixed words. A field starts
// where a word does and ends where it ends, each run of digits exactly its field's length.
// (Scanned by hand: <regex> made this the slowest file of the tool to compile.)
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// Gives 0 at a character that is no digit and also at or past the end of the text, so callers may
// pass a position just behind a separator without checking it.
size_t DigitRun(const std::string& s, size_t at) {
  size_t end = at;
  while (end < s.size() && IsDigit(s[end])) ++end;
  return end - at;
}
bool EndsWord(const std::string& s, size_t at) { return at >= s.size() || !IsWordChar(s[at]); }

// The length of the date at `at`, or 0.
size_t DateAt(const std::string& s, size_t at) {
  // For "2026/12/13" pos goes from 4 over the separator to 5, then to 7, 8 and 10, which gives the
  // length 10. Each separator is checked by itself, so the two may differ, and the month and day
  // are not checked for range.
  size_t pos = at;
  if (DigitRun(s, pos) != 4) return 0;
  pos += 4;
  for (int field = 0; field < 2; ++field) {
    if (pos >= s.size() || (s[pos] != '/' && s[pos] != '.' && s[pos] != '-')) return 0;
    size_t run = DigitRun(s, ++pos);
    if (run < 1 || run > 2) return 0;
    pos += run;
  }
  return EndsWord(s, pos) ? pos - at : 0;
}

// The length of the time at `at`, or 0; the seconds are taken only when they end a word.
size_t TimeAt(const std::string& s, size_t at) {
  size_t run = DigitRun(s, at);
  if (run < 1 || run > 2 || at + run >= s.size() || s[at + run] != ':') return 0;
  size_t pos = at + run + 1;
  // A third digit needs no test of its own: after the two minute digits are skipped it is a word
  // character, so EndsWord refuses the match.
  if (DigitRun(s, pos) < 2) return 0;
  pos += 2;
  // "18:33:07" gives 8. In "18:33:7" the seconds do not fit, but the colon ends the minutes, so
  // the length is 5 and ":7" stays in the text.
  if (pos < s.size() && s[pos] == ':' && DigitRun(s, pos + 1) == 2 && EndsWord(s, pos + 3))
    return pos + 3 - at;
  return EndsWord(s, pos) ? pos - at : 0;
}

std::string ReplaceWords(const std::string& s, size_t (*match)(const std::string&, size_t),
                         const char* word) {
  std::string out;
  for (size_t at = 0; at < s.size();) {
    // A match is tried only at a digit that no word character precedes, so the tail of a longer
    // number or name is never taken for a date or time. The check looks at the source text, not at
    // the words already put out.
    size_t length = IsDigit(s[at]) && (at == 0 || !IsWordChar(s[at - 1])) ? match(s, at) : 0;
    if (length == 0) {
      out += s[at++];
      continue;
    }
    out += word;
    at += length;
  }
  return out;
}

// Dates go first and times second, each in its own pass: "2026/12/13 18:33" becomes "<date> 18:33"
// and then "<date> <time>".
std::string BlankTimes(const std::string& text) {
  return ReplaceWords(ReplaceWords(text, DateAt, "<date>"), TimeAt, "<time>");
}

// Numbers in decimal, strings as text (times blanked), the rest in hex.
std::string ValueJson(uint32_t type, const std::string& data) {
  // A REG_DWORD whose data is not four bytes long falls through to the hexadecimal form, so the
  // copy cannot read past the data.
  if (type == REG_DWORD && data.size() == 4) {
    uint32_t v;
    std::memcpy(&v, data.data(), 4);
    return std::to_string(v);
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // An odd last byte is dropped by the division. Trailing nulls are cut before the rest are
    // replaced, so terminators leave no mark: the strings "a" and "b" of a multi-string come out
    // as "a|b".
    std::u16string text(data.size() / 2, u'\0');
    std::memcpy(text.data(), data.data(), text.size() * 2);
    while (!text.empty() && text.back() == 0) text.pop_back();
    for (char16_t& c : text)
      if (c == 0) c = u'|';  // the separators of a multi-string
    return JsonString(BlankTimes(Utf16ToUtf8(text)));
  }
  return JsonString(HexBytes(data));
}

// An INI file's text: UTF-16 with its mark, else the machine's code page.
std::vector<std::string> IniLines(const std::string& bytes) {
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // The two bytes of the mark are skipped and an odd last byte is dropped.
    text.resize((bytes.size() - 2) / 2);
    std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
  } else if (!bytes.empty()) {
    int size = static_cast<int>(bytes.size());
    // The first call only asks for the length and the second converts. If the length is not
    // positive, the text stays empty and the file is listed without lines.
    int chars = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    text.resize(static_cast<size_t>(chars > 0 ? chars : 0));
    if (chars > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), chars);
  }
  std::vector<std::string> lines;
  size_t start = 0;
  // A line feed at the very end adds no empty line: "a\r\nb\r\n" gives "a" and "b". Empty lines
  // between others are kept, so the line count still follows the file.
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(BlankTimes(Utf16ToUtf8(line)));
    // For a last line without a line feed, end is the text's size, so this steps past it and ends
    // the loop.
    start = end + 1;
  }
  return lines;
}

bool IsIniName(const fs::path& path) {
  std::string ext = path.extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".ini";
}

// "C:\" and the path below the drive's folder, sorted without regard to case.
std::vector<IniFile> ListInis(const std::string& root) {
  std::vector<IniFile> inis;
  fs::path drive = fs::path(root) / "drives" / "c";
  std::error_code ec;
  // The error code form is used so that a missing drive folder gives an empty list instead of an
  // exception. An error while stepping also ends the walk, and the files found so far are kept.
  for (auto it = fs::recursive_directory_iterator(drive, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || !IsIniName(it->path())) continue;
    std::string relative = fs::relative(it->path(), drive).generic_string();
    std::replace(relative.begin(), relative.end(), '/', '\\');
    // Opened as binary, so that IniLines sees the mark and the line ends just as they are stored.
    std::ifstream in(it->path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    inis.push_back({"C:\\" + relative, IniLines(bytes)});
  }
  // Directory iteration has no set order, so without this sort two equal machines could give
  // different dumps.
  std::sort(inis.begin(), inis.end(), [](const IniFile& a, const IniFile& b) {
    return winsub::FoldCase(Utf8ToUtf16(a.path)) < winsub::FoldCase(Utf8ToUtf16(b.path));
  });
  return inis;
}

// Walks depth first and puts a key in the list before its subkeys. The path always counts from
// parent, which stays the same through the recursion, so each call opens its key by the full path.
// A key that cannot be opened adds no row.
void ListRegistryKey(HKEY parent, const std::u16string& path, std::vector<RegistryKey>* keys) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  RegistryKey row{"HKLM\\" + Utf16ToUtf8(path), {}};
  for (DWORD i = 0;; ++i) {
    WCHAR name[512];
    DWORD nameSize = 512, type = 0, dataSize = 0;
    // Called without a data buffer, this gives the name, the type and the size the data needs.
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, &dataSize) != ERROR_SUCCESS) break;
    std::string data(dataSize, '\0');
    // The first call left the length of the name here; the second needs the capacity of the buffer
    // again, or it could find the buffer too small.
    nameSize = 512;
    RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &dataSize);
    // Trims the buffer to the size the second call reported, as ValueJson decides by the exact
    // length.
    data.resize(dataSize);
    row.values.push_back({Utf16ToUtf8(name), type, ValueJson(type, data)});
  }
  keys->push_back(row);
  std::vector<std::u16string> children;
  for (DWORD i = 0;; ++i) {
    WCHAR name[512];
    DWORD nameSize = 512;
    if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.push_back(name);
  }
  // The names of the subkeys are gathered first so that the key can be closed before the descent;
  // however deep the tree is, the walk holds one key open at a time.
  RegCloseKey(key);
  for (const std::u16string& child : children) {
    std::u16string childPath = path;
    childPath.append(u"\\").append(child);
    ListRegistryKey(parent, childPath, keys);
  }
}

std::vector<PrinterValues> ListPrinters() {
  std::vector<PrinterValues> printers;
  for (const std::u16string& name : winsub::host::ListPrinters()) {
    PrinterValues row{Utf16ToUtf8(name), {}};
    for (const auto& e : winsub::host::ListPrinterData(name))
      row.values.push_back({Utf16ToUtf8(e.key), {Utf16ToUtf8(e.name), e.type, ValueJson(e.type, e.data)}});
    printers.push_back(row);
  }
  return printers;
}

std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Writes one named array of the document. The print function writes a single row without comma or
// line end, as both are added here. An empty list stays on one line as "[]", and last leaves out
// the comma after the final member.
template <class Row, class Print>
void PrintJsonList(const char* member, const std::vector<Row>& rows, bool last, Print print) {
  std::printf("  %s: [", JsonString(member).c_str());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::printf("%s\n    ", i ? "," : "");
    print(rows[i]);
  }
  std::printf("%s]%s\n", rows.empty() ? "" : "\n  ", last ? "" : ",");
}

void PrintJson(const std::vector<IniFile>& inis, const std::vector<RegistryKey>& keys,
               const std::vector<PrinterValues>& printers,
               const std::vector<winsub::machine::FileSecurityRecord>& security,
               const std::vector<winsub::machine::ProcessRecord>& processes) {
  // The document is put together by hand, so only the final list may pass true for last. A list
  // added after "processes" has to take that flag over, or the JSON becomes invalid.
  std::printf("{\n");
  PrintJsonList("inis", inis, false, [](const IniFile& ini) {
    std::printf("{\"path\": %s, \"lines\": [", JsonString(ini.path).c_str());
    for (size_t i = 0; i < ini.lines.size(); ++i)
      std::printf("%s%s", i ? ", " : "", JsonString(ini.lines[i]).c_str());
    std::printf("]}");
  });
  PrintJsonList("registry", keys, false, [](const RegistryKey& key) {
    std::printf("{\"key\": %s, \"values\": [", JsonString(key.path).c_str());
    for (size_t i = 0; i < key.values.size(); ++i)
      std::printf("%s{\"name\": %s, \"type\": \"%s\", \"value\": %s}", i ? ", " : "",
                  JsonString(key.values[i].name).c_str(), RegistryTypeName(key.values[i].type),
                  key.values[i].text.c_str());
    std::printf("]}");
  });
  PrintJsonList("printers", printers, false, [](const PrinterValues& printer) {
    std::printf("{\"name\": %s, \"data\": [", JsonString(printer.name).c_str());
    for (size_t i = 0; i < printer.values.size(); ++i) {
      const auto& [key, value] = printer.values[i];
      std::printf("%s\n      {\"key\": %s, \"name\": %s, \"type\": \"%s\", \"value\": %s}", i ? "," : "",
                  JsonString(key).c_str(), JsonString(value.name).c_str(), RegistryTypeName(value.type),
                  value.text.c_str());
    }
    std::printf("]}");
  });
  PrintJsonList("security", security, false, [](const winsub::machine::FileSecurityRecord& record) {
    std::printf("{\"path\": %s, \"attributes\": \"%s\", \"owner\": %s, \"dacl\": ",
                JsonString(Utf16ToUtf8(record.path)).c_str(),
                Hex32(GetFileAttributesW(record.path.c_str())).c_str(),
                record.owner.empty() ? "null" : JsonString(record.owner).c_str());
    // The member has three forms: the literal null when the record has no DACL, the string "null"
    // for a null DACL, and otherwise an array. They must stay distinct, because in Windows a null
    // DACL grants everyone access while an empty one grants none. This branch closes the object
    // itself before it returns.
    if (!record.daclPresent || record.nullDacl) {
      std::printf("%s}", record.daclPresent ? "\"null\"" : "null");
      return;
    }
    std::printf("[");
    for (size_t i = 0; i < record.aces.size(); ++i) {
      const auto& ace = record.aces[i];
      std::printf("%s{\"type\": %u, \"flags\": %u, \"mask\": \"%s\", \"sid\": %s}", i ? ", " : "", ace.type,
                  ace.flags, Hex32(ace.mask).c_str(), JsonString(ace.sid).c_str());
    }
    std::printf("]}");
  });
  PrintJsonList("processes", processes, true, [](const winsub::machine::ProcessRecord& p) {
    std::printf(
        "{\"application\": %s, \"commandLine\": %s, \"directory\": %s, \"showWindow\": %d, \"exitCode\": "
        "%lld, "
        "\"waited\": %d, \"handlesOpen\": %d, \"identity\": %s}",
        JsonString(Utf16ToUtf8(p.application)).c_str(), JsonString(Utf16ToUtf8(p.commandLine)).c_str(),
        JsonString(Utf16ToUtf8(p.directory)).c_str(), p.showWindow, p.exitCode, p.waited, p.handlesOpen,
        JsonString(p.identity).c_str());
  });
  std::printf("}\n");
}

// The summary: one line per file, key, printer, record and process.
void PrintText(const std::vector<IniFile>& inis, const std::vector<RegistryKey>& keys,
               const std::vector<PrinterValues>& printers,
               const std::vector<winsub::machine::FileSecurityRecord>& security,
               const std::vector<winsub::machine::ProcessRecord>& processes) {
  std::printf("INI files: %zu\n", inis.size());
  for (const IniFile& ini : inis) std::printf("  %s (%zu lines)\n", ini.path.c_str(), ini.lines.size());
  std::printf("registry keys: %zu\n", keys.size());
  for (const RegistryKey& key : keys) std::printf("  %s (%zu values)\n", key.path.c_str(), key.values.size());
  std::printf("printers: %zu\n", printers.size());
  for (const PrinterValues& p : printers)
    std::printf("  %s (%zu printer-data values)\n", p.name.c_str(), p.values.size());
  std::printf("security records: %zu\n", security.size());
  for (const auto& record : security) {
    // The attributes are asked of the file at the time of printing; the owner and the entries come
    // from the record.
    std::printf("  %s attributes %s owner %s", Utf16ToUtf8(record.path).c_str(),
                Hex32(GetFileAttributesW(record.path.c_str())).c_str(),
                record.owner.empty() ? "-" : record.owner.c_str());
    // Type 0 is the Windows access-allowed entry, and other types are shown as deny. A record
    // without entries ends after its owner, so the missing, null and empty DACL are told apart
    // only in the JSON form.
    for (const auto& ace : record.aces)
      std::printf(", %s %s %s flags %u", ace.type == 0 ? "allow" : "deny", Hex32(ace.mask).c_str(),
                  ace.sid.c_str(), ace.flags);
    std::printf("\n");
  }
  std::printf("processes: %zu\n", processes.size());
  for (const auto& p : processes)
    std::printf("  %s show %d exit %lld%s\n", Utf16ToUtf8(p.commandLine).c_str(), p.showWindow, p.exitCode,
                p.waited ? " waited" : "");
}
}  // namespace

int MachineDumpCommand(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root");
  if (root.empty()) return Fail("machine dump: expected --root DIR [--json]");
  // Has to come before the lists below: the registry, printer, security and process calls get no
  // root and read the attached machine.
  if (!AttachExisting(root)) return Fail("machine dump: " + NoMachine(root));
  std::vector<IniFile> inis = ListInis(winsub::machine::Root());
  std::vector<RegistryKey> keys;
  // A machine without this key is no error: the list stays empty and the dump still ends with 0.
  ListRegistryKey(HKEY_LOCAL_MACHINE, kVendorKey, &keys);
  std::vector<PrinterValues> printers = ListPrinters();
  auto security = winsub::machine::FileSecurityRecords();
  auto processes = winsub::machine::ProcessLog();
  if (HasFlag(args, "--json"))
    PrintJson(inis, keys, printers, security, processes);
  else
    PrintText(inis, keys, printers, security, processes);
  return 0;
}
