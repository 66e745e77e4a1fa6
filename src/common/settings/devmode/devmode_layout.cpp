/*
 * Reads, writes and checks the fixed places of a settings image, a public DEVMODE followed by the
 * driver's private part. Two tables give the offset and size of the number and text fields, and
 * the accessors look their row up there. Some functions fall back to the context's current image
 * when given none; the environment, stamping and header functions do not. The checks build on one
 * another, from single texts through the private signature to the header compared with the model
 * record. No function takes a length, so a caller must pass a buffer that reaches every offset
 * used.
 */
#include "settings/devmode/devmode_layout.h"

#include <cstring>

#include "context/template_context.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {
// The accessors treat a width other than 1 or 2 as 4.
struct NumberFieldRow {
  DWORD offset;
  DWORD width;  // 1, 2 or 4 bytes
};
// Indexed directly by DmNumberField, so the rows must stand in the order of that enum. A row left
// out at the end would be zero-filled and act as a 4-byte field at the image's start, over the
// device name.
static const NumberFieldRow kNumberFields[kDmNumberFieldCount] = {
    {kModelSignatureAt, 4},   {kPrivateSizeAt, 4},   {kPrivateVersionAt, 4}, {kMachineIdAt, 1},
    {kQualityFuncBitsAt, 2},  {kDriverTypeAt, 1},    {kFrontFuncAt, 4},      {kHidden2FuncBitsAt, 4},
    {kSupportFunc2BitsAt, 4}, {kLockPrnMethodAt, 1},
};

// Rows are found in two ways: by DmTextField as the index in IsDmTextValid, and by settingId in
// TextFieldLimit. The order therefore matters as well as the ids.
struct TextFieldRow {
  WORD settingId;
  DWORD offset;
  DWORD limit;  // characters
  DWORD copy;   // bytes looked at
};
// The check looks at 31 bytes, 63 for the font-size fields, whatever the field's own size:
// a longer run without a terminator still counts as too long.
static const TextFieldRow kTextFields[kDmTextFieldCount] = {
    {kSetting_rdmHFString, kHfStringAt, kHfStringBytes, 63},
    {kSetting_rdmHFFontName, kHfFontNameAt, kFontNameBytes, 63},
    {kSetting_rdmCopyProtectFontName, kCopyProtectFontNameAt, kFontNameBytes, 63},
    {kSetting_rdmTrackID, kTrackIdAt, kTrackIdBytes, 31},
    {kSetting_rdmIniFileName, kIniFileNameAt, kModelTextBytes, 31},
    {kSetting_rdmiCDCVerStr, kCdcVersionAt, kModelTextBytes, 31},
    {kSetting_rdmiZPJLVerStr, kZpjlVersionAt, kModelTextBytes, 31},
};
// The check copies a fixed byte count that can run past a field's end, and that count must stay
// inside the image. Only two rows are tested here; a field moved behind them needs its own test.
static_assert(kTrackIdAt + 31 <= kDevmodeBytes && kCopyProtectFontNameAt + 63 <= kDevmodeBytes);

// Stamping writes the terminator too, while the check compares only the first
// kPrivateSignatureBytes bytes.
constexpr char kSignature[kPrivateSignatureBytes + 1] = "KOLT";
constexpr DWORD kModelTextAt[3] = {kIniFileNameAt, kCdcVersionAt, kZpjlVersionAt};

BYTE* Writable(BYTE* image, PrinterContext* context) {
  if (image) return image;
  return context ? context->settingsImage : nullptr;
}

// Environment settings take one byte each, placed by their distance from rdmMGInstalled, so the
// ids in this range must keep their order. An id outside it gives -1, which readers answer with 0
// and writers with nullptr or no action.
int EnvironmentIndex(WORD settingId) {
  if (settingId < kSetting_rdmMGInstalled || settingId > kSetting_rdmBidiFunc) return -1;
  return settingId - kSetting_rdmMGInstalled;
}

// value is a mask, not a truth value: for bit 0x2, a value of 2 sets the bit and 1 clears it. The
// other bits of the word are kept, so 0x5 with bit and value 0x2 becomes 0x7.
BYTE* SetSupportBit(BYTE* image, PrinterContext* context, DWORD bit, DWORD value) {
  DWORD word = GetDmNumber(image, context, kDmSupportFunc2Bits);
  return SetDmNumber(image, context, kDmSupportFunc2Bits, (word & ~bit) | (value & bit));
}

// Only a null context falls back to the template context. A context that has no model record gives
// nullptr.
const ModelSlot* ModelOf(PrinterContext* context) {
  if (!context) context = GetTemplateContext();
  return context ? context->modelRecord : nullptr;
}
}  // namespace

