// The special value kinds: settings whose command text is not their value's but the date,
// names, paths and distances the printer needs.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "command_text/command_writer.h"
#include "command_text/driver_strings.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "winsub/ddi.h"
#include "winsub/spooler.h"

namespace {
enum : uint64_t {
  kKindDateTime = 1,
  kKindDistance = 2,
  kKindNames = 3,
  kKindUserIni = 5,
  kKindLogFile = 6,
  kKindDriverFile = 7,
  kKindShiftX = 9,
  kKindShiftY = 10,
  kKindDriverDirectory = 12,
  kKindDriverString = 13,
};

// Longest ANSI form of the path values.
constexpr int kPathBytes = 260;
constexpr DWORD kLogFileNameBytes = 260;

// text converted to ANSI, at most maxBytes bytes, terminated in out (maxBytes + 1 bytes).
size_t ToAnsi(const WCHAR* text, char* out, int maxBytes) {
  out[0] = 0;
  if (text && text[0]) WideToAnsi(out, text, maxBytes);
  out[maxBytes] = 0;
  return std::strlen(out);
}

void WriteDecimal(CommandWriter* writer, const DescItem& desc, int32_t value) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%d", value);
  AppendWithAffixes(desc.commandPair, digits, static_cast<size_t>(n), writer);
}

// The name between double quotes; an empty name writes nothing.
void WriteQuoted(CommandWriter* writer, const char* name, size_t length) {
  if (length == 0) return;
  WriteCommandBytes(writer, "\"", 1);
  WriteValueText(writer, name, length, ValueText::kReplace);
  WriteCommandBytes(writer, "\"", 1);
}

void WriteDateTime(CommandWriter* writer, const DescItem& desc) {
  ENG_TIME_FIELDS now{};
  EngQueryLocalTime(&now);
  char text[48];
  int n = std::snprintf(text, sizeof text, "@PJL SET DATE = \"%04d/%02d/%02d\" \r\n", now.usYear, now.usMonth,
                        now.usDay);
  WriteCommandBytes(writer, text, static_cast<size_t>(n));
  EngQueryLocalTime(&now);
  n = std::snprintf(text, sizeof text, "\"%02d:%02d:%02d\"", now.usHour, now.usMinute, now.usSecond);
  AppendWithAffixes(desc.commandPair, text, static_cast<size_t>(n), writer);
}

// v x m x r / (d x 1200) in signed arithmetic, r the destination resolution in dots per inch.
void WriteScaledDistance(PrinterContext* context, INT_PTR value, const DescItem& desc, bool negate,
                         CommandWriter* writer) {
  uint16_t multiplier = 0, divisor = 0;
  if (!NumericScale(desc, &multiplier, &divisor) || divisor == 0) return;
  auto resolution = static_cast<int64_t>(GetItemValue(context, kSetting_rdmDstResolutionW));
  // Distances are signed 32-bit fields, whatever their stored type: a negative margin stays one.
  auto distance = static_cast<int32_t>(static_cast<uint32_t>(value));
  auto q = static_cast<int64_t>(static_cast<CommandWide>(distance) * multiplier * resolution /
                                (static_cast<CommandWide>(divisor) * 1200));
  if (negate) q = -q;
  WriteDecimal(writer, desc, static_cast<int32_t>(static_cast<uint32_t>(q)));
}

void WriteDriverAndPrinterName(PrinterContext* context, const DescItem& desc, CommandWriter* writer) {
  char name[2 * kPrinterNameChars + 1];
  WriteCommandString(writer, "@PJL SET KOLTDRIVERNAME = ");
  size_t n = ToAnsi(DriverName(context), name, 2 * kDriverNameChars);
  WriteQuoted(writer, name, n);
  WriteCommandString(writer, " \r\n");
  n = ToAnsi(PrinterNameWithServer(context), name, 2 * kPrinterNameChars);
  if (n == 0) return;
  CommandPair affixes = desc.commandPair ? ImgRead(desc.commandPair) : CommandPair{};
  WriteCommandString(writer, affixes.prefix);
  WriteQuoted(writer, name, n);
  WriteCommandString(writer, affixes.suffix);
}

