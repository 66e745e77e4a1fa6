// Authentication mode (54, get only), user name and password (59), and the mode with its
// network key (60).
#include "drv/api_frame.h"
#include "drv/caps_dispatch.h"
#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "kolt/koltdrv.h"
#include "persistence/device_store.h"
#include "plugins/job_credential_binding.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/item_texts.h"
#include "status/status_dispatch.h"
#include "status/status_items.h"
#include "tables/setting_ids.h"
#include "winsub/codepage.h"

namespace {}  // namespace

// The two stored flags fold into one value: mode off gives 0 whatever the secure flag holds, mode
// on gives 1, and mode on with secure gives 2. A null out returns the byte count only, but the
// capability is tested before that, so a printer without it answers -1 even to a size request.
int GetAuthenticationModeItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!IsCapabilityAvailable(context, kCapability_Authentication)) return -1;
  if (!out) return kSimpleItemBytes;
  bool mode = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) != 0;
  bool secure = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode) != 0;
  PutItemU32(out, 4, !mode ? 0 : secure ? 2 : 1);
  return kSimpleItemBytes;
}

// ---- Authentication mode and network key ------------------------------------------------------

namespace {

constexpr DWORD kNetworkKeyItemBytes = 44;
constexpr DWORD kNetworkKeyAt = 8;
// The field starts at 8 and takes 33 bytes, so it ends at 41 inside the 44-byte item. The longest
// accepted key, 32 characters, leaves one byte of it over.
constexpr DWORD kNetworkKeyWidth = 33;
constexpr size_t kNetworkKeyMax = 32;
constexpr DWORD kMaskNetworkKey = 8192;

struct ModePair {
  DWORD mode;
  DWORD secure;
};

// Reverses the folding done by the getters: 0 gives {0, 0}, 1 gives {1, 0} and 2 gives {1, 1}.
// Above 2 it returns false and leaves the pair as it was.
bool PairOfMode(DWORD mode, ModePair* pair) {
  if (mode > 2) return false;
  *pair = {mode >= 1 ? 1u : 0u, mode == 2 ? 1u : 0u};
  return true;
}

// Printable ASCII only: no double-byte lead byte or any byte above 126 gets through.
bool IsPrintableAscii(const CHAR* text) {
  for (; *text; ++text) {
    auto c = static_cast<BYTE>(*text);
    if (c < 32 || c > 126) return false;
  }
  return true;
}

// Writes the pair to the settings and to printer data, mode first. A failed write puts the old
// pair back in the settings (and the mode back in printer data when the second write failed).
bool WriteModePair(PrinterContext* context, HANDLE printer, ModePair pair) {
  OptionItem* mode = nullptr;
  OptionItem* secure = nullptr;
  // Reading the old values also fetches the two option items. It has to come before the new values
  // are stored, because the old ones are needed for putting back.
  INT_PTR oldMode = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode, &mode);
  INT_PTR oldSecure = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode, &secure);
  SetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode, pair.mode);
  SetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode, pair.secure);
  bool modeWritten = WriteItemToPrinterData(printer, context, mode) == 1;
  if (modeWritten && WriteItemToPrinterData(printer, context, secure) == 1) return true;
  SetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode, oldMode);
  SetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode, oldSecure);
  if (modeWritten) WriteItemToPrinterData(printer, context, mode);
  return false;
}

}  // namespace

int SetNetworkKeyItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD handle = HandleOfContext(context);
  // The capability query may open the printer again; the writes below use the handle this
  // set opened with full access.
  PrinterSlots slots = SavePrinterSlots(context);
  // Taken before the query, which may replace the handle in the context.
  HANDLE printer = context->printerHandle;
  int32_t modes = getCapsById(handle, kCapability_Authentication, nullptr);
  RestorePrinterSlots(context, slots);
  if (modes == 0 || modes == -1) return -1;
  // Windows 9x has no administrator accounts, so the test is left out there.
  if (!IsWin9x() && !IsCallerAdministrator()) {
    setApiLastError(handle, KOLTDRV_ERROR_NOT_ADMIN);
    return -1;
  }
  DWORD requested = ItemU32(data, 4);
  ModePair pair = {};
  // Mode 2 needs a capability answer of at least 2: with an answer of 1, modes 0 and 1 pass and 2
  // is refused.
  if (!PairOfMode(requested, &pair) || (requested == 2 && modes < 2)) return -1;
  CHAR key[kItemTextRoom];
  size_t length = ReadItemField(data, kNetworkKeyAt, kNetworkKeyWidth, key);
  // The key counts only for mode 2. For 0 and 1 its field is read but neither checked nor stored,
  // so the earlier key stays. An empty key passes both tests.
  if (requested == 2) {
    if (length > kNetworkKeyMax) return -1;
    if (!IsPrintableAscii(key)) {
      setApiLastError(handle, KOLTDRV_ERROR_BAD_TEXT);
      return -1;
    }
  }
  // The checks are all behind this point, so a request they refuse has changed no setting. The key
  // follows only after both flags have reached printer data.
  if (!WriteModePair(context, printer, pair)) return -1;
  if (requested == 2) {
    SetItemValue(context, kSetting_wdmAuthenticationNetworkKey, reinterpret_cast<INT_PTR>(key));
    WriteJobCredentialsIfEnabled(context, kMaskNetworkKey);
  }
  return 1;
}

int VerifyNetworkKeyItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  ModePair pair = {};
  if (!PairOfMode(ItemU32(data, 4), &pair)) return -1;
  bool mode = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) != 0;
  bool secure = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode) != 0;
  // Only the two flags are compared; the key is not part of the test. The match is exact: after a
  // request of 0, a secure flag still set answers -1, though the getter would report 0 for it.
  return mode == (pair.mode != 0) && secure == (pair.secure != 0) ? 1 : -1;
}

int GetNetworkKeyItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kNetworkKeyItemBytes;
  bool mode = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) != 0;
  bool secure = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode) != 0;
  PutItemU32(out, 4, !mode ? 0 : secure ? 2 : 1);
  return kNetworkKeyItemBytes;
}

// ---- Authentication user name and password ----------------------------------------------------

namespace {

constexpr DWORD kAuthenticationItemBytes = 524;
constexpr DWORD kUserNameAt = 8;
// The two texts adjoin: the name runs from 8 to 264 and the password from 265 to 523, which
// completes the 524 bytes.
constexpr DWORD kUserNameWidth = 257;
constexpr DWORD kPasswordAt = 265;
constexpr DWORD kPasswordWidth = 259;
constexpr int kUserNameChars = 1;
constexpr int kPasswordChars = 2;
constexpr DWORD kMaskUserName = 2048;
constexpr DWORD kMaskPassword = 4096;
constexpr int kLevelSecurePasswordNeeded = 12;

// Each character single-byte and allowed in the field's kind of text.
bool TextCharsAllowed(const CHAR* text, int kind) {
  for (; *text; ++text) {
    auto c = static_cast<BYTE>(*text);
    if (IsDBCSLeadByte(c) || !IsValidTextChar(static_cast<WCHAR>(c), kind)) return false;
  }
  return true;
}

// Both 0 and -1 mean that there is no usable answer. This test also keeps a -1 from turning into a
// huge limit in the size_t casts of the set.
bool Answered(int32_t answer) { return answer != 0 && answer != -1; }

// Asks for item 59 through the general status call and keeps the printer slots around it. A failed
// call counts as mode 0, so the empty-password rule of the set does not apply then.
DWORD CurrentMode(PrinterContext* context) {
  PrinterSlots slots = SavePrinterSlots(context);
  BYTE current[kAuthenticationItemBytes] = {};
  int32_t got = GetStatusItem(HandleOfContext(context), 59, current, 1);
  RestorePrinterSlots(context, slots);
  return got == -1 ? 0 : ItemU32(current, 4);
}

}  // namespace

int SetAuthenticationItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD handle = HandleOfContext(context);
  int32_t on = CapabilityKeepingPrinter(context, kCapability_AuthenticationOn);
  int32_t nameLimit = CapabilityKeepingPrinter(context, kCapability_UserNameLimit);
  int32_t passwordLimit = CapabilityKeepingPrinter(context, kCapability_PasswordLimit);
  if (!Answered(on) || !Answered(nameLimit) || !Answered(passwordLimit)) return -1;
  CHAR name[kItemTextRoom];
  CHAR password[kItemTextRoom];
  size_t nameLength = ReadItemField(data, kUserNameAt, kUserNameWidth, name);
  size_t passwordLength = ReadItemField(data, kPasswordAt, kPasswordWidth, password);
  if (nameLength < 1 || nameLength > static_cast<size_t>(nameLimit)) return -1;
  if (!TextCharsAllowed(name, kUserNameChars)) {
    setApiLastError(handle, KOLTDRV_ERROR_BAD_TEXT);
    return -1;
  }
  // The level is tested first, so the status call is made at level 12 alone. At other levels an
  // empty password is accepted in every mode.
  if (currentApiLevel() == kLevelSecurePasswordNeeded && CurrentMode(context) == 2 && passwordLength == 0)
    return -1;
  if (passwordLength > static_cast<size_t>(passwordLimit)) return -1;
  if (!TextCharsAllowed(password, kPasswordChars)) {
    setApiLastError(handle, KOLTDRV_ERROR_BAD_TEXT);
    return -1;
  }
  // Both texts have passed by now, so a bad password cannot leave a new name stored beside the old
  // password.
  SetItemValue(context, kSetting_wdmAuthenticationUserName, reinterpret_cast<INT_PTR>(name));
  SetItemValue(context, kSetting_wdmAuthenticationPassword, reinterpret_cast<INT_PTR>(password));
  WriteJobCredentialsIfEnabled(context, kMaskUserName);
  WriteJobCredentialsIfEnabled(context, kMaskPassword);
  return 1;
}

// The texts are never handed back.
int GetAuthenticationItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kAuthenticationItemBytes;
  bool mode = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) != 0;
  bool secure = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode) != 0;
  PutItemU32(out, 4, !mode ? 0 : secure ? 2 : 1);
  return kAuthenticationItemBytes;
}
