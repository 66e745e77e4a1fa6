/*
 * Puts the interface's questions to the shared rule, capability and printer functions and reduces
 * most answers to 0 or 1. Alert handling goes in two steps: the caller finds the first rule that
 * holds, shows it, then passes the user's answer back to run the matching actions and move the
 * focus. The Windows and printer-data questions keep no state and ask the system on each call.
 */
#include "ui64/session/interface_variants.h"

#include <cstddef>
#include <cstring>

#include "description/desc_image.h"
#include "foundation/printer_facts.h"
#include "settings/capabilities/capabilities.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/values/command_values.h"
#include "settings/values/option_change.h"
#include "ui64/session/interface_accessors.h"
#include "winsub/spooler.h"
#include "winsub/sysinfo.h"
#include "winsub/user.h"

namespace {
constexpr BYTE kMachineTypeColor = 0x1;
constexpr BYTE kColorLockBit = 0x1;
constexpr SHORT kDmColorMonochrome = 1;
constexpr DWORD kWindows2000Major = 5;
constexpr DWORD kWindows2000Minor = 0;
constexpr WORD kServicePack4 = 4;
constexpr DWORD kBitNumberMask = 31;
constexpr DWORD kLowByte = 0xFF;

// The service pack of Windows 5.0; -1 on any other version or when it cannot be read.
int Windows2000ServicePack() {
  // The size member must be set before the call, as GetVersionExW uses it to tell the extended
  // structure from the basic one.
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version))) return -1;
  if (version.dwMajorVersion != kWindows2000Major || version.dwMinorVersion != kWindows2000Minor) return -1;
  return version.wServicePackMajor;
}
}  // namespace

int IsColorDevice(BYTE lockBits, const BYTE* image) {
  if (!image || !(GetDmMachineTypeBits(image) & kMachineTypeColor)) return 0;
  SHORT color = 0;
  std::memcpy(&color, image + offsetof(DEVMODEW, dmColor), sizeof color);
  // The lock matters only together with a monochrome image: lock bit 1 and dmColor 1 give 0, while
  // lock bit 1 and dmColor 2 give 1.
  if ((lockBits & kColorLockBit) && color == kDmColorMonochrome) return 0;
  return 1;
}

LONG EnumResolutions(PrinterContext* context, LONG* out) {
  return GetResolutions(context, out, kResolutionPairs);
}

int HasAllowedValues(PrinterContext* context, WORD settingId) {
  int count = 0;
  // No output array is passed, since just the count is wanted.
  CollectValidCommandValues(context, settingId, 0, nullptr, &count, 1);
  return count > 0 ? 1 : 0;
}

const AlertRule* FirstTrueAlertInListUi(const AlertRule* list, PrinterContext* context) {
  return FirstHoldingAlert(list, context);
}

WORD RunAlertActionByKey(const AlertRule* rule, int answer, PrinterContext* context) {
  WORD pageId = 0;
  WORD controlId = 0;
  WORD stopPage = RunAlertAnswer(context, rule, answer, &pageId, &controlId);
  // The answer's rows have already run here, so the focus moves after the settings changed; a page
  // id of 0 means there is no control to go to.
  const PageRecord* page = pageId ? FindPageRecord(context, pageId) : nullptr;
  if (page && page->window) {
    if (HWND control = GetDlgItem(page->window, controlId)) SetFocus(control);
  }
  return stopPage;
}

WORD RunAlertAction(const void*, const AlertRule* rule, int answer, PrinterContext* context) {
  return RunAlertActionByKey(rule, answer, context);
}

LONG EvaluateNodeHideJudge(const DescItem* node, DWORD optionCode, PrinterContext* context) {
  if (!node) return 0;
  const ConstraintRow* row = ImgRead(node).row;
  return row ? EvaluateHideJudge(row, optionCode, context) : 0;
}

int IsLocalQueueByHandle(HANDLE printer) { return IsConnectionQueueByHandle(printer) ? 0 : 1; }

int IsLocalQueueInfo(const PRINTER_INFO_2W* info) { return IsConnectionQueueInfo(info) ? 0 : 1; }

int IsWindows2000BeforeSp4() {
  int servicePack = Windows2000ServicePack();
  // The lower bound keeps the -1 of another or unreadable version from passing as a service pack
  // below 4.
  return servicePack >= 0 && servicePack < kServicePack4 ? 1 : 0;
}

int IsWindows2000Sp4() { return Windows2000ServicePack() == kServicePack4 ? 1 : 0; }

int IsAdminChangeSet(HANDLE printer, DWORD* out) {
  DWORD value = 0;
  DWORD needed = 0;
  DWORD type = 0;
  // A writable array, because GetPrinterDataW takes the value name through a non-const pointer.
  WCHAR name[] = u"AdminChange";
  DWORD rc = GetPrinterDataW(printer, name, &type, reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
  // Data of another length counts as unread, so a shorter value never passes as a DWORD; the data
  // type is not looked at.
  bool read = rc == ERROR_SUCCESS && needed == sizeof value;
  if (out) *out = read ? value : 0;
  return read && value ? 1 : 0;
}

int TestByteBit(DWORD value, DWORD bit) {
  // The bit number is masked first, as a shift by 32 or more is undefined. Value 0x104 with bit 2
  // gives 1, with bit 8 gives 0 since the high byte is cut off, and with bit 34 gives 1, as 34 &
  // 31 is 2.
  return static_cast<int>(((value & kLowByte) >> (bit & kBitNumberMask)) & 1);
}