const BYTE* DevmodeOrCurrent(const BYTE* image, PrinterContext* context) {
  if (image) return image;
  return context ? context->settingsImage : nullptr;
}

// Narrow fields are zero-extended. The answer 0 can mean a stored 0, no image or a field out of
// range.
DWORD GetDmNumber(const BYTE* image, PrinterContext* context, DmNumberField field) {
  const BYTE* devmode = DevmodeOrCurrent(image, context);
  if (!devmode || field < 0 || field >= kDmNumberFieldCount) return 0;
  const NumberFieldRow& row = kNumberFields[field];
  if (row.width == 1) return devmode[row.offset];
  if (row.width == 2) return winsub::LoadU16(devmode + row.offset);
  return winsub::LoadU32(devmode + row.offset);
}

// The value is cut to the field's width, so 0x1FF in a 1-byte field is stored as 0xFF. Returns the
// image written to, or nullptr when nothing was written.
BYTE* SetDmNumber(BYTE* image, PrinterContext* context, DmNumberField field, DWORD value) {
  BYTE* devmode = Writable(image, context);
  if (!devmode || field < 0 || field >= kDmNumberFieldCount) return nullptr;
  const NumberFieldRow& row = kNumberFields[field];
  if (row.width == 1)
    devmode[row.offset] = static_cast<BYTE>(value);
  else if (row.width == 2)
    winsub::StoreU16(devmode + row.offset, static_cast<uint16_t>(value));
  else
    winsub::StoreU32(devmode + row.offset, value);
  return devmode;
}

BYTE* SetDmJobCompleteSupport(BYTE* image, PrinterContext* context, DWORD value) {
  return SetSupportBit(image, context, 0x1, value);
}

BYTE* SetDmJobErrSupport(BYTE* image, PrinterContext* context, DWORD value) {
  return SetSupportBit(image, context, 0x2, value);
}

// Fields in the text table give up one character for the terminator, so 32 becomes 31, while
// others keep the full 32. Zero is answered first because 0 - 1 would wrap to a huge limit.
DWORD TextFieldLimit(WORD settingId, DWORD fieldBytes) {
  if (fieldBytes == 0) return 0;
  for (const TextFieldRow& row : kTextFields)
    if (row.settingId == settingId) return fieldBytes - 1;
  return fieldBytes;
}

int IsDmTextValid(const BYTE* image, PrinterContext* context, DmTextField field) {
  const BYTE* devmode = DevmodeOrCurrent(image, context);
  if (!devmode || field < 0 || field >= kDmTextFieldCount) return 0;
  const TextFieldRow& row = kTextFields[field];
  // At most 63 bytes are copied into 64 zeroed ones, so strlen finds an end even when the field
  // has no terminator.
  char text[64] = {};
  std::memcpy(text, devmode + row.offset, row.copy);
  return std::strlen(text) <= row.limit ? 1 : 0;
}

BYTE GetEnvironmentByte(PrinterContext* context, WORD settingId) {
  return GetDmEnvironmentByte(context ? context->settingsImage : nullptr, settingId);
}

void SetEnvironmentByte(PrinterContext* context, WORD settingId, BYTE value) {
  SetDmEnvironmentByte(context ? context->settingsImage : nullptr, settingId, value);
}

// Unlike GetDmNumber, a null image is not replaced by the current one; it reads as 0.
BYTE GetDmEnvironmentByte(const BYTE* image, WORD settingId) {
  int index = EnvironmentIndex(settingId);
  if (!image || index < 0) return 0;
  return image[kEnvironmentAt + static_cast<DWORD>(index)];
}

BYTE* SetDmEnvironmentByte(BYTE* image, WORD settingId, BYTE value) {
  int index = EnvironmentIndex(settingId);
  if (!image || index < 0) return nullptr;
  image[kEnvironmentAt + static_cast<DWORD>(index)] = value;
  return image;
}

// Writes the signature, size and version that DevmodeHeaderMatches compares, but not the machine
// id or driver type, which the caller has to fill in for a full match. Without an image or a model
// nothing is written.
BYTE* StampPrivateDevmode(BYTE* image, PrinterContext* context) {
  const ModelSlot* model = ModelOf(context);
  if (!image || !model) return nullptr;
  std::memcpy(image + kPrivateSignatureAt, kSignature, sizeof kSignature);
  winsub::StoreU32(image + kSheaferAt, 0);
  winsub::StoreU32(image + kModelSignatureAt, static_cast<DWORD>(model[kModelSlotPrivateSignature].value));
  winsub::StoreU32(image + kPrivateSizeAt, kPrivateDevmodeBytes);
  winsub::StoreU32(image + kPrivateVersionAt, static_cast<DWORD>(model[kModelSlotPrivateVersion].value));
  FixPrivateBlockOffsets(image);
  return image;
}

