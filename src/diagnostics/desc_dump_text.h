// Text helpers shared by the dumps of the compiler state and of the image.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kolt/description.h"
#include "tables/model_tables.h"

// Builds the lines and text pieces of a dump. DumpAdd formats one line into the caller's string
// with two spaces per indent level, while the other helpers return strings for its arguments,
// whose c_str() stays valid until the call's full expression ends. The format attribute lets the
// compiler check arguments against the format.
__attribute__((format(printf, 3, 4))) inline void DumpAdd(std::string& out, int indent, const char* format,
                                                          ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  out.append(static_cast<size_t>(indent) * 2, ' ');
  if (length > 0) {
    size_t start = out.size();
    // The extra byte holds the terminator vsnprintf writes and is cut off afterwards: for "ab" the
    // string grows by 3, then shrinks by 1.
    out.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(&out[start], static_cast<size_t>(length) + 1, format, again);
    out.resize(start + static_cast<size_t>(length));
  }
  va_end(again);
  out += '\n';
}

// Quoted text with bytes outside printable ASCII (and the quote and backslash) escaped.
inline std::string Quote(const char* text) {
  // Null gives a bare dash, which stays distinct from an empty text, printed as two quotes.
  if (!text) return "-";
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    // Without the unsigned cast, a byte such as 0xE9 could turn negative and print as more than
    // two hex digits.
    auto b = static_cast<uint8_t>(*p);
    if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\x%02X", b);
      out += hex;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out + "\"";
}

inline std::string QuoteWide(const WCHAR* text) {
  if (!text) return "-";
  std::string out = "\"";
  for (const WCHAR* p = text; *p; ++p) {
    // The range is tested on the wide character, so the narrowing cast below loses nothing.
    if (*p >= 0x20 && *p < 0x7F && *p != '"' && *p != '\\') {
      out += static_cast<char>(*p);
    } else {
      char hex[10];
      std::snprintf(hex, sizeof(hex), "\\u%04X", static_cast<unsigned>(*p));
      out += hex;
    }
  }
  return out + "\"";
}

// The five command blocks by name, in header order.
inline constexpr const char* kDumpBlockNames[] = {"JobStart", "JobEnd", "DocReset", "PageStart", "PageEnd"};

inline std::string KeyName(unsigned key) {
  const RpdNameRow* row = FindRpdNameByKey(static_cast<uint16_t>(key));
  // A key without a row still prints its number, for example "key300".
  return row ? row->name : "key" + std::to_string(key);
}

inline std::string CodeName(uint16_t settingId, uint64_t code) {
  // Only the low 16 bits are looked up, but the whole code is printed.
  const ValueSymbol* symbol = FindOptionValue(settingId, static_cast<uint16_t>(code));
  std::string out = std::to_string(code);
  if (symbol) out += std::string("(") + symbol->name + ")";
  return out;
}

// The OpenUI word of a base type, "base<N>" for a type no statement declares.
inline std::string BaseTypeName(uint16_t type) {
  static const struct {
    uint16_t base;
    const char* name;
  } kNames[] = {{kUiPickOne, "PickOne"},   {kUiPickMany, "PickMany"}, {kUiBoolean, "Boolean"},
                {kUiNumeric, "Numeric"},   {kUiString, "String"},     {kUiPickPage, "PickPage"},
                {kUiPickSlot, "PickSlot"}, {kUiFontTbl, "FontTbl"}};
  // TypeName passes types with flag bits still set, so the comparison and the fallback both go
  // through DescBaseType.
  for (const auto& row : kNames)
    if (row.base == DescBaseType(type)) return row.name;
  return "base" + std::to_string(DescBaseType(type));
}
