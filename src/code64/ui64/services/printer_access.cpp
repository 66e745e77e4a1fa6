#include "ui64/services/printer_access.h"

#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
// The authentication fields in bit order.
constexpr WORD kAuthenticationFields[] = {
    kSetting_wdmAuthenticationUserName,
    kSetting_wdmAuthenticationPassword,
    kSetting_wdmAuthenticationNetworkKey,
};
constexpr DWORD kTextChars = 128;
}  // namespace

int ProbePrinterWriteAccess(HANDLE printer, DWORD value, DWORD size) {
  // Stub until S7-1: the one write of the probe, without its server and connection forms.
  WCHAR name[] = u"Permission";
  DWORD result = SetPrinterDataW(printer, name, REG_DWORD, reinterpret_cast<LPBYTE>(&value), size);
  return result == ERROR_SUCCESS ? 1 : 0;
}

void SaveLockedValues(HANDLE, PrinterContext*) {
  // Stub until S7-1: no administrator-locked values are saved.
}

DWORD AuthenticationFieldsPresent(PrinterContext* context, DWORD mask) {
  // Stub until S7-1: the fields' own texts, without the plug-in's stored values.
  DWORD present = 0;
  WCHAR text[kTextChars];
  for (DWORD bit = 0; bit < sizeof kAuthenticationFields / sizeof kAuthenticationFields[0]; ++bit) {
    if (!(mask & (1u << bit))) continue;
    text[0] = 0;
    if (GetItemTextById(context, kAuthenticationFields[bit], text, kTextChars) && text[0])
      present |= 1u << bit;
  }
  return present;
}

int IsAuthWriteLocked(PrinterContext*) {
  // Stub until S7-1: no plug-in forbids writing authentication values.
  return 0;
}

int EvaluateNodeLockJudge(const DescItem*, int, PrinterContext*) {
  // Stub until S7-1: no node carries a lock judge.
  return 0;
}
