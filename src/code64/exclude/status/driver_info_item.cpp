// Driver information (50): sub-commands that read versions, exchange the user code, copy a
// stored stamp into the API's own stamp, list the usable punch values and read or set a few
// single settings.
#include <cstdint>
#include <cstring>

#include "drv/api_frame.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "foundation/os_env.h"
#include "foundation/text_convert.h"
#include "kolt/koltdrv.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "plugins/job_credential_binding.h"
#include "plugins/user_code.h"
#include "settings/item_store.h"
#include "settings/values/command_values.h"
#include "settings/values/credential_text.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/item_texts.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"
#include "winsub/registry.h"

namespace {

// The text field closes the structure: 40 + 260 = 300 bytes. This is also the answer to a size
// query.
constexpr int kDriverInfoItemBytes = 300;
constexpr DWORD kSubCommandAt = 4;
constexpr DWORD kVersionTextAt = 8;
constexpr DWORD kVersionTextWidth = 32;
constexpr DWORD kValueAt = 24;
// Mode 0 of the punch names writes the needed size here; mode 1 reads the caller's room from here.
constexpr DWORD kBufferBytesAt = 28;
constexpr DWORD kBufferLowAt = 32;
constexpr DWORD kBufferHighAt = 36;
constexpr DWORD kTextAt = 40;
constexpr DWORD kTextWidth = 260;

constexpr DWORD kVersions = 0;
constexpr DWORD kUserCode = 246;
constexpr DWORD kCopyStamp = 247;
constexpr DWORD kPunchNames = 248;
// Sub-commands 249 to 253 each read one setting through ReadSetting; a set of one of them is
// refused as read-only.
constexpr DWORD kFirstSettingRead = 249;
constexpr DWORD kLastSettingRead = 253;
constexpr DWORD kSheafer = 254;
constexpr DWORD kTrackId = 256;

constexpr int kUserCodeLevel = 13;
constexpr int kSubCommandLevel = 12;
constexpr int kTrackIdLevel = 10;

constexpr WORD kUserCodePage = 1010;
constexpr WORD kUserCodeControl = 2570;
constexpr int kNotHiddenTest = 2;
constexpr DWORD kJobCredentialUserCode = 1;
constexpr DWORD kJobCredentialText = 1;
constexpr size_t kTrackIdChars = 20;
// The built-in condition whose values stand in when the punch setting has none.
constexpr WORD kPunchFallbackSetting = 743;
constexpr int kNamesRoom = 4096;

// Every DLL of the driver carries its core version in this marker.
[[gnu::used]] const char kCoreVersionMarker[] = "********CoreVersion=7.050********";

// The user code needs level 13 and the track ID level 10; the other known sub-commands need level
// 12.
int LevelOf(DWORD subCommand) {
  if (subCommand == kUserCode) return kUserCodeLevel;
  if (subCommand == kTrackId) return kTrackIdLevel;
  return kSubCommandLevel;
}

// The versions sub-command is left out on purpose of this list: GetDriverInfoItem answers it
// before asking Reached, so it works at every level.
bool Known(DWORD subCommand) {
  return subCommand == kUserCode || subCommand == kCopyStamp || subCommand == kPunchNames ||
         (subCommand >= kFirstSettingRead && subCommand <= kLastSettingRead) || subCommand == kSheafer ||
         subCommand == kTrackId;
}

// Below its level, and for an unknown sub-command, nothing is done and the call succeeds.
bool Reached(DWORD subCommand) { return Known(subCommand) && currentApiLevel() >= LevelOf(subCommand); }

// Records the error on the context's handle and yields -1, so a handler can refuse in one return
// statement.
int Refuse(PrinterContext* context, int code) {
  setApiLastError(HandleOfContext(context), code);
  return -1;
}

// The cases must match the range kFirstSettingRead to kLastSettingRead that Known lets through; a
// number added there without a case here would read setting 0.
WORD ReadSetting(DWORD subCommand) {
  switch (subCommand) {
    case 249:
      return kSetting_rdmExtOutputIndexRotation;
    case 250:
      return kSetting_rdmFuncSelectReverseCover;
    case 251:
      return kSetting_rdmScaleCentering;
    case 252:
      return kSetting_rdmFuncSelectChapter;
    case 253:
      return kSetting_rdmFuncSelectBack;
    default:
      return 0;
  }
}

// Checks run from the control's availability over the caller's rights to the text itself, and
// nothing is stored until all have passed. Some refusals give only -1, without recording an error
// code here.
int SetUserCode(PrinterContext* context, const BYTE* data) {
  if (!isControlAvailable(context, kUserCodePage, kUserCodeControl, kNotHiddenTest)) return -1;
  if (!IsCallerAdministrator()) return Refuse(context, KOLTDRV_ERROR_NOT_ADMIN);
  CHAR code[kItemTextRoom];
  size_t length = ReadItemField(data, kTextAt, kTextWidth, code);
  if (length == 0) return -1;
  // The code is judged whole by the rule of every other path, and a refusal names the field.
  CredentialFault fault = length > kUserCodeDigits ? kCredentialTooLong : kCredentialValid;
  // The scan stops at the first fault and does not run for a code that is already too long. For
  // "12a4" it ends at index 2 with a bad character, which is refused with KOLTDRV_ERROR_BAD_TEXT;
  // a long code gives plain -1.
  for (size_t i = 0; i < length && fault == kCredentialValid; ++i)
    if (code[i] < '0' || code[i] > '9') fault = kCredentialBadCharacter;
  if (fault != kCredentialValid) {
    TraceCredentialRefusal("api", context, kSetting_rdmUserCode, fault);
    return fault == kCredentialBadCharacter ? Refuse(context, KOLTDRV_ERROR_BAD_TEXT) : -1;
  }
  // Only whether the query finds a value matters, not the text it returns. It is asked before the
  // setting is changed, and the answer decides how the code is saved below.
  CHAR held[kItemTextRoom] = {};
  bool pluginHolds = QueryJobCredentialValue(context->printerHandle, kJobCredentialUserCode,
                                             kJobCredentialText, held, sizeof held) != 0;
  SetItemValue(context, kSetting_rdmUserCode, reinterpret_cast<INT_PTR>(code));
  // With no value held by the plugin, the setting just stored is handed on through the credential
  // writer, limited to the user code by its mask.
  if (!pluginHolds) {
    WriteJobCredentialsIfEnabled(context, kMaskUserCode);
    return 1;
  }
  // The length check above guarantees that the digits and their terminator fit. The byte count
  // includes the terminator: a code of 4 digits is written as (4 + 1) * 2 = 10 bytes.
  WCHAR wide[kUserCodeDigits + 1] = {};
  AnsiToWide(wide, code, static_cast<int>(kUserCodeDigits + 1));
  WritePrinterDataTyped(context->printerHandle, wide, static_cast<DWORD>((length + 1) * sizeof(WCHAR)),
                        REG_SZ, u"JCUserCode");
  return 1;
}

// The copy works through the current settings: the source stamp is selected into them and then
// saved under the scratch number. The snapshot pushed first and popped last brackets these
// changes, so no return may be added between the two.
int CopyStampIntoApiStamp(PrinterContext* context, const BYTE* data) {
  DWORD number = ItemU32(data, kValueAt);
  // The scratch stamp is the target and so cannot be its own source; other numbers must be in the
  // model's stamp list.
  if (number == kScratchStamp || !CapabilityListHolds(context, kCapability_StampNumbers, number)) return -1;
  PushDevmodeSnapshot(context);
  SetItemValue(context, kSetting_wdmWmChar, reinterpret_cast<INT_PTR>(""));
  SetItemValue(context, kSetting_wdmWmImage, reinterpret_cast<INT_PTR>(""));
  // Stamp numbers count from 1 and the selection from 0, so stamp 5 is selected as 4.
  SelectStamp(context, static_cast<int>(number - 1));
  int saved = SaveStamp(context, static_cast<int>(kScratchStamp));
  PopDevmodeSnapshot(context, 1);
  // A copy that did not reach the per-user INI left the API's stamp as it was: the set fails.
  return saved ? 1 : Refuse(context, KOLTDRV_ERROR_INTERNAL);
}

// Mode 0 reports the bytes the names take; mode 1 writes them to the caller's buffer, whose
// full address and size the structure carries. A 32-bit address would be a wild write for a
// buffer above 4 GB, so the field that once held one is only ever read as the size.
int GetPunchNames(PrinterContext* context, BYTE* out) {
  // The output buffer doubles as input here: mode, room and both address halves are read from it
  // before anything is written back.
  DWORD mode = ItemU32(out, kValueAt);
  DWORD room = ItemU32(out, kBufferBytesAt);
  uintptr_t address = (static_cast<uint64_t>(ItemU32(out, kBufferHighAt)) << 32) | ItemU32(out, kBufferLowAt);
  // An address is needed only to write, so mode 0 may leave both halves zero.
  if (mode > 1 || (mode == 1 && address == 0)) return Refuse(context, KOLTDRV_ERROR_NOT_SETTABLE);
  static_assert(kNamesRoom > 0);
  char names[kNamesRoom];
  int needed = 0;
  // The names are collected in a local buffer first, because their size is known only after the
  // call and the caller's buffer must stay untouched if it is too small.
  int answer = GetValidCommandValueNames(context, kSetting_rdmFuncSelectPunch, kNamesRoom, names, &needed);
  // Only a successful call that found no names at all moves on to the fallback setting; a failed
  // call is not retried.
  if (answer == 0 && needed == 0)
    answer = GetValidCommandValueNames(context, kPunchFallbackSetting, kNamesRoom, names, &needed);
  if (answer != 0) return -1;
  if (needed <= 0) return kDriverInfoItemBytes;
  // For names taking 120 bytes, mode 0 stores 120 in the size field, while mode 1 with a room of
  // 100 is refused and with 120 copies them all.
  if (mode == 0)
    PutItemU32(out, kBufferBytesAt, static_cast<DWORD>(needed));
  else if (room < static_cast<DWORD>(needed))
    return Refuse(context, KOLTDRV_ERROR_NOT_SETTABLE);
  else
    std::memcpy(reinterpret_cast<void*>(address), names, static_cast<size_t>(needed));
  return kDriverInfoItemBytes;
}

// Fills two fields: the model record's description version goes to the 32-byte version field, the
// driver's own core version to the text field.
void GetVersions(PrinterContext* context, BYTE* out) {
  WCHAR version[kVersionTextWidth + 1] = {};
  ModelRecordWide(context, kModelSlotDescriptionVersion, version, static_cast<int>(kVersionTextWidth + 1));
  auto* field = reinterpret_cast<CHAR*>(out + kVersionTextAt);
  WideToAnsi(field, version, static_cast<int>(kVersionTextWidth));
  // The last byte is forced to zero whatever the conversion wrote, so the version is cut to 31
  // bytes of text at most.
  field[kVersionTextWidth - 1] = '\0';
  // The version is what stands between the equals sign and the next asterisk, here "7.050" with a
  // length of 5. The marker must keep both characters, since neither search result is tested.
  const char* start = std::strchr(kCoreVersionMarker, '=') + 1;
  size_t length = static_cast<size_t>(std::strchr(start, '*') - start);
  WriteItemField(out, kTextAt, kTextWidth, start, length);
}

// Writes the text only if its length lies within low and high, and otherwise leaves the caller's
// field as it was. Counting stops at high + 1, which is enough to tell that a text is too long. A
// low of 1 holds back an empty user code, while 0 lets an empty track ID be written.
void CopySettingText(PrinterContext* context, WORD setting, BYTE* out, size_t low, size_t high) {
  const auto* now = reinterpret_cast<const CHAR*>(GetItemValue(context, setting));
  size_t length = now ? strnlen(now, high + 1) : 0;
  if (length >= low && length <= high) WriteItemField(out, kTextAt, kTextWidth, now, length);
}

}  // namespace

