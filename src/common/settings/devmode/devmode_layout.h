// The driver's DEVMODE: the 220-byte public DEVMODE, then the 1016-byte private part with its
// header (signature, model texts, model signature word, size, version, block offsets), the
// fixed private fields read without an option item, and the 18 environment bytes that end it.
// The settings image continues with blocks 2 and 3.
//
// Field accessors take an image and a context: they work on the image when one is given, else
// on the context's current image. Getters answer 0 and setters null when neither exists.
// Fields are read and written through the unaligned helpers: a caller's DEVMODE carries no
// alignment promise.
#pragma once
#include <cstddef>

#include "kolt/model_records.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// ---- Sizes and blocks --------------------------------------------------------------------

constexpr DWORD kPublicDevmodeBytes = 220;
constexpr DWORD kPrivateDevmodeBytes = 1016;
constexpr DWORD kDevmodeBytes = kPublicDevmodeBytes + kPrivateDevmodeBytes;
constexpr DWORD kSettingsBlock2Bytes = 5264;
constexpr DWORD kSettingsBlock3Bytes = 4084;
constexpr DWORD kSettingsBlockStart[3] = {0, kDevmodeBytes, kDevmodeBytes + kSettingsBlock2Bytes};
constexpr DWORD kSettingsImageBytes = kSettingsBlockStart[2] + kSettingsBlock3Bytes;
static_assert(sizeof(DEVMODEW) == kPublicDevmodeBytes);
static_assert(kDevmodeBytes == 1236 && kSettingsBlockStart[2] == 6500 && kSettingsImageBytes == 10584);

// The public words the size checks read.
constexpr DWORD kDevmodeDriverVersionAt = offsetof(DEVMODEW, dmDriverVersion);
constexpr DWORD kDevmodeSizeAt = offsetof(DEVMODEW, dmSize);
constexpr DWORD kDevmodeExtraAt = offsetof(DEVMODEW, dmDriverExtra);
static_assert(kDevmodeDriverVersionAt == 66 && kDevmodeSizeAt == 68 && kDevmodeExtraAt == 70);

// ---- Private header ------------------------------------------------------------------------

constexpr DWORD kPrivateSignatureAt = kPublicDevmodeBytes;
constexpr DWORD kPrivateSignatureBytes = 4;
constexpr DWORD kSheaferAt = kPrivateSignatureAt + kPrivateSignatureBytes;
constexpr DWORD kModelTextBytes = 16;  // each of the three model texts
constexpr DWORD kIniFileNameAt = kSheaferAt + 4;
constexpr DWORD kCdcVersionAt = kIniFileNameAt + kModelTextBytes;
constexpr DWORD kZpjlVersionAt = kCdcVersionAt + kModelTextBytes;
constexpr DWORD kZcomMarkAt = kZpjlVersionAt + kModelTextBytes;
constexpr DWORD kZcomMarkBytes = 8;
constexpr DWORD kZcomVersionAt = kZcomMarkAt + kZcomMarkBytes;
constexpr DWORD kZcomMemberAt = kZcomVersionAt + 1;
constexpr DWORD kZcomBlockBytes = 32;  // the member and the caps block each
constexpr DWORD kZcomCapsAt = kZcomMemberAt + kZcomBlockBytes;
constexpr DWORD kModelSignatureAt = kZcomCapsAt + kZcomBlockBytes;
constexpr DWORD kPrivateSizeAt = kModelSignatureAt + 4;
constexpr DWORD kPrivateVersionAt = kPrivateSizeAt + 4;
// The words that hold the image offsets of blocks 1, 2 and 3.
constexpr DWORD kImageBlockOffsetAt[3] = {kPrivateVersionAt + 4, kPrivateVersionAt + 6,
                                          kPrivateVersionAt + 8};
constexpr DWORD kPrivateHeaderEnd = kImageBlockOffsetAt[2] + 3;  // one unused byte
static_assert(kSheaferAt == 224 && kIniFileNameAt == 228 && kCdcVersionAt == 244 && kZpjlVersionAt == 260);
static_assert(kZcomMarkAt == 276 && kZcomVersionAt == 284 && kZcomMemberAt == 285 && kZcomCapsAt == 317);
static_assert(kModelSignatureAt == 349 && kPrivateSizeAt == 353 && kPrivateVersionAt == 357);
static_assert(kImageBlockOffsetAt[0] == 361 && kImageBlockOffsetAt[1] == 363 &&
              kImageBlockOffsetAt[2] == 365);
static_assert(kPrivateHeaderEnd == 368);

// ---- Fixed private fields ------------------------------------------------------------------

