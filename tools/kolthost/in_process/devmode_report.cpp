/*
 * Turns the bytes of a DEVMODE into a JSON report, and reads and writes those bytes as binary or
 * hex files. MakeDevmodeView lays the bytes out at the driver's fixed offsets whatever public size
 * they come with, and DevmodeHolds tells whether the file really had a given field; where it did
 * not, the report falls back to null, false or -1. DevmodeJson builds one view and hands it to the
 * sections in turn. The settings section lends the view to the context as its image while it runs.
 * Without a context, names come from the template context.
 */
#include "devmode_report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "cli.h"
#include "context/template_context.h"
#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings_session.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "winsub/codepage.h"
#include "winsub/unaligned.h"
#include "winsub/wtext.h"

namespace {

std::string Int(long long value) { return std::to_string(value); }

// ---- Text of untrusted bytes ---------------------------------------------------------------

// UTF-8 of UTF-16 text with every unpaired surrogate replaced, so that the report stays valid
// JSON whatever the DEVMODE holds.
std::string WideToJsonText(std::u16string wide) {
  for (size_t i = 0; i < wide.size(); ++i) {
    char16_t c = wide[i];
    bool high = c >= 0xD800 && c < 0xDC00;
    bool low = c >= 0xDC00 && c < 0xE000;
    if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
      // Steps over the low half of a valid pair, which would otherwise be judged unpaired on the
      // next round. D83D DE00 stays as it is, while DE00 alone becomes FFFD.
      ++i;
    } else if (high || low) {
      wide[i] = 0xFFFD;
    }
  }
  return winsub::Utf16ToUtf8(wide);
}

// The text of a field of size bytes up to its first terminator, in the machine's ANSI code page;
// bytes the code page cannot convert are read as Latin-1.
std::string AnsiFieldText(const BYTE* field, size_t size) {
  size_t length = 0;
  while (length < size && field[length]) ++length;
  // MultiByteToWideChar fails for a length of 0, so an empty field is answered here.
  if (!length) return std::string();
  std::u16string wide(length, u'\0');
  // The length is passed explicitly because a field filled to its last byte has no terminator. The
  // result is cut to the count returned, since a multi-byte character gives fewer units than it
  // has bytes.
  int chars = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(field), static_cast<int>(length),
                                  wide.data(), static_cast<int>(length));
  if (chars > 0) {
    wide.resize(static_cast<size_t>(chars));
  } else {
    for (size_t i = 0; i < length; ++i) wide[i] = field[i];
  }
  return WideToJsonText(wide);
}

// Builds each unit from two bytes, low byte first, so the field need not be aligned. It stops at
// the first zero unit or at the end of the field, and an odd last byte is ignored: a size of 5
// gives at most two units.
std::string WideFieldText(const BYTE* field, size_t size) {
  std::u16string wide;
  for (size_t i = 0; i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(field[i] | (field[i + 1] << 8));
    if (!c) break;
    wide += c;
  }
  return WideToJsonText(wide);
}

// ---- Public fields -------------------------------------------------------------------------

enum class FieldKind { kSigned, kUnsigned, kWideText };

struct PublicFieldRow {
  const char* name;
  DWORD offset;
  DWORD size;
  FieldKind kind;
};

// The array test is what makes dmDeviceName and dmFormName text: is_signed is false for an array
// type, so without it they would be reported as unsigned numbers.
template <typename T>
constexpr FieldKind KindOf() {
  if constexpr (std::is_array_v<T>) return FieldKind::kWideText;
  if constexpr (std::is_signed_v<T>) return FieldKind::kSigned;
  return FieldKind::kUnsigned;
}

// Offset, size and kind are all derived from the declaration of DEVMODEW, so a row cannot disagree
// with the structure. dmOrientation, a short, becomes offset 76, size 2, kSigned.
#define KOLT_DM_FIELD(field)                                         \
  {                                                                  \
#field, offsetof(DEVMODEW, field), sizeof(DEVMODEW::field),      \
        KindOf < std::remove_cvref_t < decltype(DEVMODEW::field)>>() \
  }
