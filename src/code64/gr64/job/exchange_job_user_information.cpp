/*
 * Moves values from the job-credential DLL into the settings of a PrinterContext.
 * RunCredentialExchange loads the DLL, obtains its store table and its transform table, and hands
 * both to RunWithStore, which walks kExchangeValues in order and passes the values picked by the
 * mask to ExchangeOne. The Exchange record carries the handles and two flags through that walk,
 * because under the lock the authentication password depends on what happened to the user name.
 * Passwords are read again and sent through two transform passes before they reach a setting.
 */
#include "job/exchange_job_user_information.h"

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "foundation/alloc.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/text_convert.h"
#include "kolt/job_credential.h"
#include "plugins/clear_job_credential_item.h"
#include "plugins/job_credential_binding.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "winsub/modules.h"
#include "winsub/security.h"
#include "winsub/spooler.h"

namespace {
// The OR of the mask bits in kExchangeValues: 0x1F for the first five rows, 0x80, and 0x3800 for
// the three authentication rows. A new row needs its bit here too, or the full exchange skips it.
constexpr DWORD kAllUserInformation = 0x389F;
constexpr DWORD kWorkBytes = 512;    // the transform's work buffers
constexpr DWORD kResultBytes = 257;  // the buffer a transform result is written from
constexpr DWORD kMaxResult = 256;
constexpr int kMaxAuthenticationChars = 128;
constexpr int kNameChars = 261;

struct ExchangeValue {
  DWORD valueId;
  DWORD maskBit;
  DWORD readBytes;
  WORD settingId;
};
// The order counts: the authentication user name must stand before the password, which under the
// lock is skipped unless the name was written first. readBytes is in UTF-16 bytes with the
// terminator, so 18 means 8 characters and 34 means 16. The largest, 386, also sizes the buffers
// in ExchangeOne.
const ExchangeValue kExchangeValues[] = {
    {kJcUserCode, 0x1, 18, kSetting_rdmUserCode},
    {kJcOwnerName, 0x2, 34, kSetting_rdmOwnerName},
    {kJcJobPassword, 0x4, 18, kSetting_wdmJOBPassword},
    {kJcUserId, 0x8, 18, kSetting_rdmUserID},
    {kJcDocumentName, 0x10, 34, kSetting_rdmDocumentName},
    {kJcStoredPassword, 0x80, 18, kSetting_wdmStoredPassword},
    {kJcAuthenticationUserName, 0x800, 258, kSetting_wdmAuthenticationUserName},
    {kJcAuthenticationPassword, 0x1000, 386, kSetting_wdmAuthenticationPassword},
    {kJcAuthenticationNetworkKey, 0x2000, 66, kSetting_wdmAuthenticationNetworkKey},
};

struct Exchange {
  PrinterContext* context;
  HANDLE printer;
  const JobCredentialInterface* store;
  const CredentialTransformInterface* transforms;
  HANDLE storeHandle;
  bool locked;           // lock flag 0x100: authentication values are checked and guarded
  bool userNameWritten;  // id 9 written in this exchange (under the lock)
};

bool Succeeded(DWORD result) { return result == 0 || result == kJobCredentialBufferTooSmall; }

// The value as UTF-16 into text (capacity bytes, the last character always 0); needed gets
// the DLL's size. False when the DLL does not hold it or fails.
bool ReadValue(const Exchange& x, DWORD valueId, WCHAR* text, DWORD capacity, DWORD* needed) {
  std::memset(text, 0, capacity);
  *needed = 0;
  DWORD result = x.store->getValue(x.storeHandle, valueId, kJobCredentialKindText, nullptr, 0, needed);
  if (result == kJobCredentialNotHeld || !Succeeded(result) || *needed == 0) return false;
  // A value longer than the field is read whole into a larger buffer and cut.
  DWORD size = *needed > capacity ? *needed : capacity;
  // The buffer is at least capacity bytes, so the copy below stays inside it. With capacity 18, a
  // value of 42 bytes is read whole, its first 18 bytes are copied, and zeroing the last character
  // leaves 8.
  auto* buffer = static_cast<BYTE*>(AllocMem(size));
  if (!buffer) return false;
  bool ok = x.store->getValue(x.storeHandle, valueId, kJobCredentialKindText, buffer, size, needed) == 0;
  if (ok) std::memcpy(text, buffer, capacity);
  FreeMem(buffer);
  text[capacity / 2 - 1] = 0;
  return ok;
}

// text as ANSI within maxBytes, terminated in out (maxBytes + 1 bytes).
void ToAnsi(const WCHAR* text, char* out, DWORD maxBytes) {
  std::memset(out, 0, maxBytes + 1);
  if (text[0]) WideToAnsi(out, text, static_cast<int>(maxBytes));
}

// One pass of the transform: open in mode (with key material when given), transform input,
// close. The output, terminated, into out (kWorkBytes); false on any failure, an empty
// output, or one that does not fit the work buffer.
bool TransformOnce(const Exchange& x, DWORD mode, const CredentialTransformKey* key, const char* input,
                   DWORD inputBytes, char* out, DWORD* outBytes) {
  HANDLE handle = nullptr;
  if (x.transforms->open(mode, &handle) != 0) return false;
  bool ok = !key || x.transforms->setKeyMaterial(handle, kTransformKeyKind, key, sizeof *key) == 0;
  DWORD needed = 0;
  // Sizing call. needed can be 511 at most, so needed + 1 fits the 512-byte buffer, and since
  // length may not exceed needed, the closing zero stays inside it as well.
  ok = ok && x.transforms->transform(handle, input, inputBytes, nullptr, 0, &needed) == 0 && needed > 0 &&
       needed < kWorkBytes;
  DWORD length = 0;
  if (ok) {
    std::memset(out, 0, kWorkBytes);
    ok = x.transforms->transform(handle, input, inputBytes, out, needed + 1, &length) == 0 && length > 0 &&
         length <= needed;
  }
  x.transforms->close(handle);
  if (!ok) return false;
  out[length] = 0;
  *outBytes = length;
  return true;
}

// The two passes (mode, then 1) over an ANSI text into result (kResultBytes); empty on any
// failure, and when the result would not fit the setting's buffer.
void TransformTwice(const Exchange& x, DWORD mode, const CredentialTransformKey* key, const char* text,
                    char* result) {
  std::memset(result, 0, kResultBytes);
  DWORD length = static_cast<DWORD>(std::strlen(text));
  if (length == 0) return;
  char first[kWorkBytes], second[kWorkBytes];
  DWORD firstBytes = 0, secondBytes = 0;
  if (!TransformOnce(x, mode, key, text, length, first, &firstBytes)) return;
  // The first output is passed on by its byte count, not as a string, so zero bytes within it are
  // kept.
  if (!TransformOnce(x, kTransformModeFinal, nullptr, first, firstBytes, second, &secondBytes)) return;
  // A second output of 256 bytes is copied and the zeroed last byte ends it; one of 257 leaves
  // result empty instead of cut.
  if (secondBytes > kMaxResult) return;
  std::memcpy(result, second, secondBytes);
}

// The value read afresh for a transform, as ANSI (at most kWorkBytes of UTF-16); false when
// the DLL does not report it present or cannot give it.
bool ReadForTransform(const Exchange& x, DWORD valueId, char* ansi) {
  DWORD flags = 0;
  if (x.store->queryValue(x.storeHandle, valueId, &flags) != 0 || !(flags & kJobCredentialHeld)) return false;
  // Room for 255 characters and the terminator. ExchangeOne's own read cuts a stored password to 8
  // characters, so one of 20 characters reaches the transform whole only through this second read.
  WCHAR text[kWorkBytes / 2];
  DWORD needed = 0;
  if (!ReadValue(x, valueId, text, kWorkBytes, &needed)) return false;
  ToAnsi(text, ansi, kWorkBytes);
  return true;
}

void TransformStoredPassword(const Exchange& x, DWORD valueId, char* result) {
  std::memset(result, 0, kResultBytes);
  char ansi[kWorkBytes + 1];
  if (!ReadForTransform(x, valueId, ansi)) return;
  TransformTwice(x, kTransformModePlain, nullptr, ansi, result);
}

// Bit 0 of the printer data decides. A value that is absent or larger than a DWORD counts as off,
// which selects the plain transform.
bool IsAuthenticationSecureMode(HANDLE printer) {
  WCHAR name[] = u"AuthenticationSecureMode";
  DWORD type = 0, value = 0, needed = 0;
  if (GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed) !=
      ERROR_SUCCESS)
    return false;
  return value & 1;
}

