/*
 * Converts text between Windows code pages and UTF-16 using lookup tables filled from iconv. A
 * table is built the first time its code page is needed and kept for the life of the process;
 * after that, conversions go through DecodeAt and EncodeOne without calling iconv. The Win32
 * functions and the string helpers share Decode and Encode, which resolve the symbolic code pages
 * and send UTF-8 to separate helpers, while the Rtl functions walk the active code page's table
 * directly to fill a bounded buffer. The active code page comes from a setting and is cached until
 * the settings generation changes.
 */
#include "winsub/codepage.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel/machine_db.h"
#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace {
// Lead bytes of the double-byte code pages, as Windows defines them.
struct LeadRange {
  UINT codePage;
  BYTE first, last;
};
// Also serves as the list of double-byte code pages: one without a row here is treated as
// single-byte. A code page can have several rows, as 932 does, because its bytes 0xA0 to 0xDF are
// not lead bytes.
const LeadRange kLeadRanges[] = {
    {932, 0x81, 0x9F}, {932, 0xE0, 0xFC},  {936, 0x81, 0xFE},  {949, 0x81, 0xFE},
    {950, 0x81, 0xFE}, {1361, 0x84, 0xD3}, {1361, 0xD8, 0xDE}, {1361, 0xE0, 0xF9},
};

bool IsLeadIn(UINT codePage, BYTE value) {
  for (const LeadRange& r : kLeadRanges)
    if (r.codePage == codePage && value >= r.first && value <= r.last) return true;
  return false;
}

bool IsDoubleByte(UINT codePage) {
  for (const LeadRange& r : kLeadRanges)
    if (r.codePage == codePage) return true;
  return false;
}

// One code page: byte (or lead/trail pair) to UTF-16 and back. 0 marks "no mapping"
// everywhere except for the byte 0 itself.
struct CodePageTable {
  UINT codePage = 0;
  bool doubleByte = false;
  bool lead[256] = {};
  char16_t single[256] = {};
  // Indexed by the whole 16-bit code, so the pair 0x82 0xA0 is entry 0x82A0. Stays empty for
  // single-byte code pages, whose lead flags are all false, so DecodeAt never reads it for them.
  std::vector<char16_t> pairs;     // (lead << 8 | trail) -> UTF-16
  std::vector<uint16_t> reverse;   // UTF-16 -> byte or (lead << 8 | trail)
  // Needed because 0 in reverse is also the genuine code of U+0000.
  std::vector<bool> reverseKnown;  // whether reverse[c] is set
  char16_t invalidChar = u'?';     // what an undecodable sequence becomes
};

// Decode bytes with iconv into exactly one UTF-16 unit, or 0.
char16_t DecodeOne(iconv_t cd, const char* bytes, size_t count) {
  // Resets the descriptor's conversion state, so a failed or incomplete sequence from the previous
  // call cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[2];
  std::memcpy(in, bytes, count);
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = count, outLeft = sizeof(out);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
  // Exactly two output bytes means one UTF-16 unit. A surrogate pair or a sequence of several
  // characters would not fit a table entry and counts as no mapping.
  if (sizeof(out) - outLeft != 2) return 0;
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                               (static_cast<unsigned char>(out[1]) << 8));
}

