#include "ui64/services/printer_access.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "modules/module_bus.h"
#include "plugins/job_credential_binding.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "ui64/services/job_credentials.h"

namespace {
// The authentication fields in bit order, with the characters each is read into and the switch
// that must be on for it to count (0: none).
struct AuthenticationField {
  WORD settingId;
  int chars;
  WORD onlyWithSetting;
};
constexpr AuthenticationField kAuthenticationFields[] = {
    {kSetting_wdmAuthenticationUserName, 129, 0},
    {kSetting_wdmAuthenticationPassword, 193, 0},
    {kSetting_wdmAuthenticationNetworkKey, 33, kSetting_rdmPrnFuncAuthenticationSecureMode},
};
constexpr DWORD kAuthenticationFieldCount = sizeof kAuthenticationFields / sizeof kAuthenticationFields[0];
constexpr WORD kAuthenticationBuildFeature = 0;
// The lock flags exist only above this interface version.
constexpr WORD kLastVersionWithoutModes = 516;

// A field whose buffer cannot be had counts as empty.
bool FieldHoldsText(PrinterContext* context, const AuthenticationField& field) {
  auto* text = static_cast<WCHAR*>(AllocMem(static_cast<size_t>(field.chars) * sizeof(WCHAR)));
  if (!text) return false;
  text[0] = 0;
  bool holds = GetItemTextById(context, field.settingId, text, field.chars) && text[0];
  FreeMem(text);
  return holds;
}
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
  if (GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) == 0) return 0;
  DWORD present = 0;
  for (DWORD bit = 0; bit < kAuthenticationFieldCount; ++bit) {
    const AuthenticationField& field = kAuthenticationFields[bit];
    if (!(mask & (1u << bit))) continue;
    if (field.onlyWithSetting && GetItemValue(context, field.onlyWithSetting) == 0) continue;
    if (FieldHoldsText(context, field)) present |= 1u << bit;
  }
  return present;
}

int IsAuthWriteLocked(PrinterContext* context) {
  if (!IsJobCredentialEnabled() || !IsBuildFeatureOn(context, kAuthenticationBuildFeature, 0)) return 0;
  OpenJobCredentialSession(context);
  DWORD flags = 0;
  JobCredentialBinding* binding = context && context->workArea ? &context->workArea->jobCredential : nullptr;
  if (binding && binding->store && binding->interfaceTable && binding->version > kLastVersionWithoutModes)
    flags = GetJobCredentialLockFlags(binding->interfaceTable, binding->store);
  CloseJobCredentialSession(context);
  return (flags & kJobCredentialLockAuthentication) ? 1 : 0;
}

int EvaluateNodeLockJudge(const DescItem*, int, PrinterContext*) {
  // Stub until S7-1: no node carries a lock judge.
  return 0;
}
