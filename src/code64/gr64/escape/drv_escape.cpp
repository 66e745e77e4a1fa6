// DrvEscape: the standard escapes and the private block 111 to 141. Every escape reads only
// its input's cjIn bytes and writes only into an output of cjOut bytes that holds the whole
// answer; an output too small counts as none.
#include <cstring>

#include "command_text/driver_strings.h"
#include "context/printer_context.h"
#include "escape/escapes.h"
#include "kolt/job_stream.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "settings/item_store.h"
#include "stream/record_stream.h"
#include "tables/setting_ids.h"
#include "text/encode_unicode_text.h"
#include "winsub/unaligned.h"

namespace {
const char kTechnology[] = "KOLT";
const char kLibraryVersion[] = "GXBASE.LIB MASTER 1.70.07";
// Bounds the stack field in TextEscape; an item with a wider descriptor is left as it was.
constexpr size_t kLongestTextField = 256;
constexpr size_t kDataPathChars = 260;  // the path buffer, terminator included

bool HasInput(ULONG cjIn, const void* pvIn, size_t needed) { return pvIn && cjIn >= needed; }
bool HasOutput(ULONG cjOut, const void* pvOut, size_t needed) { return pvOut && cjOut >= needed; }

// All or nothing: when n bytes do not fit, the output is left untouched and the result is 0.
ULONG WriteOutput(ULONG cjOut, PVOID pvOut, const void* bytes, size_t n) {
  if (!HasOutput(cjOut, pvOut, n)) return 0;
  std::memcpy(pvOut, bytes, n);
  return 1;
}

// A u16 answer; 1 whether or not there is room for it.
ULONG WriteU16Answer(ULONG cjOut, PVOID pvOut, INT_PTR value) {
  // Only the low 16 bits of the setting reach the caller.
  auto v = static_cast<uint16_t>(value);
  WriteOutput(cjOut, pvOut, &v, sizeof v);
  return 1;
}

// The input is a 32-bit count and the result is clamped to 1 to 999: 0 gives 1 and 5000 gives 999.
// Short or null input changes nothing.
ULONG SetCopyCount(Pdev* pdev, ULONG cjIn, const void* pvIn, ULONG cjOut, PVOID pvOut) {
  if (!HasInput(cjIn, pvIn, sizeof(uint32_t))) return kEscapeFailed;
  uint32_t requested = winsub::LoadU32(static_cast<const BYTE*>(pvIn));
  // Clamped while still unsigned and 32 bits wide. Narrowing first would turn 0xFFFFFFFF into -1
  // and then into 1 copy instead of 999.
  if (requested >= kMostCopies) requested = kMostCopies;
  auto copies = static_cast<int16_t>(requested);
  if (copies < 1) copies = 1;
  // The count is held both here and in the dmCopies item, so the two have to be set together.
  pdev->copies = copies;
  SetItemValue(pdev->context, kSetting_dmCopies, copies);
  int32_t answer = copies;
  // The result is ignored on purpose of the contract: the count is already set, so a caller that
  // gives no room for the answer still gets 1.
  WriteOutput(cjOut, pvOut, &answer, sizeof answer);
  return 1;
}

// The input is a 16-bit byte count followed by that many bytes. Success returns the count itself,
// so a count of 0 gives 0, the same as input too short to hold a count.
ULONG PassThroughEscape(Pdev* pdev, ULONG cjIn, const void* pvIn) {
  if (!HasInput(cjIn, pvIn, sizeof(uint16_t))) return 0;
  const auto* in = static_cast<const BYTE*>(pvIn);
  uint16_t n = winsub::LoadU16(in);
  // The check above guarantees at least 2 input bytes, so the subtraction cannot wrap. With cjIn
  // 10, a count of 8 passes and 9 fails before anything is written.
  if (n > cjIn - sizeof(uint16_t)) return kEscapeFailed;
  return PassThrough(&pdev->stream, in + sizeof(uint16_t), n) ? n : kEscapeFailed;
}

// Answers four floats: printable width, printable length, then the x and y offsets, which are 0
// unless a page is open.
ULONG DeviceUnits(Pdev* pdev, ULONG cjOut, PVOID pvOut) {
  bool open = (pdev->flags & kPdevPageOpen) != 0;
  float units[4] = {static_cast<float>(pdev->printableWidth), static_cast<float>(pdev->printableLength),
                    open ? static_cast<float>(pdev->xOffset) : 0.0f,
                    open ? static_cast<float>(pdev->yOffset) : 0.0f};
  return WriteOutput(cjOut, pvOut, units, sizeof units);
}

WORD TextSetting(ULONG code) {
  // Feature bit 14 matters only to the two job passwords, which have both an rdm and a wdm item.
  bool wide = TestFeatureBit(14) != 0;
  switch (code) {
    case kEscapeUserCode:
      return kSetting_rdmUserCode;
    case kEscapeOwnerName:
      return kSetting_rdmOwnerName;
    case kEscapeJobPassword:
      return wide ? kSetting_wdmJOBPassword : kSetting_rdmJOBPassword;
    case kEscapeUserId:
      return kSetting_rdmUserID;
    case kEscapeDocumentName:
      return kSetting_rdmDocumentName;
    case kEscapeTelephoneNumber:
      return kSetting_rdmTelNo;
    case kEscapeStoredJobPassword:
      return wide ? kSetting_wdmStoredPassword : kSetting_rdmStoredPassword;
    case kEscapeAuthUserName:
      return kSetting_wdmAuthenticationUserName;
    case kEscapeAuthNetworkKey:
      return kSetting_wdmAuthenticationNetworkKey;
    // DrvEscape sends only the text codes here, so what remains for this case is
    // kEscapeAuthPassword.
    default:
      return kSetting_wdmAuthenticationPassword;
  }
}

// The item's whole field from min(cjIn, width) input bytes, terminated in its last byte; no
// input clears it.
ULONG TextEscape(Pdev* pdev, ULONG code, ULONG cjIn, const void* pvIn) {
  OptionItem* item = FindItemById(pdev->context, TextSetting(code));
  if (!item) return 1;
  size_t width = DescriptorSize(item->descriptor);
  // A width of 0 would put the terminator before the field, and one above 256 would run past it.
  // Both return 1 without a change, like an item that is not found.
  if (width == 0 || width > kLongestTextField) return 1;
  char field[kLongestTextField] = {};
  if (pvIn) std::memcpy(field, pvIn, cjIn < width ? cjIn : width);
  // Input that fills the field loses its last byte: with width 16 and 20 input bytes, 16 are
  // copied and 15 remain as text.
  field[width - 1] = 0;
  WriteItemValue(pdev->context, item, reinterpret_cast<INT_PTR>(field));
  return 1;
}

// A signed decimal number: blanks skipped, reading stops at the first non-digit or the end
// of the input; no digits give 0.
ULONG TelephoneLine(Pdev* pdev, ULONG cjIn, const void* pvIn) {
  if (!pvIn || cjIn == 0) return 0;
  const auto* text = static_cast<const char*>(pvIn);
  size_t i = 0;
  while (i < cjIn && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // At most one sign is taken, and it must come directly before the digits; "- 5" gives 0.
  if (i < cjIn && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // Once the value reaches 0x7FFFFFFF further digits are read but no longer added, so it stays
  // below 21474836470 and cannot overflow 64 bits.
  for (; i < cjIn && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value < 0x7FFFFFFF) value = value * 10 + (text[i] - '0');
  SetItemValue(pdev->context, kSetting_rdmTelLine, static_cast<INT_PTR>(negative ? -value : value));
  return 1;
}

// The wide path into the work area's path buffer; 0 without input and for 260 characters
// or more, which the buffer cannot hold with its terminator.
ULONG DataPath(Pdev* pdev, ULONG cjIn, const void* pvIn) {
  if (!pvIn || cjIn < sizeof(WCHAR) || !pdev->context->workArea) return 0;
  const auto* in = static_cast<const BYTE*>(pvIn);
  // An odd last byte is dropped: 7 bytes hold 3 characters.
  size_t available = cjIn / sizeof(WCHAR);
  // The path is built here first, so that one refused as too long leaves the work area's path
  // unchanged.
  WCHAR path[kDataPathChars];
  size_t n = 0;
  for (; n < available; ++n) {
    WCHAR c = winsub::LoadU16(in + n * sizeof(WCHAR));
    if (c == 0) break;
    // Index 259 is kept for the terminator, so 259 characters pass and a 260th nonzero one is
    // refused.
    if (n + 1 >= kDataPathChars) return 0;
    path[n] = c;
  }
  path[n] = 0;
  static_assert(kUserIniPathChars >= static_cast<int>(kDataPathChars));
  std::memcpy(pdev->context->workArea->userIniPath, path, (n + 1) * sizeof(WCHAR));
  return 1;
}

// A null name is answered as an empty string, which takes 1 byte of output.
ULONG SpoolDllName(Pdev* pdev, ULONG cjOut, PVOID pvOut) {
  const WCHAR* name = pdev->spoolDllName ? pdev->spoolDllName : u"";
  size_t chars = 0;
  while (name[chars]) ++chars;
  // Two bytes for each of up to 260 characters and one for the terminator, 521 in all. The encoder
  // is given a limit of one less, which keeps room for the zero written after its output.
  char text[2 * kDataPathChars + 1];
  if (chars > kDataPathChars) return 0;
  uint32_t bytes =
      EncodeUnicodeText(text, name, static_cast<uint32_t>(chars * sizeof(WCHAR)), sizeof text - 1);
  text[bytes] = 0;
  return WriteOutput(cjOut, pvOut, text, bytes + 1);
}
}  // namespace

ULONG QueryEscapeSupported(const Pdev* pdev, ULONG code) {
  switch (code) {
    case kEscapeQuerySupport:
    case kEscapeSetCopyCount:
    case kEscapeGetTechnology:
    case kEscapeGetDeviceUnits:
    case kEscapeLibraryVersion:
    case kEscapeSpoolDllName:
      return 1;
    // Raw data is accepted only in raw mode; otherwise DrvEscape returns 0 without looking at the
    // input.
    case kEscapePassThrough:
      return pdev->rawMode ? 1 : 0;
    default:
      // The range 111 to 126 has no gaps, so it also takes in 122, the driver strings. Codes 140
      // and 141 lie outside it and are listed above.
      return code >= kEscapeUserCode && code <= kEscapeApiUse ? 1 : 0;
  }
}

int PassThrough(RecordStream* stream, const BYTE* bytes, size_t n) {
  // The buffered records must go out before the raw bytes to keep the order of the job. If that
  // fails, none of the raw bytes are sent.
  if (!FlushStream(stream)) return 0;
  return WriteRaw(stream, bytes, n);
}

ULONG WINAPI DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  Pdev* pdev = CheckedSurfacePdev(pso);
  // This gate also protects the default case below, which treats a code without a case of its own
  // as a text setting.
  if (!pdev || !QueryEscapeSupported(pdev, iEsc)) return 0;
  switch (iEsc) {
    case kEscapeQuerySupport: {
      if (!HasInput(cjIn, pvIn, sizeof(uint16_t))) return 0;
      uint16_t code = winsub::LoadU16(static_cast<const BYTE*>(pvIn));
      // The copy count escape answers with its maximum, 999, instead of a plain 1.
      return code == kEscapeSetCopyCount ? kMostCopies : QueryEscapeSupported(pdev, code);
    }
    case kEscapeSetCopyCount:
      return SetCopyCount(pdev, cjIn, pvIn, cjOut, pvOut);
    case kEscapePassThrough:
      return PassThroughEscape(pdev, cjIn, pvIn);
    case kEscapeGetTechnology:
      // sizeof counts the terminating zero, so this answer needs 5 bytes of output.
      return WriteOutput(cjOut, pvOut, kTechnology, sizeof kTechnology);
    case kEscapeGetDeviceUnits:
      return DeviceUnits(pdev, cjOut, pvOut);
    case kEscapeTelephoneLine:
      return TelephoneLine(pdev, cjIn, pvIn);
    case kEscapeDefaultSource:
      return WriteU16Answer(cjOut, pvOut, GetItemValue(pdev->context, kSetting_dmDefaultSource));
    case kEscapePrintMethod:
      return WriteU16Answer(cjOut, pvOut, GetItemValue(pdev->context, kSetting_rdmPrnMethod));
    case kEscapeApiUse:
      return WriteU16Answer(cjOut, pvOut, GetItemValue(pdev->context, kSetting_rdmAPIUseFlag));
    case kEscapeDataPath:
      return DataPath(pdev, cjIn, pvIn);
    case kEscapeDriverStrings:
      // The division counts whole records only, so a partial one at the end is ignored. Null input
      // stores nothing and still returns 1.
      if (pvIn) StoreReceivedDriverStrings(static_cast<const BYTE*>(pvIn), cjIn / sizeof(DriverStringRecord));
      return 1;
    case kEscapeLibraryVersion:
      return WriteOutput(cjOut, pvOut, kLibraryVersion, sizeof kLibraryVersion);
    case kEscapeSpoolDllName:
      return SpoolDllName(pdev, cjOut, pvOut);
    default:
      return TextEscape(pdev, iEsc, cjIn, pvIn);
  }
}