// The offsets come from the driver's own layout, so an image copied in from elsewhere has its
// settings looked up where this driver keeps them.
void FixPrivateBlockOffsets(BYTE* image) {
  if (!image) return;
  for (int i = 0; i < 3; ++i)
    winsub::StoreU16(image + kImageBlockOffsetAt[i], static_cast<uint16_t>(kSettingsBlockStart[i]));
}

// With n of 0 nothing is searched and the answer is 0.
int IsTerminatedWithin(const char* text, DWORD n) {
  if (!text) return 0;
  return std::memchr(text, 0, n) ? 1 : 0;
}

int IsPrivateSignatureValid(const BYTE* image, PrinterContext* context) {
  const BYTE* current = context ? context->settingsImage : nullptr;
  if (!image || !current) return 0;
  // This must come before the strcmp below, which would otherwise read past a text that has no
  // terminator.
  for (DWORD at : kModelTextAt)
    if (!IsTerminatedWithin(reinterpret_cast<const char*>(image + at), kModelTextBytes)) return 0;
  if (std::memcmp(image + kPrivateSignatureAt, kSignature, kPrivateSignatureBytes) != 0) return 0;
  for (DWORD at : kModelTextAt) {
    // The current image's text may fill its whole field, so it is compared from a copy with one
    // extra zero byte.
    char own[kModelTextBytes + 1] = {};
    std::memcpy(own, current + at, kModelTextBytes);
    if (std::strcmp(reinterpret_cast<const char*>(image + at), own) != 0) return 0;
  }
  return 1;
}

int ValidatePrivateDevmode(const BYTE* image, PrinterContext* context) {
  // Needed although the signature check also refuses null: IsDmTextValid would quietly test the
  // context's image instead.
  if (!image) return 0;
  for (int field = 0; field < kDmTextFieldCount; ++field)
    if (!IsDmTextValid(image, context, static_cast<DmTextField>(field))) return 0;
  return IsPrivateSignatureValid(image, context);
}

// Only the parts named in the mask are compared, and an empty mask matches whenever both pointers
// are given.
int DevmodeHeaderMatches(const BYTE* image, const ModelSlot* model, DWORD parts) {
  if (!image || !model) return 0;
  if ((parts & kHeaderSignature) && winsub::LoadU32(image + kModelSignatureAt) !=
                                        static_cast<DWORD>(model[kModelSlotPrivateSignature].value))
    return 0;
  if ((parts & kHeaderSize) && winsub::LoadU32(image + kPrivateSizeAt) != kPrivateDevmodeBytes) return 0;
  if ((parts & kHeaderVersion) &&
      winsub::LoadU32(image + kPrivateVersionAt) != static_cast<DWORD>(model[kModelSlotPrivateVersion].value))
    return 0;
  // The image holds one byte, so a model id above 255 can never match.
  if ((parts & kHeaderMachine) && image[kMachineIdAt] != model[kModelSlotMachineId].value) return 0;
  if (parts & kHeaderDriverType) {
    uint64_t modelType = model[kModelSlotDriverType].value;
    // Only model types 0 and 1 restrict the image; with a model type of 2, for example, every
    // driver type passes.
    if ((modelType == 0 || modelType == 1) && image[kDriverTypeAt] != modelType) return 0;
  }
  return 1;
}

// The model comes from the template context, so no printer context is needed; without a template
// the answer is 0.
int IsDevmodeHeaderCurrent(const BYTE* image) {
  return DevmodeHeaderMatches(
      image, ModelOf(nullptr),
      kHeaderSignature | kHeaderSize | kHeaderVersion | kHeaderMachine | kHeaderDriverType);
}

// Leaves out the version, so an image of another private version passes if its recorded size is
// the same. LoadPrinterDefaultDevmode relies on this check.
int IsDevmodeSameModelAndSize(const BYTE* image) {
  return DevmodeHeaderMatches(image, ModelOf(nullptr),
                              kHeaderSignature | kHeaderSize | kHeaderMachine | kHeaderDriverType);
}

// Leaves out size and version, so a match does not show that the private part has the current
// layout.
int IsDevmodeSameModel(const BYTE* image) {
  return DevmodeHeaderMatches(image, ModelOf(nullptr), kHeaderSignature | kHeaderMachine | kHeaderDriverType);
}