// Tries every byte, then every lead and trail combination, through iconv and records both
// directions in the same pass. Returns null when iconv does not know the code page.
std::unique_ptr<CodePageTable> BuildTable(UINT codePage) {
  char name[32];
  std::snprintf(name, sizeof(name), "CP%u", codePage);
  iconv_t cd = iconv_open("UTF-16LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto table = std::make_unique<CodePageTable>();
  table->codePage = codePage;
  table->doubleByte = IsDoubleByte(codePage);
  table->reverse.assign(65536, 0);
  table->reverseKnown.assign(65536, false);
  // The first code to claim a character keeps it. Single bytes are added before pairs and both run
  // in ascending order, so when several codes decode to one character, encoding picks the single
  // byte or else the lowest pair.
  auto addReverse = [&](char16_t c, uint16_t code) {
    if (!table->reverseKnown[c]) {
      table->reverse[c] = code;
      table->reverseKnown[c] = true;
    }
  };
  for (int b = 0; b < 256; ++b) {
    table->lead[b] = table->doubleByte && IsLeadIn(codePage, static_cast<BYTE>(b));
    // A lead byte has no meaning alone, so its single entry stays 0; DecodeAt checks lead before
    // it reads single.
    if (table->lead[b]) continue;
    char byte = static_cast<char>(b);
    char16_t c = b == 0 ? 0 : DecodeOne(cd, &byte, 1);
    // Bytes the C library leaves undefined map to the same code point, as Windows does.
    if (c == 0 && b != 0) c = static_cast<char16_t>(b);
    table->single[b] = c;
    addReverse(c, static_cast<uint16_t>(b));
  }
  if (table->doubleByte) {
    table->invalidChar = codePage == 932 ? u'\x30FB' : u'?';
    table->pairs.assign(65536, 0);
    for (unsigned l = 0; l < 256; ++l) {
      if (!table->lead[l]) continue;
      for (unsigned t = 0x30; t < 0xFF; ++t) {
        char pair[2] = {static_cast<char>(l), static_cast<char>(t)};
        char16_t c = DecodeOne(cd, pair, 2);
        // An undefined pair keeps the 0 from assign, which DecodeAt reports as invalid.
        if (c == 0) continue;
        table->pairs[(l << 8) | t] = c;
        addReverse(c, static_cast<uint16_t>((l << 8) | t));
      }
    }
  }
  iconv_close(cd);
  return table;
}

std::mutex gTablesLock;
std::map<UINT, std::unique_ptr<CodePageTable>>& Tables() {
  static std::map<UINT, std::unique_ptr<CodePageTable>> tables;
  return tables;
}

// Tables are built on first use and never change, so callers keep the pointer.
const CodePageTable* TableFor(UINT codePage) {
  std::lock_guard<std::mutex> guard(gTablesLock);
  auto& tables = Tables();
  auto found = tables.find(codePage);
  if (found != tables.end()) return found->second.get();
  auto table = BuildTable(codePage);
  const CodePageTable* result = table.get();
  // A null result is stored as well, so an unknown code page is not tried with iconv again. Moving
  // the unique_ptr leaves the table at the same address, which keeps result valid.
  tables[codePage] = std::move(table);
  return result;
}

std::mutex gAcpLock;
// The settings generation for which gAcp was worked out; gAcpLock guards both.
unsigned long long gAcpGeneration = 0;
UINT gAcp = 1252;

// Turns the symbolic values into real code page numbers, because the tables are keyed by number.
// Other values pass through unchecked, and an unsupported one fails later in TableFor.
UINT ResolveCodePage(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) return GetACP();
  if (codePage == CP_OEMCP) return GetOEMCP();
  return codePage;
}

// Decode one character at input[i]; answers the bytes used and whether it was valid.
size_t DecodeAt(const CodePageTable& t, const unsigned char* input, size_t length, size_t i, char16_t& out,
                bool& valid) {
  unsigned char b = input[i];
  valid = true;
  if (!t.lead[b]) {
    out = t.single[b];
    return 1;
  }
  // A lead byte that ends the input has no trail byte to read and is invalid by itself.
  if (i + 1 < length) {
    char16_t c = t.pairs[(size_t{b} << 8) | size_t{input[i + 1]}];
    if (c != 0) {
      out = c;
      return 2;
    }
    valid = false;
    out = t.invalidChar;
    // A following byte below 0x40 is not swallowed with the bad lead byte. For 0x81 0x0A the
    // result is invalidChar and then a normal line feed, and a terminating zero survives in the
    // same way.
    return input[i + 1] >= 0x40 ? 2 : 1;
  }
  valid = false;
  out = t.invalidChar;
  return 1;
}