const PublicFieldRow kPublicFields[] = {
    KOLT_DM_FIELD(dmDeviceName),    KOLT_DM_FIELD(dmSpecVersion),
    KOLT_DM_FIELD(dmDriverVersion), KOLT_DM_FIELD(dmSize),
    KOLT_DM_FIELD(dmDriverExtra),   KOLT_DM_FIELD(dmFields),
    KOLT_DM_FIELD(dmOrientation),   KOLT_DM_FIELD(dmPaperSize),
    KOLT_DM_FIELD(dmPaperLength),   KOLT_DM_FIELD(dmPaperWidth),
    KOLT_DM_FIELD(dmScale),         KOLT_DM_FIELD(dmCopies),
    KOLT_DM_FIELD(dmDefaultSource), KOLT_DM_FIELD(dmPrintQuality),
    KOLT_DM_FIELD(dmColor),         KOLT_DM_FIELD(dmDuplex),
    KOLT_DM_FIELD(dmYResolution),   KOLT_DM_FIELD(dmTTOption),
    KOLT_DM_FIELD(dmCollate),       KOLT_DM_FIELD(dmFormName),
    KOLT_DM_FIELD(dmLogPixels),     KOLT_DM_FIELD(dmBitsPerPel),
    KOLT_DM_FIELD(dmPelsWidth),     KOLT_DM_FIELD(dmPelsHeight),
    KOLT_DM_FIELD(dmDisplayFlags),  KOLT_DM_FIELD(dmDisplayFrequency),
    KOLT_DM_FIELD(dmICMMethod),     KOLT_DM_FIELD(dmICMIntent),
    KOLT_DM_FIELD(dmMediaType),     KOLT_DM_FIELD(dmDitherType),
    KOLT_DM_FIELD(dmReserved1),     KOLT_DM_FIELD(dmReserved2),
    KOLT_DM_FIELD(dmPanningWidth),  KOLT_DM_FIELD(dmPanningHeight),
};
#undef KOLT_DM_FIELD
static_assert(std::size(kPublicFields) == 34);

std::string PublicFieldJson(const DevmodeView& view, const PublicFieldRow& row) {
  // A field the DEVMODE is too short for is null, which keeps it apart from a zero that was really
  // stored.
  if (!DevmodeHolds(view, row.offset, row.size)) return "null";
  const BYTE* at = view.image.data() + row.offset;
  switch (row.kind) {
    case FieldKind::kWideText:
      return JsonString(WideFieldText(at, row.size));
    case FieldKind::kSigned:
      // The numeric fields of DEVMODEW are 2 or 4 bytes wide, so anything that is not 2 is read as
      // 4.
      return Int(row.size == 2 ? winsub::LoadI16(at) : winsub::LoadI32(at));
    case FieldKind::kUnsigned:
      return Int(row.size == 2 ? winsub::LoadU16(at) : winsub::LoadU32(at));
  }
  return "null";
}

std::string PublicJson(const DevmodeView& view) {
  std::string out;
  for (const PublicFieldRow& row : kPublicFields)
    out += (out.empty() ? "" : ", ") + JsonString(row.name) + ": " + PublicFieldJson(view, row);
  return "{" + out + "}";
}

// ---- Private header and environment --------------------------------------------------------

std::string HeaderTextJson(const DevmodeView& view, DWORD at, DWORD size) {
  if (!DevmodeHolds(view, at, size)) return "null";
  return JsonString(AnsiFieldText(view.image.data() + at, size));
}

// Takes sizes of 1, 2 and 4; any other size would be read as 4 bytes.
std::string HeaderNumberJson(const DevmodeView& view, DWORD at, DWORD size) {
  if (!DevmodeHolds(view, at, size)) return "null";
  const BYTE* field = view.image.data() + at;
  if (size == 1) return Int(field[0]);
  return Int(size == 2 ? winsub::LoadU16(field) : winsub::LoadU32(field));
}

// The block offsets as the DEVMODE carries them (the view's own are rewritten).
std::string BlockOffsetJson(const DevmodeView& view, const std::vector<BYTE>& bytes, int block) {
  DWORD at = kImageBlockOffsetAt[block];
  if (!DevmodeHolds(view, at, 2)) return "null";
  // An image position counts from the fixed public size, but in the file the private part starts
  // at dmSize. With dmSize 188, a position 10 bytes into the private part is read at 198.
  return Int(winsub::LoadU16(bytes.data() + view.dmSize + (at - kPublicDevmodeBytes)));
}