// Reads the sub-command from the structure and hands it to its handler. A sub-command that Reached
// turns down, the versions one included, reports success without touching a setting.
int SetDriverInfoItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD subCommand = ItemU32(data, kSubCommandAt);
  if (!Reached(subCommand)) return 1;
  switch (subCommand) {
    case kUserCode:
      return SetUserCode(context, data);
    case kCopyStamp:
      return CopyStampIntoApiStamp(context, data);
    case kSheafer: {
      DWORD value = ItemU32(data, kValueAt);
      if (!IsValueAccepted(context, kSetting_rdmSheafer, value)) return -1;
      SetItemValue(context, kSetting_rdmSheafer, value);
      return 1;
    }
    case kTrackId: {
      CHAR text[kItemTextRoom];
      size_t length = ReadItemField(data, kTextAt, kTextWidth, text);
      // A long track ID is shortened, not refused: of 25 characters the first 20 are stored.
      text[length < kTrackIdChars ? length : kTrackIdChars] = '\0';
      SetItemValue(context, kSetting_rdmTrackID, reinterpret_cast<INT_PTR>(text));
      return 1;
    }
    default:
      // The punch names and the single-setting reads 249 to 253 end here.
      return Refuse(context, KOLTDRV_ERROR_READ_ONLY);
  }
}

int VerifyDriverInfoItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // Only this one value is compared with what was asked for; the other sub-commands pass without a
  // check.
  if (ItemU32(data, kSubCommandAt) != kSheafer || currentApiLevel() < kSubCommandLevel) return 1;
  return static_cast<DWORD>(GetItemValue(context, kSetting_rdmSheafer)) == ItemU32(data, kValueAt) ? 1 : -1;
}

// A null buffer asks for the size. Otherwise the caller must have put the sub-command into the
// buffer beforehand, since it is read from there.
int GetDriverInfoItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kDriverInfoItemBytes;
  DWORD subCommand = ItemU32(out, kSubCommandAt);
  if (subCommand == kVersions) {
    GetVersions(context, out);
    return kDriverInfoItemBytes;
  }
  // The full size is returned with the buffer unchanged, so an older level sees a successful call
  // that filled in nothing.
  if (!Reached(subCommand)) return kDriverInfoItemBytes;
  switch (subCommand) {
    case kUserCode:
      // The value field tells whether the user code control is available; the text is filled in
      // independently of that answer.
      PutItemU32(out, kValueAt,
                 isControlAvailable(context, kUserCodePage, kUserCodeControl, kNotHiddenTest) ? 1 : 0);
      // Runs before the setting is copied, so that anything it loads into the setting is what the
      // caller receives.
      ReadJobCredentialsIfEnabled(context, kMaskUserCode);
      CopySettingText(context, kSetting_rdmUserCode, out, 1, kUserCodeDigits);
      return kDriverInfoItemBytes;
    case kCopyStamp:
      return Refuse(context, KOLTDRV_ERROR_WRITE_ONLY);
    case kPunchNames:
      return GetPunchNames(context, out);
    case kSheafer:
      PutItemU32(out, kValueAt, static_cast<DWORD>(GetItemValue(context, kSetting_rdmSheafer)));
      return kDriverInfoItemBytes;
    case kTrackId:
      CopySettingText(context, kSetting_rdmTrackID, out, 0, kTrackIdChars);
      return kDriverInfoItemBytes;
    default: {
      WORD setting = ReadSetting(subCommand);
      // A setting that cannot be selected reads as 0, which the caller cannot tell apart from a
      // stored 0.
      bool selectable = IsSettingSelectable(context, setting, 0, 3) != 0;
      PutItemU32(out, kValueAt, selectable ? static_cast<DWORD>(GetItemValue(context, setting)) : 0);
      return kDriverInfoItemBytes;
    }
  }
}
