// The public DEVMODE fields' model defaults and their checks: one row per field says what the
// field must be to pass, which dmFields bit a pass sets, where its default comes from and what
// the default does to the bit.
#include <cstring>

#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "foundation/text_convert.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/values/command_values.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/unaligned.h"

namespace {

enum FieldTest : BYTE {
  kNeverWritten,     // no test and no default
  kNotTested,        // no test; the default is 0
  kHasNode,          // passes when the field has a node
  kOrientationTest,  // PickOne, 1 or 2
  kPaperSizeTest,    // PickPage, 1 to 118 or from 256
  kPaperSideTest,    // Numeric, not negative; the bit follows the other side
  kScaleTest,        // PickOne above 0, or Numeric within its range
  kCopiesTest,       // Numeric within its range and above 0
  kSourceTest,       // PickSlot, 1 to 15 or from 256
  kQualityTest,      // PickOne above 0, Numeric within range, or either and -4 to -1
  kPickOnePositive,  // PickOne above 0
  kDuplexTest,       // PickOne or Boolean, above 0
  kYResolutionTest,  // PickOne above 0, or Numeric within range
  kCollateRule,      // the sort choice decides
  kFormNameTest,     // a node and a name
  kPickOneNonZero,   // PickOne, not 0
  kMediaTypeTest,    // PickOne and not 0, or a media the driver's media setting lists
};

// What a default does to the field's dmFields bit.
enum BitChange : BYTE { kBitKept, kBitSet, kBitCleared };

// Where a default comes from besides a model slot.
enum : int { kPublicSizeDefault = -1, kPrivateSizeDefault = -2, kZeroDefault = -3, kNoDefault = -4 };

struct PublicFieldRow {
  WORD settingId;
  WORD at;     // byte offset in the DEVMODE
  BYTE width;  // 2 or 4; the two names are text
  FieldTest test;
  DWORD bit;      // the dmFields bit of the field, or 0
  bool passSets;  // a pass sets the bit
  BitChange onDefault;
  int source;  // a model slot, or one of the defaults above
};

constexpr int PublicSlot(int fieldIndex) { return kModelSlotFirstPublicDefault + fieldIndex; }
constexpr int IcmSlot(int fieldIndex) { return kModelSlotFirstIcmDefault + fieldIndex; }

#define FIELD(name) kSetting_##name, static_cast<WORD>(offsetof(DEVMODEW, name)), sizeof(DEVMODEW::name)

// In the order of the 34 settings; the checks run in this order.
const PublicFieldRow kFields[] = {
    {FIELD(dmDeviceName), kNeverWritten, 0, false, kBitKept, kNoDefault},
    {FIELD(dmSpecVersion), kHasNode, 0, false, kBitKept, kModelSlotSpecVersion},
    {FIELD(dmDriverVersion), kHasNode, 0, false, kBitKept, kModelSlotDriverVersion},
    {FIELD(dmSize), kHasNode, 0, false, kBitKept, kPublicSizeDefault},
    {FIELD(dmDriverExtra), kHasNode, 0, false, kBitKept, kPrivateSizeDefault},
    {FIELD(dmFields), kHasNode, 0, false, kBitKept, kModelSlotDefaultFields},
    {FIELD(dmOrientation), kOrientationTest, DM_ORIENTATION, true, kBitSet, PublicSlot(0)},
    {FIELD(dmPaperSize), kPaperSizeTest, DM_PAPERSIZE, true, kBitSet, PublicSlot(1)},
    {FIELD(dmPaperLength), kPaperSideTest, DM_PAPERLENGTH, false, kBitCleared, PublicSlot(2)},
    {FIELD(dmPaperWidth), kPaperSideTest, DM_PAPERWIDTH, false, kBitCleared, PublicSlot(3)},
    {FIELD(dmScale), kScaleTest, DM_SCALE, false, kBitKept, PublicSlot(4)},
    {FIELD(dmCopies), kCopiesTest, DM_COPIES, true, kBitSet, PublicSlot(5)},
    {FIELD(dmDefaultSource), kSourceTest, DM_DEFAULTSOURCE, true, kBitSet, PublicSlot(6)},
    {FIELD(dmPrintQuality), kQualityTest, DM_PRINTQUALITY, true, kBitSet, PublicSlot(7)},
    {FIELD(dmColor), kPickOnePositive, DM_COLOR, true, kBitKept, PublicSlot(8)},
    {FIELD(dmDuplex), kDuplexTest, DM_DUPLEX, true, kBitSet, PublicSlot(9)},
    {FIELD(dmYResolution), kYResolutionTest, DM_YRESOLUTION, true, kBitKept, PublicSlot(10)},
    {FIELD(dmTTOption), kPickOnePositive, DM_TTOPTION, true, kBitSet, PublicSlot(11)},
    {FIELD(dmCollate), kCollateRule, DM_COLLATE, false, kBitKept, PublicSlot(12)},
    {FIELD(dmFormName), kFormNameTest, DM_FORMNAME, true, kBitCleared, kModelSlotDefaultFormName},
    {FIELD(dmLogPixels), kNotTested, 0, false, kBitKept, kZeroDefault},
    {FIELD(dmBitsPerPel), kNotTested, 0, false, kBitKept, kZeroDefault},
    {FIELD(dmPelsWidth), kNotTested, 0, false, kBitKept, kZeroDefault},
    {FIELD(dmPelsHeight), kNotTested, 0, false, kBitKept, kZeroDefault},
    {FIELD(dmDisplayFlags), kNotTested, 0, false, kBitKept, kZeroDefault},
    {FIELD(dmDisplayFrequency), kNotTested, 0, false, kBitKept, kZeroDefault},
    {FIELD(dmICMMethod), kPickOneNonZero, DM_ICMMETHOD, true, kBitKept, IcmSlot(0)},
    {FIELD(dmICMIntent), kPickOneNonZero, DM_ICMINTENT, true, kBitKept, IcmSlot(1)},
    {FIELD(dmMediaType), kMediaTypeTest, DM_MEDIATYPE, false, kBitKept, IcmSlot(2)},
    {FIELD(dmDitherType), kPickOneNonZero, DM_DITHERTYPE, true, kBitKept, IcmSlot(3)},
    {kSetting_dmICCManufacturer, offsetof(DEVMODEW, dmReserved1), 4, kNeverWritten, 0, false, kBitKept,
     kNoDefault},
    {kSetting_dmICCModel, offsetof(DEVMODEW, dmReserved2), 4, kNeverWritten, 0, false, kBitKept, kNoDefault},
    {FIELD(dmPanningWidth), kNotTested, 0, false, kBitKept, kZeroDefault},
    {FIELD(dmPanningHeight), kNotTested, 0, false, kBitKept, kZeroDefault},
};
#undef FIELD
static_assert(sizeof kFields / sizeof kFields[0] == 34);

constexpr DWORD kFormNameChars = sizeof(DEVMODEW::dmFormName) / sizeof(WCHAR);
constexpr WORD kFieldsAt = offsetof(DEVMODEW, dmFields);
constexpr LONG kLastStandardPaper = 118;
constexpr LONG kFirstDriverPaper = 256;
constexpr LONG kLastStandardSource = 15;
constexpr LONG kFirstDriverSource = 256;

const PublicFieldRow& RowOf(WORD settingId) {
  for (const PublicFieldRow& row : kFields)
    if (row.settingId == settingId) return row;
  return kFields[0];
}

LONG ReadField(const BYTE* devmode, const PublicFieldRow& row) {
  return row.width == 2 ? winsub::LoadI16(devmode + row.at) : winsub::LoadI32(devmode + row.at);
}

void WriteField(BYTE* devmode, const PublicFieldRow& row, LONG value) {
  if (row.width == 2)
    winsub::StoreU16(devmode + row.at, static_cast<uint16_t>(value));
  else
    winsub::StoreU32(devmode + row.at, static_cast<DWORD>(value));
}

void ChangeBit(BYTE* devmode, DWORD bit, bool set) {
  DWORD fields = winsub::LoadU32(devmode + kFieldsAt);
  winsub::StoreU32(devmode + kFieldsAt, set ? (fields | bit) : (fields & ~bit));
}

// The form name zero-filled, then at most 31 characters of the model's; nothing when the model
// has none.
void WriteDefaultFormName(BYTE* devmode, PrinterContext* context) {
  const char* name = ModelRecordText(context, kModelSlotDefaultFormName);
  if (!name) return;
  WCHAR wide[kFormNameChars] = {};
  AnsiToWide(wide, name, kFormNameChars);
  wide[kFormNameChars - 1] = 0;
  std::memcpy(devmode + offsetof(DEVMODEW, dmFormName), wide, sizeof wide);
}

// Writes the row's default; false for a row without one.
bool WriteDefault(BYTE* devmode, const PublicFieldRow& row, PrinterContext* context) {
  switch (row.source) {
    case kNoDefault:
      return false;
    case kPublicSizeDefault:
      WriteField(devmode, row, static_cast<LONG>(kPublicDevmodeBytes));
      return true;
    case kPrivateSizeDefault:
      WriteField(devmode, row, static_cast<LONG>(kPrivateDevmodeBytes));
      return true;
    case kZeroDefault:
      WriteField(devmode, row, 0);
      return true;
    default:
      if (row.test == kFormNameTest)
        WriteDefaultFormName(devmode, context);
      else
        WriteField(devmode, row, static_cast<LONG>(ModelRecordNumber(context, row.source)));
      return true;
  }
}

struct Node {
  WORD type;  // base type, 0 without a node
  const NumericRange* range;
};

Node NodeOf(WORD settingId, PrinterContext* context) {
  const DescItem* at = DescFindItemNode(settingId, context);
  if (!at) return {0, nullptr};
  DescItem item = ImgRead(at);
  WORD type = DescBaseType(item.type);
  // A node always has a type; the sentinel tells a present node of no known type apart.
  if (type == 0) type = kUiTypeUnknown;
  return {type, type == kUiNumeric ? static_cast<const NumericRange*>(item.values) : nullptr};
}

bool InRange(const Node& node, LONG value) {
  return node.type == kUiNumeric && node.range && IsInNodeRange(node.range, value);
}

// The row's test for a value; the paper sides, the collate rule and the form name decide
// elsewhere.
bool Passes(const PublicFieldRow& row, LONG value, PrinterContext* context) {
  Node node = NodeOf(row.settingId, context);
  bool pickOne = node.type == kUiPickOne;
  switch (row.test) {
    case kHasNode:
      return node.type != 0;
    case kOrientationTest:
      return pickOne && (value == 1 || value == 2);
    case kPaperSizeTest:
      return node.type == kUiPickPage &&
             ((value >= 1 && value <= kLastStandardPaper) || value >= kFirstDriverPaper);
    case kScaleTest:
    case kYResolutionTest:
      return (pickOne && value > 0) || InRange(node, value);
    case kCopiesTest:
      return InRange(node, value) && value > 0;
    case kSourceTest:
      return node.type == kUiPickSlot &&
             ((value >= 1 && value <= kLastStandardSource) || value >= kFirstDriverSource);
    case kQualityTest:
      return (pickOne && value > 0) || InRange(node, value) ||
             ((pickOne || node.type == kUiNumeric) && value >= -4 && value <= -1);
    case kPickOnePositive:
      return pickOne && value > 0;
    case kDuplexTest:
      return (pickOne || node.type == kUiBoolean) && value > 0;
    case kPickOneNonZero:
      return pickOne && value != 0;
    case kMediaTypeTest:
      // The driver writes its media here as its own values: the media node lists them, and an
      // application reads the media from this field.
      return (pickOne && value != 0) || (value != 0 && IsModelValue(kSetting_rdmMediaType, value));
    default:
      return true;
  }
}

int ValidateField(BYTE* devmode, const PublicFieldRow& row, PrinterContext* context);

// A side passes with a numeric node and a value not below 0; a positive side's bit follows
// whether the other side is positive too.
int ValidatePaperSide(BYTE* devmode, const PublicFieldRow& row, PrinterContext* context) {
  LONG value = ReadField(devmode, row);
  if (NodeOf(row.settingId, context).type != kUiNumeric || value < 0) {
    WriteDefault(devmode, row, context);
    ChangeBit(devmode, row.bit, false);
    return 0;
  }
  if (value > 0) {
    const PublicFieldRow& other =
        RowOf(row.settingId == kSetting_dmPaperLength ? kSetting_dmPaperWidth : kSetting_dmPaperLength);
    ChangeBit(devmode, row.bit, ReadField(devmode, other) > 0);
  }
  return 1;
}

int ValidateCollate(BYTE* devmode, const PublicFieldRow& row, PrinterContext* context) {
  if (!CanSort(context)) {
    ChangeBit(devmode, row.bit, false);
    WriteField(devmode, row, 0);
    return 1;
  }
  if (winsub::LoadU32(devmode + kFieldsAt) & row.bit) return 1;
  WriteField(devmode, row, GetItemValue(context, kSetting_rdmFuncSelectSort) != 0 ? 1 : 0);
  ChangeBit(devmode, row.bit, true);
  return 1;
}

int ValidateFormName(BYTE* devmode, const PublicFieldRow& row, PrinterContext* context) {
  bool named = winsub::LoadU16(devmode + row.at) != 0;
  if (NodeOf(row.settingId, context).type != 0 && named) {
    ChangeBit(devmode, row.bit, true);
    return 1;
  }
  WriteDefault(devmode, row, context);
  ChangeBit(devmode, row.bit, false);
  return 0;
}

// A failing dmYResolution follows dmPrintQuality, checked first, when that field has a node.
int ValidateYResolution(BYTE* devmode, const PublicFieldRow& row, PrinterContext* context) {
  if (Passes(row, ReadField(devmode, row), context)) {
    ChangeBit(devmode, row.bit, true);
    return 1;
  }
  const PublicFieldRow& quality = RowOf(kSetting_dmPrintQuality);
  if (NodeOf(quality.settingId, context).type == 0) {
    WriteDefault(devmode, row, context);
    return 0;
  }
  ValidateField(devmode, quality, context);
  WriteField(devmode, row, ReadField(devmode, quality));
  return 0;
}

int ValidateField(BYTE* devmode, const PublicFieldRow& row, PrinterContext* context) {
  switch (row.test) {
    case kNeverWritten:
    case kNotTested:
      return 1;
    case kPaperSideTest:
      return ValidatePaperSide(devmode, row, context);
    case kCollateRule:
      return ValidateCollate(devmode, row, context);
    case kFormNameTest:
      return ValidateFormName(devmode, row, context);
    case kYResolutionTest:
      return ValidateYResolution(devmode, row, context);
    default:
      break;
  }
  if (Passes(row, ReadField(devmode, row), context)) {
    if (row.passSets) ChangeBit(devmode, row.bit, true);
    return 1;
  }
  WriteDefault(devmode, row, context);
  if (row.onDefault != kBitKept) ChangeBit(devmode, row.bit, row.onDefault == kBitSet);
  return 0;
}
}  // namespace

void ApplyPublicDefaults(BYTE* devmode, PrinterContext* context) {
  if (!devmode || !context) return;
  for (const PublicFieldRow& row : kFields) WriteDefault(devmode, row, context);
}

int ValidatePublicFields(int, PrinterContext* context) {
  BYTE* devmode = context ? context->settingsImage : nullptr;
  if (!devmode) return 0;
  int answer = 0;
  for (const PublicFieldRow& row : kFields) answer = ValidateField(devmode, row, context);
  return answer;
}

void ApplyDefaultsByKind(BYTE* devmode, int kind, PrinterContext* context) {
  if (kind == 1) {
    ValidatePublicFields(kind, context);
    return;
  }
  if (kind == 2) {
    ApplyItemDefaultsOfForm(context);
    LoadPrinterDevmode(context);
    ValidatePublicFields(kind, context);
    return;
  }
  ApplyPublicDefaults(devmode, context);
}

int CanSort(PrinterContext* context) { return HasSortChoice(context); }