std::string HeaderJson(const DevmodeView& view, const std::vector<BYTE>& bytes) {
  return "{\"signature\": " + HeaderTextJson(view, kPrivateSignatureAt, kPrivateSignatureBytes) +
         ", \"iniFileName\": " + HeaderTextJson(view, kIniFileNameAt, kModelTextBytes) +
         ", \"cdcVersion\": " + HeaderTextJson(view, kCdcVersionAt, kModelTextBytes) +
         ", \"zpjlVersion\": " + HeaderTextJson(view, kZpjlVersionAt, kModelTextBytes) +
         ", \"zcomMark\": " + HeaderTextJson(view, kZcomMarkAt, kZcomMarkBytes) +
         ", \"zcomVersion\": " + HeaderNumberJson(view, kZcomVersionAt, 1) +
         ", \"modelSignature\": " + HeaderNumberJson(view, kModelSignatureAt, 4) +
         ", \"privateSize\": " + HeaderNumberJson(view, kPrivateSizeAt, 4) +
         ", \"version\": " + HeaderNumberJson(view, kPrivateVersionAt, 4) + ", \"blockOffsets\": [" +
         BlockOffsetJson(view, bytes, 0) + ", " + BlockOffsetJson(view, bytes, 1) + ", " +
         BlockOffsetJson(view, bytes, 2) + "]}";
}

// The environment settings have no catalogue name of their own: they go by their code names.
struct EnvironmentRow {
  WORD id;
  const char* name;
};
const EnvironmentRow kEnvironment[] = {
    {kSetting_rdmMGInstalled, "rdmMGInstalled"},
    {kSetting_rdmCallSrc, "rdmCallSrc"},
    {kSetting_rdmOSKind, "rdmOSKind"},
    {kSetting_rdmBatchInst, "rdmBatchInst"},
    {kSetting_rdmPrintLog, "rdmPrintLog"},
    {kSetting_rdmBiDirect, "rdmBiDirect"},
    {kSetting_rdmNoPermission, "rdmNoPermission"},
    {kSetting_rdmPresentUIMode, "rdmPresentUIMode"},
    {kSetting_rdmBidiSupport, "rdmBidiSupport"},
    {kSetting_rdmServerClientMode, "rdmServerClientMode"},
    {kSetting_rdmUserCodeFIX, "rdmUserCodeFIX"},
    {kSetting_rdmUserCodeGet, "rdmUserCodeGet"},
    {kSetting_rdmSFInstalled, "rdmSFInstalled"},
    {kSetting_rdmPropertyType, "rdmPropertyType"},
    {kSetting_rdmUserCodeDLL, "rdmUserCodeDLL"},
    {kSetting_rdmTSE, "rdmTSE"},
    {kSetting_rdmAdmin, "rdmAdmin"},
    {kSetting_rdmBidiFunc, "rdmBidiFunc"},
};
// Ties the table to the number of environment bytes, so that changing one without the other stops
// the build.
static_assert(std::size(kEnvironment) == kEnvironmentBytes);

std::string EnvironmentJson(const DevmodeView& view, PrinterContext* names) {
  std::string out;
  for (const EnvironmentRow& row : kEnvironment) {
    const WCHAR* own = GetItemName(names, row.id);
    std::string name = own ? winsub::Utf16ToUtf8(own) : row.name;
    // The environment bytes lie in id order from rdmMGInstalled on, so an id 3 above it is looked
    // for at kEnvironmentAt + 3. This position only decides between a value and null; the value
    // itself is read by id.
    DWORD at = kEnvironmentAt + (row.id - kSetting_rdmMGInstalled);
    std::string value = DevmodeHolds(view, at, 1) ? Int(GetDmEnvironmentByte(view.image.data(), row.id))
                                                  : std::string("null");
    out += (out.empty() ? "" : ", ") + JsonString(name) + ": " + value;
  }
  return "{" + out + "}";
}

// ---- Checks --------------------------------------------------------------------------------

// Last byte each check reads, plus one: the header checks end at the driver type, the text
// checks at the 31 bytes they look at from the track id on.
constexpr DWORD kHeaderChecksEnd = kDriverTypeAt + 1;
constexpr DWORD kTextChecksEnd = kTrackIdAt + 31;
// DevmodeHolds refuses any range past kDevmodeBytes, so a larger end would make every text check
// answer false, even for a complete DEVMODE.
static_assert(kTextChecksEnd <= kDevmodeBytes);