// An unquoted path or name between the affixes; an empty one writes nothing.
void WritePathText(const WCHAR* text, const DescItem& desc, bool driverFile, CommandWriter* writer,
                   int maxBytes = kPathBytes) {
  char ansi[2 * kDriverDirectoryChars + 1];
  size_t n = ToAnsi(text, ansi, maxBytes);
  if (n == 0) return;
  // The file's last three characters become DLL; the count and the terminator after it stay.
  if (driverFile && n > 3) std::copy_n("DLL", 3, ansi + n - 3);
  AppendValueWithAffixes(desc.commandPair, ansi, n, ValueText::kReplace, writer);
}

// The printer's LogFileName value; absent or too long for 260 bytes counts as empty.
void ReadLogFileName(PrinterContext* context, WCHAR* text) {
  WCHAR name[] = u"LogFileName";
  DWORD type = 0, needed = 0;
  std::memset(text, 0, kLogFileNameBytes + 2);
  if (GetPrinterDataW(context->printerHandle, name, &type, reinterpret_cast<BYTE*>(text), kLogFileNameBytes,
                      &needed) != ERROR_SUCCESS)
    std::memset(text, 0, kLogFileNameBytes + 2);
  text[kLogFileNameBytes / 2] = 0;
}

void WriteDriverStringCommand(PrinterContext* context, INT_PTR value, const DescItem& desc,
                              CommandWriter* writer) {
  const DescValue* found = ValueEntryOfCode(desc, value);
  if (!found) return;
  DescValue entry = ImgRead(found);
  if (!entry.commandText) return;
  uint16_t stringId =
      entry.optionCode > 0xFFFF ? 0 : DriverStringIdOf(static_cast<uint16_t>(entry.optionCode));
  if (!stringId) {
    AppendWithAffixes(desc.commandPair, entry.commandText, std::strlen(entry.commandText), writer);
    return;
  }
  // Reloaded into a local buffer: the shared row is escape 122's to fill.
  WCHAR text[kDriverStringTextChars];
  LoadResourceString(context, stringId, text, kDriverStringTextChars, 0);
  char ansi[kPathBytes + 1];
  size_t n = ToAnsi(text, ansi, kPathBytes);
  AppendValueWithAffixes(desc.commandPair, ansi, n, ValueText::kReplace, writer);
}
}  // namespace

bool GenerateCommandValue(PrinterContext* context, uint64_t kind, INT_PTR value, const DescItem& desc,
                          CommandWriter* writer) {
  switch (kind) {
    case kKindDateTime:
      WriteDateTime(writer, desc);
      return true;
    case kKindDistance:
      WriteScaledDistance(context, value, desc, false, writer);
      return true;
    case kKindNames:
      WriteDriverAndPrinterName(context, desc, writer);
      return true;
    case kKindUserIni:
      WritePathText(UserIniPath(context), desc, false, writer);
      return true;
    case kKindLogFile:
    case kKindDriverFile: {
      WCHAR text[kLogFileNameBytes / 2 + 1];
      ReadLogFileName(context, text);
      WritePathText(text, desc, kind == kKindDriverFile, writer);
      return true;
    }
    case kKindShiftX:
    case kKindShiftY: {
      auto direction = GetItemValue(context, kSetting_rdmShiftDir);
      bool negate = direction == 4 || direction == (kind == kKindShiftX ? 2 : 3);
      WriteScaledDistance(context, value, desc, negate, writer);
      return true;
    }
    case kKindDriverDirectory:
      WritePathText(DriverDirectory(context), desc, false, writer, 2 * kDriverDirectoryChars);
      return true;
    case kKindDriverString:
      WriteDriverStringCommand(context, value, desc, writer);
      return true;
    default:
      return false;
  }
}