constexpr DWORD kMachineIdAt = kPrivateHeaderEnd;  // the first private setting
constexpr DWORD kHfStringAt = 469;
constexpr DWORD kHfStringBytes = 33;
constexpr DWORD kHfFontNameAt = kHfStringAt + kHfStringBytes;
constexpr DWORD kFontNameBytes = 32;
constexpr DWORD kQualityFuncBitsAt = 576;
constexpr DWORD kDriverTypeAt = 811;
constexpr DWORD kFrontFuncAt = 852;
constexpr DWORD kHidden2FuncBitsAt = 896;
constexpr DWORD kCopyProtectFontNameAt = 975;
constexpr DWORD kSupportFunc2BitsAt = 1020;
constexpr DWORD kTrackIdAt = 1040;
constexpr DWORD kTrackIdBytes = 21;
constexpr DWORD kLockPrnMethodAt = 1178;
constexpr DWORD kEnvironmentAt = 1218;
constexpr DWORD kEnvironmentBytes = kSetting_rdmBidiFunc - kSetting_rdmMGInstalled + 1;
static_assert(kHfFontNameAt == 502 && kHfFontNameAt + kFontNameBytes <= kQualityFuncBitsAt);
static_assert(kTrackIdAt + kTrackIdBytes <= kLockPrnMethodAt);
static_assert(kEnvironmentBytes == 18 && kEnvironmentAt + kEnvironmentBytes == kDevmodeBytes);

// The image, else the context's current image; null when neither exists.
const BYTE* DevmodeOrCurrent(const BYTE* image, PrinterContext* context);

// Number fields, each one row of one table.
enum DmNumberField : int {
  kDmPrivateSignature,
  kDmPrivateSize,
  kDmPrivateVersion,
  kDmMachineId,
  kDmQualityFuncBits,
  kDmDriverType,
  kDmFrontFunc,
  kDmHidden2FuncBits,
  kDmSupportFunc2Bits,
  kDmLockPrnMethod,
  kDmNumberFieldCount
};
DWORD GetDmNumber(const BYTE* image, PrinterContext* context, DmNumberField field);
// Writes the field's whole width; the image written, or null.
BYTE* SetDmNumber(BYTE* image, PrinterContext* context, DmNumberField field, DWORD value);

inline DWORD GetDmPrivateSignature(const BYTE* image, PrinterContext* context) {
  return GetDmNumber(image, context, kDmPrivateSignature);
}
inline DWORD GetDmPrivateSize(const BYTE* image, PrinterContext* context) {
  return GetDmNumber(image, context, kDmPrivateSize);
}
inline DWORD GetDmPrivateVersion(const BYTE* image, PrinterContext* context) {
  return GetDmNumber(image, context, kDmPrivateVersion);
}
inline BYTE GetDmMachineId(const BYTE* image, PrinterContext* context) {
  return static_cast<BYTE>(GetDmNumber(image, context, kDmMachineId));
}
inline WORD GetDmQualityFuncBits(const BYTE* image, PrinterContext* context) {
  return static_cast<WORD>(GetDmNumber(image, context, kDmQualityFuncBits));
}
inline BYTE* SetDmQualityFuncBits(BYTE* image, PrinterContext* context, WORD bits) {
  return SetDmNumber(image, context, kDmQualityFuncBits, bits);
}
inline BYTE GetDmDriverType(const BYTE* image, PrinterContext* context) {
  return static_cast<BYTE>(GetDmNumber(image, context, kDmDriverType));
}
inline DWORD GetDmFrontFunc(const BYTE* image, PrinterContext* context) {
  return GetDmNumber(image, context, kDmFrontFunc);
}
inline BYTE* SetDmFrontFunc(BYTE* image, PrinterContext* context, DWORD value) {
  return SetDmNumber(image, context, kDmFrontFunc, value);
}
inline DWORD GetDmHidden2FuncBits(const BYTE* image, PrinterContext* context) {
  return GetDmNumber(image, context, kDmHidden2FuncBits);
}
inline BYTE* SetDmHidden2FuncBits(BYTE* image, PrinterContext* context, DWORD bits) {
  return SetDmNumber(image, context, kDmHidden2FuncBits, bits);
}
inline DWORD GetDmSupportFunc2Bits(const BYTE* image, PrinterContext* context) {
  return GetDmNumber(image, context, kDmSupportFunc2Bits);
}
// Bit 0 of the support word from bit 0 of value; the other bits stay.
BYTE* SetDmJobCompleteSupport(BYTE* image, PrinterContext* context, DWORD value);
// Bit 1 of the support word from bit 1 of value; the other bits stay.
BYTE* SetDmJobErrSupport(BYTE* image, PrinterContext* context, DWORD value);
inline BYTE GetDmLockPrnMethod(const BYTE* image, PrinterContext* context) {
  return static_cast<BYTE>(GetDmNumber(image, context, kDmLockPrnMethod));
}
inline BYTE* SetDmLockPrnMethod(BYTE* image, PrinterContext* context, BYTE value) {
  return SetDmNumber(image, context, kDmLockPrnMethod, value);
}