// A check whose bytes the DEVMODE does not hold answers false: zeros stood in for them.
bool Holds(const DevmodeView& view, DWORD end) {
  // Asks for the whole private part up to end, not only the last byte. The end must lie beyond the
  // public part, or the unsigned subtraction would wrap.
  return DevmodeHolds(view, kPublicDevmodeBytes, end - kPublicDevmodeBytes);
}

bool TextsValid(const BYTE* image) {
  for (int field = 0; field < kDmTextFieldCount; ++field)
    if (!IsDmTextValid(image, nullptr, static_cast<DmTextField>(field))) return false;
  return true;
}

// CompareDevmodeVersion reads the DEVMODE at hand by its own dmSize, so it gets the file's
// layout, padded with zeros far enough for any reading inside the DEVMODE; -1 (no DEVMODE) when
// the file does not reach the private version.
int VersionCompare(const DevmodeView& view, const std::vector<BYTE>& bytes) {
  // Past this test the file reaches the private version, so bytes is not empty when it is copied
  // below.
  if (!DevmodeHolds(view, kPrivateVersionAt, 4)) return -1;
  size_t padded = std::max<size_t>(bytes.size(), size_t{view.dmSize} + 0x10000 + kSettingsImageBytes);
  std::vector<BYTE> copy(padded, 0);
  std::memcpy(copy.data(), bytes.data(), bytes.size());
  return CompareDevmodeVersion(copy.data());
}

std::string ChecksJson(const DevmodeView& view, const std::vector<BYTE>& bytes, PrinterContext* context) {
  const BYTE* image = view.image.data();
  // These two flags come first in each && below, so a check does not run at all on bytes the file
  // did not have.
  bool header = Holds(view, kHeaderChecksEnd);
  bool texts = Holds(view, kTextChecksEnd);
  std::string privateValid = "null";
  // Validation needs a printer's context, so without one the answer is null, not false: the check
  // was not made.
  if (context) privateValid = JsonBool(texts && ValidatePrivateDevmode(image, context));
  return "{\"headerCurrent\": " + JsonBool(header && IsDevmodeHeaderCurrent(image)) +
         ", \"sameModelAndSize\": " + JsonBool(header && IsDevmodeSameModelAndSize(image)) +
         ", \"sameModel\": " + JsonBool(header && IsDevmodeSameModel(image)) +
         ", \"textsValid\": " + JsonBool(texts && TextsValid(image)) + ", \"privateValid\": " + privateValid +
         ", \"versionCompare\": " + Int(VersionCompare(view, bytes)) + "}";
}

// ---- Settings ------------------------------------------------------------------------------

// To be folded into settings_cmd.cpp's ValueName once it is shared: the value symbol of an
// option code.
const char* OptionValueName(WORD id, long long option) {
  const ValueSymbol* symbol = FindOptionValue(id, static_cast<WORD>(option));
  return symbol ? symbol->name : nullptr;
}

// names and mapping are the same context when a printer was given. Without one, names is the
// template context and mapping is null.
std::string SettingJson(const DevmodeView& view, PrinterContext* names, PrinterContext* mapping,
                        OptionItem* item) {
  WORD id = static_cast<WORD>(item->id);
  std::string value = DevmodeSettingJson(view, item);
  // A setting the DEVMODE does not hold must not be decoded, or the zeros standing in its place
  // would be reported as an option. Texts have no option code either, so both give null for option
  // and valueName.
  bool number = KindOfType(DescriptorType(item->descriptor)) == SettingKind::kNumber && value != "null";
  long long option = number ? MapValueOut(mapping, item, DecodeItemValue(view.image.data(), item)) : 0;
  return "{\"id\": " + Int(id) + ", \"name\": " + JsonName(GetItemName(names, id)) + ", \"value\": " + value +
         ", \"option\": " + (number ? Int(option) : std::string("null")) +
         ", \"valueName\": " + JsonName(number ? OptionValueName(id, option) : nullptr) + "}";
}