// The printer's secure mode chooses a keyed or a plain first pass. When keyed, both the user name
// and the network key must be readable; otherwise the result stays empty, and the plain pass is
// not tried instead.
void TransformAuthenticationPassword(const Exchange& x, char* result) {
  std::memset(result, 0, kResultBytes);
  bool keyed = IsAuthenticationSecureMode(x.printer);
  WCHAR user[129], networkKey[129];
  DWORD needed = 0;
  if (keyed && (!ReadValue(x, kJcAuthenticationUserName, user, sizeof user, &needed) ||
                !ReadValue(x, kJcAuthenticationNetworkKey, networkKey, sizeof networkKey, &needed)))
    return;
  CredentialTransformKey key = {user, networkKey};
  WCHAR text[kWorkBytes / 2];
  if (!ReadValue(x, kJcAuthenticationPassword, text, kWorkBytes, &needed)) return;
  char ansi[kWorkBytes + 1];
  ToAnsi(text, ansi, kWorkBytes);
  TransformTwice(x, keyed ? kTransformModeKeyed : kTransformModePlain, keyed ? &key : nullptr, ansi, result);
}

bool IsValidCredentialText(const char* text, int kind) {
  for (const char* at = text; *at; ++at)
    if (!IsValidTextChar(static_cast<WCHAR>(static_cast<unsigned char>(*at)), kind)) return false;
  return true;
}