// Encode one UTF-16 unit; answers the bytes (1 or 2) and whether it had a mapping.
size_t EncodeOne(const CodePageTable& t, char16_t c, char defaultChar, unsigned char out[2], bool& mapped) {
  mapped = t.reverseKnown[c];
  if (!mapped) {
    out[0] = static_cast<unsigned char>(defaultChar);
    return 1;
  }
  uint16_t code = t.reverse[c];
  // Codes above 0xFF are pairs, stored with the lead byte on top: 0x82A0 is written as 0x82, 0xA0.
  if (code > 0xFF) {
    out[0] = static_cast<unsigned char>(code >> 8);
    out[1] = static_cast<unsigned char>(code & 0xFF);
    return 2;
  }
  out[0] = static_cast<unsigned char>(code);
  return 1;
}

// The text of length bytes in the code page; false with the error set.
bool Decode(UINT codePage, DWORD flags, LPCSTR input, size_t length, std::u16string* text) {
  // The table path appends to text, while the UTF-8 path replaces its content and does not consult
  // flags. Callers here pass an empty string, for which the two agree.
  UINT cp = ResolveCodePage(codePage);
  if (cp == CP_UTF8) {
    *text = winsub::Utf8ToUtf16(std::string(input, length));
    return true;
  }
  const CodePageTable* table = TableFor(cp);
  if (table == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  auto bytes = reinterpret_cast<const unsigned char*>(input);
  // Every character takes at least one byte: the text is sized once and cut to what it holds
  // (a file of megabytes grown a unit at a time spent most of its conversion reallocating).
  size_t base = text->size();
  text->resize(base + length);
  char16_t* out = text->data() + base;
  size_t units = 0;
  for (size_t i = 0; i < length;) {
    char16_t c = 0;
    bool valid = true;
    // DecodeAt returns at least 1, so the loop always advances, and each step yields one unit, so
    // out cannot run past the length reserved above.
    i += DecodeAt(*table, bytes, length, i, c, valid);
    if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
      // Drops the units decoded so far, leaving the caller's string as it was.
      text->resize(base);
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return false;
    }
    out[units++] = c;
  }
  text->resize(base + units);
  return true;
}

// The bytes of length units in the code page; false with the error set. wantsUsedDefault
// tells whether the caller asked whether the default character was used.
bool Encode(UINT codePage, DWORD flags, LPCWSTR input, size_t length, LPCSTR defaultChar,
            bool wantsUsedDefault, std::string* bytes, bool* usedDefault) {
  UINT cp = ResolveCodePage(codePage);
  if (cp == CP_UTF8) {
    if (defaultChar != nullptr || wantsUsedDefault) {
      SetLastError(ERROR_INVALID_PARAMETER);  // as Windows: no default character for UTF-8
      return false;
    }
    *bytes = winsub::Utf16ToUtf8(std::u16string(input, length));
    return true;
  }
  const CodePageTable* table = TableFor(cp);
  if (table == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Only the first byte of defaultChar is used, so a double-byte default character is not
  // supported.
  char fallback = defaultChar != nullptr ? defaultChar[0] : '?';
  // At most two bytes a unit: sized once, cut to what was written.
  size_t base = bytes->size();
  bytes->resize(base + 2 * length);
  char* out = bytes->data() + base;
  size_t written = 0;
  // Works unit by unit. Surrogates have no table entry, so a character outside the BMP becomes two
  // default characters.
  for (size_t i = 0; i < length; ++i) {
    unsigned char encoded[2];
    bool mapped = true;
    size_t n = EncodeOne(*table, input[i], fallback, encoded, mapped);
    if (!mapped) {
      if (flags & WC_ERR_INVALID_CHARS) {
        bytes->resize(base);
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
      }
      *usedDefault = true;
    }
    out[written++] = static_cast<char>(encoded[0]);
    if (n == 2) out[written++] = static_cast<char>(encoded[1]);
  }
  bytes->resize(base + written);
  return true;
}
}  // namespace

WINSUB_API UINT GetACP(void) {
  std::lock_guard<std::mutex> guard(gAcpLock);
  // The generation is read before the setting. If a change lands between the two, the older number
  // is remembered and the next call reads the setting again.
  unsigned long long generation = winsub::internal::SettingsGeneration();
  if (generation != gAcpGeneration) {
    long long value = winsub::machine::GetSettingInt("codepage", 1252);
    // The setting counts only if a table can be built for it; otherwise 1252 is used.
    gAcp = (value > 0 && value < 65536 && TableFor(static_cast<UINT>(value)) != nullptr)
               ? static_cast<UINT>(value)
               : 1252;
    gAcpGeneration = generation;
  }
  return gAcp;
}