// The private settings of the DEVMODE, machine id to the last environment byte.
std::string SettingsJson(DevmodeView* view, PrinterContext* context) {
  PrinterContext* names = context ? context : GetTemplateContext();
  // With a printer, the DEVMODE is the context's image while its option codes are mapped: value
  // lists that follow the orientation or the locks follow the DEVMODE's own.
  BYTE* current = context ? context->settingsImage : nullptr;
  if (context) context->settingsImage = view->image.data();
  std::string out;
  for (WORD id = kSetting_rdmMachineID; id <= kSetting_rdmBidiFunc; ++id) {
    OptionItem* item = FindItemById(names, id);
    // Only items of block 1 lie in the DEVMODE; ids without an item and items of other blocks are
    // left out of the list.
    if (!item || DescriptorBlock(item->descriptor) != 1) continue;
    out += (out.empty() ? "" : ", ") + SettingJson(*view, names, context, item);
  }
  // The context's own image has to be put back before returning: the view belongs to DevmodeJson
  // and is gone when that returns, which would leave the context with a dangling pointer.
  if (context) context->settingsImage = current;
  return "[" + out + "]";
}

// Decides whether a file is hex or binary. A single zero byte, which practically any DEVMODE
// contains, is enough to make it binary, and an empty file counts as hex with no digits. The loop
// variable is unsigned because the ctype functions are undefined for negative values.
bool IsHexText(const std::string& text) {
  for (unsigned char c : text)
    if (!std::isxdigit(c) && !std::isspace(c)) return false;
  return true;
}

}  // namespace

// Pads the file with zeros up to the size its header claims, so that code which trusts dmSize and
// dmDriverExtra stays inside the buffer. A 300-byte file claiming 220 + 1000 grows to 1220 bytes,
// while a file longer than its claim keeps all its bytes.
std::vector<BYTE> ClaimedDevmodeBuffer(const std::vector<BYTE>& file) {
  // The end of dmDriverExtra, so both size words can be read from the result even when the file
  // was shorter.
  constexpr size_t kSmallestDevmode = 72;
  size_t claimed = 0;
  if (file.size() >= kDevmodeExtraAt + 2)
    claimed = size_t{winsub::LoadU16(file.data() + kDevmodeSizeAt)} +
              winsub::LoadU16(file.data() + kDevmodeExtraAt);
  std::vector<BYTE> buffer = file;
  buffer.resize(std::max({file.size(), claimed, kSmallestDevmode}), 0);
  return buffer;
}