void ExchangeOne(Exchange* x, const ExchangeValue& value) {
  DWORD id = value.valueId;
  if (id == kJcJobPassword || id == kJcStoredPassword) ClearJobCredentialItem(x->context, id);
  if (x->locked && id == kJcAuthenticationUserName) ClearJobCredentialItem(x->context, id);
  // A locked password is taken only after its user name. If the name was not held or was refused,
  // the exchange of the password ends right after the clearing call.
  if (x->locked && id == kJcAuthenticationPassword) {
    ClearJobCredentialItem(x->context, id);
    if (!x->userNameWritten) return;
  }
  WCHAR text[386 / 2];
  DWORD needed = 0;
  if (!ReadValue(*x, id, text, value.readBytes, &needed)) return;
  char ansi[386 / 2 + 1];
  ToAnsi(text, ansi, value.readBytes / 2);
  if (x->locked && (id == kJcAuthenticationUserName || id == kJcAuthenticationPassword)) {
    int kind = id == kJcAuthenticationUserName ? 1 : 2;
    // The length test uses the size the DLL reported, not the cut text, so an overlong value is
    // refused rather than shortened. needed includes the terminator: 258 bytes give 129 - 1 = 128
    // and pass, 260 give 129 and fail.
    if (!IsValidCredentialText(ansi, kind) || static_cast<int>(needed / 2) - 1 > kMaxAuthenticationChars) {
      // The name was written in an earlier round of the loop, so a refused password has to clear
      // it too.
      if (id == kJcAuthenticationPassword) ClearJobCredentialItem(x->context, kJcAuthenticationUserName);
      return;
    }
  }
  char result[kResultBytes];
  const char* written = ansi;
  if (id == kJcJobPassword || id == kJcStoredPassword) {
    TransformStoredPassword(*x, id, result);
    written = result;
  } else if (id == kJcAuthenticationPassword) {
    TransformAuthenticationPassword(*x, result);
    written = result;
  }
  // For the passwords, written points to result and not to the untransformed ansi text. After a
  // failed transform result is empty, and that empty text is what the setting gets.
  SetItemValue(x->context, value.settingId, reinterpret_cast<INT_PTR>(written));
  // The job's own user code is the code in force for this job: the user-code line prints it.
  if (id == kJcUserCode && written[0]) {
    SetItemValue(x->context, kSetting_rdmLogCode, reinterpret_cast<INT_PTR>(written));
    SetItemValue(x->context, kSetting_rdmLogCodeUse, 1);
  }
  if (x->locked && id == kJcAuthenticationUserName) x->userNameWritten = true;
}