// Text fields, each one row of one table: 1 when the text has at most its limit of characters.
enum DmTextField : int {
  kDmHfString,
  kDmHfFontName,
  kDmCopyProtectFontName,
  kDmTrackId,
  kDmIniFileName,
  kDmCdcVerStr,
  kDmZpjlVerStr,
  kDmTextFieldCount
};
int IsDmTextValid(const BYTE* image, PrinterContext* context, DmTextField field);
// The bytes of text a setting's field keeps: one less than the field for the texts above, so
// that a text filling its field still ends within it and the check never reads on into the
// next field; the whole field for every other setting.
DWORD TextFieldLimit(WORD settingId, DWORD fieldBytes);
inline int IsDmHfStringValid(const BYTE* image, PrinterContext* context) {
  return IsDmTextValid(image, context, kDmHfString);
}
inline int IsDmHfFontNameValid(const BYTE* image, PrinterContext* context) {
  return IsDmTextValid(image, context, kDmHfFontName);
}
inline int IsDmCopyProtectFontNameValid(const BYTE* image, PrinterContext* context) {
  return IsDmTextValid(image, context, kDmCopyProtectFontName);
}
inline int IsDmTrackIdValid(const BYTE* image, PrinterContext* context) {
  return IsDmTextValid(image, context, kDmTrackId);
}
inline int IsDmIniFileNameValid(const BYTE* image, PrinterContext* context) {
  return IsDmTextValid(image, context, kDmIniFileName);
}
inline int IsDmCdcVerStrValid(const BYTE* image, PrinterContext* context) {
  return IsDmTextValid(image, context, kDmCdcVerStr);
}
inline int IsDmZpjlVerStrValid(const BYTE* image, PrinterContext* context) {
  return IsDmTextValid(image, context, kDmZpjlVerStr);
}

// ---- Environment bytes ---------------------------------------------------------------------

// The byte of an environment setting (rdmMGInstalled to rdmBidiFunc): the context forms work
// on the current image, the Dm forms on a DEVMODE. Any other id reads 0 and writes nothing.
BYTE GetEnvironmentByte(PrinterContext* context, WORD settingId);
void SetEnvironmentByte(PrinterContext* context, WORD settingId, BYTE value);
BYTE GetDmEnvironmentByte(const BYTE* image, WORD settingId);
// The image written, or null.
BYTE* SetDmEnvironmentByte(BYTE* image, WORD settingId, BYTE value);