bool ReadDevmodeFile(const std::string& path, std::vector<BYTE>* bytes, std::string* error) {
  std::error_code code;
  // The overload with an error code does not throw, so a missing path and a directory both end in
  // the same message.
  if (!std::filesystem::is_regular_file(path, code)) {
    *error = "no DEVMODE file " + path;
    return false;
  }
  // The size is checked before reading, so an oversized file is never loaded. For a hex file the
  // limit applies to the length of the text, not to the bytes it stands for.
  auto size = std::filesystem::file_size(path, code);
  if (code || size > kDevmodeFileLimit) {
    *error = code ? "cannot read " + path : path + " is larger than a DEVMODE file can be";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that could not be opened is neither good nor at its end, so this also catches a
  // failed open.
  if (!in.good() && !in.eof()) {
    *error = "cannot read " + path;
    return false;
  }
  // Failures above leave the caller's vector as it was; an odd number of digits below leaves it
  // empty.
  bytes->clear();
  if (!IsHexText(text)) {
    bytes->assign(text.begin(), text.end());
    return true;
  }
  // Whitespace is dropped before the digits are paired, so they may be grouped in any way: "4 b
  // 00" becomes "4b00" and then the bytes 4B and 00.
  std::string digits;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
  if (digits.size() % 2) {
    *error = "bad hex in " + path + ": an odd number of digits";
    return false;
  }
  // IsHexText has let only hex digits and whitespace through and the count is even, so stoul
  // always gets two valid digits and cannot throw.
  for (size_t i = 0; i < digits.size(); i += 2)
    bytes->push_back(static_cast<BYTE>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return true;
}

bool WriteDevmodeFile(const std::string& path, const std::vector<BYTE>& bytes, bool hex, std::string* error) {
  std::string out;
  if (hex) {
    char two[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
      std::snprintf(two, sizeof two, "%02x", bytes[i]);
      out += two;
      // Sixteen bytes to a line, with a line end after the last byte too: 18 bytes give a line of
      // 16 and a line of 2. ReadDevmodeFile takes this text back as hex.
      out += (i % 16 == 15 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
  } else {
    out.assign(bytes.begin(), bytes.end());
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  // Closed before the test because buffered bytes may reach the disk only now; a failed flush,
  // like a failed open, shows in the stream's state.
  file.close();
  if (!file) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Where base is given it must hold kSettingsImageBytes, and it supplies the settings that lie
// behind the DEVMODE. DEVMODE bytes the file lacks stay zero and are never filled from base.
DevmodeView MakeDevmodeView(const std::vector<BYTE>& bytes, const BYTE* base) {
  DevmodeView view;
  view.image.assign(kSettingsImageBytes, 0);
  if (base)
    std::memcpy(view.image.data() + kDevmodeBytes, base + kDevmodeBytes, kSettingsImageBytes - kDevmodeBytes);
  // These three must be set before the loops below, because DevmodeHolds decides by them.
  view.fileBytes = bytes.size();
  view.hasSize = bytes.size() >= kDevmodeSizeAt + 2;
  view.dmSize = view.hasSize ? winsub::LoadU16(bytes.data() + kDevmodeSizeAt) : 0;
  for (DWORD at = 0; at < kPublicDevmodeBytes; ++at)
    if (DevmodeHolds(view, at, 1)) view.image[at] = bytes[at];
  // Moves the private part from dmSize in the file to its fixed place in the image. Going byte by
  // byte lets a truncated file fill the image as far as it reaches.
  for (DWORD at = kPublicDevmodeBytes; at < kDevmodeBytes; ++at)
    if (DevmodeHolds(view, at, 1)) view.image[at] = bytes[view.dmSize + (at - kPublicDevmodeBytes)];
  FixPrivateBlockOffsets(view.image.data());
  return view;
}

bool DevmodeHolds(const DevmodeView& view, DWORD imageOffset, DWORD size) {
  // Summed in 64 bits, so a large offset and size cannot wrap round to a small end.
  uint64_t end = uint64_t{imageOffset} + size;
  if (end > kDevmodeBytes) return false;
  if (imageOffset < kPublicDevmodeBytes) {
    // A range across the border of the two parts is refused, as the parts need not be adjacent in
    // the file when dmSize differs from the fixed public size.
    if (end > kPublicDevmodeBytes) return false;
    // The words up to dmDriverExtra are every DEVMODE's; the fields after them only its dmSize's.
    if (end > kDevmodeExtraAt + 2 && (!view.hasSize || end > view.dmSize)) return false;
    return end <= view.fileBytes;
  }
  // Without dmSize there is no telling where the private part starts, so none of it counts as
  // held.
  if (!view.hasSize) return false;
  // The end is translated to the file's layout first: with dmSize 188, a field ending 100 bytes
  // into the private part needs a file of at least 288 bytes.
  return uint64_t{view.dmSize} + (end - kPublicDevmodeBytes) <= view.fileBytes;
}

std::string DevmodeSettingJson(const DevmodeView& view, OptionItem* item) {
  if (!item || DescriptorBlock(item->descriptor) != 1) return "null";
  DWORD size = DescriptorSize(item->descriptor);
  // The offset is bounded before it is cast to DWORD, so the cast cannot turn a large one into a
  // small valid one.
  if (item->offset > kDevmodeBytes || !DevmodeHolds(view, static_cast<DWORD>(item->offset), size))
    return "null";
  DWORD type = DescriptorType(item->descriptor);
  // Text goes through the field readers above, which stop at the end of the field even without a
  // terminator and replace unpaired surrogates.
  if (KindOfType(type) != SettingKind::kText) return JsonValue(item, view.image.data());
  const BYTE* field = view.image.data() + item->offset;
  bool ansi = type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt;
  return JsonString(ansi ? AnsiFieldText(field, size) : WideFieldText(field, size));
}

std::string DevmodeJson(const std::vector<BYTE>& bytes, PrinterContext* context) {
  // Without a context the image past the DEVMODE is all zeros. The raw bytes are passed on beside
  // the view for the parts that need the file's own layout, namely the block offsets and the
  // version comparison.
  DevmodeView view = MakeDevmodeView(bytes, context ? context->settingsImage : nullptr);
  PrinterContext* names = context ? context : GetTemplateContext();
  std::string out = "{\"bytes\": " + Int(static_cast<long long>(bytes.size())) +
                    ", \"public\": " + PublicJson(view) + ", \"header\": " + HeaderJson(view, bytes) +
                    ", \"environment\": " + EnvironmentJson(view, names) +
                    ", \"checks\": " + ChecksJson(view, bytes, context);
  return out + ", \"settings\": " + SettingsJson(&view, context) + "}";
}