// The job's spooler user name unless absent or "UNKNOWN", else the thread's.
bool HasUserName(HANDLE printer, DWORD jobId) {
  DWORD needed = 0;
  GetJobW(printer, jobId, 1, nullptr, 0, &needed);
  if (needed >= sizeof(JOB_INFO_1W)) {
    auto* job = static_cast<JOB_INFO_1W*>(AllocMem(needed));
    bool named = job && GetJobW(printer, jobId, 1, reinterpret_cast<BYTE*>(job), needed, &needed) &&
                 job->pUserName && job->pUserName[0] &&
                 std::u16string_view(job->pUserName) != std::u16string_view(u"UNKNOWN");
    FreeMem(job);
    if (named) return true;
  }
  WCHAR name[257] = {};
  DWORD size = 257;
  return GetUserNameW(name, &size) && name[0];
}

int RunWithStore(Exchange* x, DWORD mask, const PRINTER_INFO_2W* info) {
  WCHAR printerName[kNameChars] = {};
  CsrPrinterNameEx(x->printer, printerName, kNameChars, info);
  if (x->store->open(printerName, &x->storeHandle) != 0) return 0;
  // The lock flags are consulted only when this setting is nonzero. Otherwise locked stays false,
  // and the authentication values are exchanged without the clearing and the checks.
  if (GetItemValue(x->context, kSetting_rdmPrnFuncAuthenticationMode) != 0) {
    x->locked = GetJobCredentialLockFlags(x->store, x->storeHandle) & kJobCredentialLockAuthentication;
    // Paired with the mirrored call after the loop. Whatever ExchangeOne does, control comes back
    // to the loop, so the second call is reached; an early return added in between would skip it.
    if (x->locked) SetJobCredentialMode(x->store, x->storeHandle, kJobCredentialPropertyMode, 0);
  }
  for (const ExchangeValue& value : kExchangeValues)
    if (mask & value.maskBit) ExchangeOne(x, value);
  if (x->locked) SetJobCredentialMode(x->store, x->storeHandle, 0, kJobCredentialPropertyMode);
  x->store->close(x->storeHandle);
  return 1;
}
}  // namespace

int RunCredentialExchange(PrinterContext* context, HANDLE printer, DWORD jobId, DWORD mask) {
  auto* info = static_cast<PRINTER_INFO_2W*>(AllocPrinterInfo(printer, 2));
  if (!info) return 0;
  WCHAR path[MAX_PATH + 1] = {};
  HMODULE module = nullptr;
  if (DriverDirectoryByHandle(printer, path, MAX_PATH) &&
      std::char_traits<char16_t>::length(path) + std::size(kJobCredentialDllName) <= MAX_PATH) {
    std::char_traits<char16_t>::copy(path + std::char_traits<char16_t>::length(path), kJobCredentialDllName,
                                     std::size(kJobCredentialDllName));
    module = LoadLibraryW(path);
  }
  int result = 0;
  auto get = module ? winsub::ProcAs<JobCredentialGetInterface>(
                          GetProcAddress(module, kJobCredentialGetInterfaceExport))
                    : nullptr;
  auto dispose = module ? winsub::ProcAs<JobCredentialDisposeInterface>(
                              GetProcAddress(module, kJobCredentialDisposeInterfaceExport))
                        : nullptr;
  JobCredentialInterface* store = nullptr;
  JobCredentialInterface* transforms = nullptr;
  // The order of these tests matters. get is not called unless dispose was found too, so no table
  // is obtained that could not be given back, and the user name is looked up only once both tables
  // are there.
  if (get && dispose && get(kJobCredentialLockFlagsVersion, &store) == 0 && store &&
      get(kCredentialTransformVersion, &transforms) == 0 && transforms && HasUserName(printer, jobId)) {
    Exchange x = {context, printer, store, reinterpret_cast<const CredentialTransformInterface*>(transforms),
                  nullptr, false,   false};
    result = RunWithStore(&x, mask, info);
  }
  // The tables go back before FreeLibrary because dispose is code in the DLL. This also covers a
  // run that obtained only the first table.
  if (store && dispose) dispose(store);
  if (transforms && dispose) dispose(transforms);
  if (module) FreeLibrary(module);
  FreeMem(info);
  return result;
}

int ExchangeJobUserInformation(PrinterContext* context, HANDLE printer, DWORD jobId) {
  RunCredentialExchange(context, printer, jobId, kAllUserInformation);
  return 1;
}