inline void SetPreviewToolInstalled(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmMGInstalled, value);
}
inline void SetCallSrc(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmCallSrc, value);
}
inline BYTE GetCallSrc(PrinterContext* context) { return GetEnvironmentByte(context, kSetting_rdmCallSrc); }
inline BYTE* SetDmCallSrc(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmCallSrc, value);
}
inline BYTE GetDmCallSrc(const BYTE* image) { return GetDmEnvironmentByte(image, kSetting_rdmCallSrc); }
// The operating-system kind the interface DLL records.
constexpr BYTE kOsKindNt5 = 2;
inline void SetOsKind(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmOSKind, value);
}
inline BYTE GetOsKind(PrinterContext* context) { return GetEnvironmentByte(context, kSetting_rdmOSKind); }
inline BYTE* SetDmOsKind(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmOSKind, value);
}
inline BYTE GetDmOsKind(const BYTE* image) { return GetDmEnvironmentByte(image, kSetting_rdmOSKind); }
inline void SetBatchInst(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmBatchInst, value);
}
inline BYTE* SetDmBatchInst(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmBatchInst, value);
}
inline BYTE GetDmBatchInst(const BYTE* image) { return GetDmEnvironmentByte(image, kSetting_rdmBatchInst); }
inline void SetPrintLog(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmPrintLog, value);
}
inline BYTE* SetDmPrintLog(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmPrintLog, value);
}
inline BYTE GetDmPrintLog(const BYTE* image) { return GetDmEnvironmentByte(image, kSetting_rdmPrintLog); }
inline void SetBiDirect(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmBiDirect, value);
}
inline BYTE* SetDmBiDirect(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmBiDirect, value);
}
inline BYTE GetDmBiDirect(const BYTE* image) { return GetDmEnvironmentByte(image, kSetting_rdmBiDirect); }
inline void SetNoPermission(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmNoPermission, value);
}
inline BYTE* SetDmNoPermission(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmNoPermission, value);
}
inline BYTE GetDmNoPermission(const BYTE* image) {
  return GetDmEnvironmentByte(image, kSetting_rdmNoPermission);
}
inline void SetPresentUIMode(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmPresentUIMode, value);
}
inline void SetBidiSupport(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmBidiSupport, value);
}
inline void SetServerClientMode(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmServerClientMode, value);
}
// The server-client mode of a client connection.
constexpr BYTE kServerClientConnection = 1;
inline BYTE GetServerClientMode(PrinterContext* context) {
  return GetEnvironmentByte(context, kSetting_rdmServerClientMode);
}
inline BYTE* SetDmServerClientMode(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmServerClientMode, value);
}
inline BYTE GetDmServerClientMode(const BYTE* image) {
  return GetDmEnvironmentByte(image, kSetting_rdmServerClientMode);
}
inline void SetUserCodeFix(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmUserCodeFIX, value);
}
inline void SetUserCodeGet(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmUserCodeGet, value);
}
inline void SetSheaferInstalled(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmSFInstalled, value);
}
inline void SetPropertyType(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmPropertyType, value);
}
inline BYTE* SetDmPropertyType(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmPropertyType, value);
}
inline BYTE GetDmPropertyType(const BYTE* image) {
  return GetDmEnvironmentByte(image, kSetting_rdmPropertyType);
}
inline void SetUserCodeDll(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmUserCodeDLL, value);
}
inline void SetTse(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmTSE, value);
}
inline BYTE GetTse(PrinterContext* context) { return GetEnvironmentByte(context, kSetting_rdmTSE); }
inline BYTE* SetDmTse(BYTE* image, BYTE value) { return SetDmEnvironmentByte(image, kSetting_rdmTSE, value); }
inline BYTE GetDmTse(const BYTE* image) { return GetDmEnvironmentByte(image, kSetting_rdmTSE); }
inline void SetAdmin(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmAdmin, value);
}
inline BYTE GetAdmin(PrinterContext* context) { return GetEnvironmentByte(context, kSetting_rdmAdmin); }
inline BYTE* SetDmAdmin(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmAdmin, value);
}
inline BYTE GetDmAdmin(const BYTE* image) { return GetDmEnvironmentByte(image, kSetting_rdmAdmin); }
inline void SetBidiFunc(PrinterContext* context, BYTE value) {
  SetEnvironmentByte(context, kSetting_rdmBidiFunc, value);
}
inline BYTE GetBidiFunc(PrinterContext* context) { return GetEnvironmentByte(context, kSetting_rdmBidiFunc); }
inline BYTE* SetDmBidiFunc(BYTE* image, BYTE value) {
  return SetDmEnvironmentByte(image, kSetting_rdmBidiFunc, value);
}
inline BYTE GetDmBidiFunc(const BYTE* image) { return GetDmEnvironmentByte(image, kSetting_rdmBidiFunc); }

// ---- Stamping and checks -------------------------------------------------------------------

// Writes the signature, the header words of the context's model (the template's without a
// context) and the block offsets; the model texts and the settings stay. The image, or null.
BYTE* StampPrivateDevmode(BYTE* image, PrinterContext* context);
// Writes only the three block offsets.
void FixPrivateBlockOffsets(BYTE* image);

// 1 when the ANSI text has its terminator within its first n bytes; 0 for null.
int IsTerminatedWithin(const char* text, DWORD n);
// 1 when the three model texts are terminated within their fields, the private part begins
// with the signature and the texts equal the context's current ones.
int IsPrivateSignatureValid(const BYTE* image, PrinterContext* context);
// 1 when all seven text fields are within their limits and the signature is valid.
int ValidatePrivateDevmode(const BYTE* image, PrinterContext* context);

// Parts of the header a check compares with a model record.
enum : DWORD {
  kHeaderSignature = 0x1,
  kHeaderSize = 0x2,
  kHeaderVersion = 0x4,
  kHeaderMachine = 0x8,
  kHeaderDriverType = 0x10,
};
// 1 when every part asked for matches the model record: the signature word, the private size,
// the private version, the machine id; the driver type must equal a model driver type of 0 or
// 1 and may be anything under another. 0 for a null image or record.
int DevmodeHeaderMatches(const BYTE* image, const ModelSlot* model, DWORD parts);
// The same against the template context's model: all parts; all but the version; all but the
// size and version.
int IsDevmodeHeaderCurrent(const BYTE* image);
int IsDevmodeSameModelAndSize(const BYTE* image);
int IsDevmodeSameModel(const BYTE* image);