WINSUB_API UINT GetOEMCP(void) { return GetACP() == 932 ? 932 : 437; }

WINSUB_API BOOL IsDBCSLeadByteEx(UINT codePage, BYTE value) {
  return IsLeadIn(ResolveCodePage(codePage), value) ? TRUE : FALSE;
}

WINSUB_API BOOL IsDBCSLeadByte(BYTE value) { return IsLeadIn(GetACP(), value) ? TRUE : FALSE; }

WINSUB_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR input, int inputLength, LPWSTR output,
                                   int outputSize) {
  if (input == nullptr || inputLength == 0 || inputLength < -1 || outputSize < 0 ||
      (outputSize > 0 && output == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminating zero is converted and counted: "abc" gives 4, but 3 with an explicit
  // length of 3, and then no terminator is written.
  size_t length = inputLength == -1 ? std::strlen(input) + 1 : static_cast<size_t>(inputLength);
  std::u16string text;
  if (!Decode(codePage, flags, input, length, &text)) return 0;
  // An output size of 0 asks for the required size in units; the conversion still runs in full, so
  // invalid input is reported here too.
  if (outputSize == 0) return static_cast<int>(text.size());
  if (text.size() > static_cast<size_t>(outputSize)) {
    // A buffer that is too small still receives the units that fit, although the call returns 0.
    // WideCharToMultiByte leaves its buffer untouched in that case.
    std::memcpy(output, text.data(), static_cast<size_t>(outputSize) * sizeof(WCHAR));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): counted, as Windows writes it.
  std::memcpy(output, text.data(), text.size() * sizeof(WCHAR));
  return static_cast<int>(text.size());
}

WINSUB_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR input, int inputLength, LPSTR output,
                                   int outputSize, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (input == nullptr || inputLength == 0 || inputLength < -1 || outputSize < 0 ||
      (outputSize > 0 && output == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t length =
      inputLength == -1 ? static_cast<size_t>(lstrlenW(input)) + 1 : static_cast<size_t>(inputLength);
  std::string bytes;
  bool usedDefault = false;
  // Passing usedDefaultChar at all makes a UTF-8 conversion fail, because Encode rejects the
  // request itself.
  if (!Encode(codePage, flags, input, length, defaultChar, usedDefaultChar != nullptr, &bytes, &usedDefault))
    return 0;
  // Set before the size checks, so the caller also gets the answer from a sizing call or one whose
  // buffer is too small.
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  if (outputSize == 0) return static_cast<int>(bytes.size());
  if (bytes.size() > static_cast<size_t>(outputSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): counted, as Windows writes it.
  std::memcpy(output, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

WINSUB_API NTSTATUS RtlMultiByteToUnicodeN(WCHAR* output, ULONG outputBytes, ULONG* writtenBytes,
                                           const CHAR* input, ULONG inputBytes) {
  const CodePageTable* table = TableFor(GetACP());
  if (table == nullptr || (output == nullptr && outputBytes > 0) || (input == nullptr && inputBytes > 0))
    return STATUS_INVALID_PARAMETER;
  auto bytes = reinterpret_cast<const unsigned char*>(input);
  ULONG written = 0;
  // Sizes are in bytes, so an odd last output byte stays unused. Running out of room just ends the
  // loop: the result is still success, and writtenBytes tells how much was stored. Invalid
  // sequences become invalidChar without an error.
  for (size_t i = 0; i < inputBytes && written + 2 <= outputBytes;) {
    char16_t c = 0;
    bool valid = true;
    i += DecodeAt(*table, bytes, inputBytes, i, c, valid);
    output[written / 2] = c;
    written += 2;
  }
  if (writtenBytes != nullptr) *writtenBytes = written;
  return STATUS_SUCCESS;
}

WINSUB_API NTSTATUS RtlUnicodeToMultiByteN(CHAR* output, ULONG outputBytes, ULONG* writtenBytes,
                                           const WCHAR* input, ULONG inputBytes) {
  const CodePageTable* table = TableFor(GetACP());
  if (table == nullptr || (output == nullptr && outputBytes > 0) || (input == nullptr && inputBytes > 0))
    return STATUS_INVALID_PARAMETER;
  ULONG written = 0;
  // Halving the byte count ignores an odd trailing input byte.
  for (ULONG i = 0; i < inputBytes / 2; ++i) {
    unsigned char encoded[2];
    bool mapped = true;
    size_t n = EncodeOne(*table, input[i], '?', encoded, mapped);
    // With 3 output bytes and two double-byte characters, only the first is stored and
    // writtenBytes is 2.
    if (written + n > outputBytes) break;  // a double-byte character is never split
    std::memcpy(output + written, encoded, n);
    written += static_cast<ULONG>(n);
  }
  if (writtenBytes != nullptr) *writtenBytes = written;
  return STATUS_SUCCESS;
}

namespace {
struct CharsetRow {
  UINT charset;
  UINT codePage;
  // Bit number in the first fsCsb word of a font signature.
  int csbBit;
};
const CharsetRow kCharsets[] = {
    {ANSI_CHARSET, 1252, 0},   {EASTEUROPE_CHARSET, 1250, 1},  {RUSSIAN_CHARSET, 1251, 2},
    {GREEK_CHARSET, 1253, 3},  {TURKISH_CHARSET, 1254, 4},     {HEBREW_CHARSET, 1255, 5},
    {ARABIC_CHARSET, 1256, 6}, {BALTIC_CHARSET, 1257, 7},      {VIETNAMESE_CHARSET, 1258, 8},
    {THAI_CHARSET, 874, 16},   {SHIFTJIS_CHARSET, 932, 17},    {GB2312_CHARSET, 936, 18},
    {HANGUL_CHARSET, 949, 19}, {CHINESEBIG5_CHARSET, 950, 20}, {JOHAB_CHARSET, 1361, 21},
};
}  // namespace

WINSUB_API BOOL TranslateCharsetInfo(DWORD* source, LPCHARSETINFO info, DWORD flags) {
  if (info == nullptr) return FALSE;
  // For a code page or charset lookup the number itself is passed in the pointer argument; only
  // TCI_SRCFONTSIG dereferences source.
  auto value = static_cast<UINT>(reinterpret_cast<uintptr_t>(source));
  for (const CharsetRow& row : kCharsets) {
    bool match = false;
    if (flags == TCI_SRCCODEPAGE) match = row.codePage == value;
    if (flags == TCI_SRCCHARSET) match = row.charset == value;
    if (flags == TCI_SRCFONTSIG) match = source != nullptr && (source[0] & (1u << row.csbBit)) != 0;
    // The first matching row wins, so a signature with several bits gives the earliest row:
    // 0x20001 has bits 0 and 17 and yields ANSI_CHARSET with 1252. If no row matches, info is left
    // unchanged.
    if (!match) continue;
    std::memset(info, 0, sizeof(*info));
    info->ciCharset = row.charset;
    info->ciACP = row.codePage;
    info->fs.fsCsb[0] = 1u << row.csbBit;
    return TRUE;
  }
  return FALSE;
}

namespace winsub {
// One conversion, not the two passes of the buffer functions.
WINSUB_CXX_API std::u16string AnsiToUtf16(const std::string& text) {
  std::u16string out;
  // The length is explicit, so embedded zeros are converted like other characters. Failure gives
  // an empty string, which looks the same as the result for empty input.
  if (!Decode(CP_ACP, 0, text.data(), text.size(), &out)) out.clear();
  return out;
}

WINSUB_CXX_API std::string Utf16ToAnsi(const std::u16string& text) {
  std::string out;
  bool usedDefault = false;
  // Unmapped characters become '?', and the caller is not told about it.
  if (!Encode(CP_ACP, 0, text.data(), text.size(), nullptr, false, &out, &usedDefault)) out.clear();
  return out;
}
}  // namespace winsub
