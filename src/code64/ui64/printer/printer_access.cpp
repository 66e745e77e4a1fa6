/*
 * Answers whether the caller may write to the printer, which authentication fields hold text, and
 * whether a lock applies. The sources differ: a trial write to printer data, the context's option
 * items, a short plug-in session, and rule cells in the description image. The answers are plain 0
 * or 1, except for the authentication fields, which come back as bits.
 */
#include "ui64/printer/printer_access.h"

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "plugins/job_credential_binding.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/rules/rule_eval.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "ui64/printer/job_credentials.h"

namespace {
// The authentication fields in bit order, with the characters each is read into and the switch
// that must be on for it to count (0: none).
struct AuthenticationField {
  WORD settingId;
  int chars;
  WORD onlyWithSetting;
};
// A row's index is its bit number, so the order must match kAuthUserName, kAuthPassword and
// kAuthNetworkKey; swapping rows would change what callers are told.
constexpr AuthenticationField kAuthenticationFields[] = {
    {kSetting_wdmAuthenticationUserName, 129, 0},
    {kSetting_wdmAuthenticationPassword, 193, 0},
    {kSetting_wdmAuthenticationNetworkKey, 33, kSetting_rdmPrnFuncAuthenticationSecureMode},
};
constexpr DWORD kAuthenticationFieldCount = sizeof kAuthenticationFields / sizeof kAuthenticationFields[0];

// A field whose buffer cannot be had counts as empty.
bool FieldHoldsText(PrinterContext* context, const AuthenticationField& field) {
  auto* text =
      static_cast<WCHAR*>(AllocMem(static_cast<DWORD>(field.chars) * static_cast<DWORD>(sizeof(WCHAR))));
  if (!text) return false;
  text[0] = 0;
  bool holds = GetItemTextById(context, field.settingId, text, field.chars) && text[0];
  FreeMem(text);
  return holds;
}

// The lock judge's cells of the node's row (code 0) or of the option rule of that code; 0 for
// none.
uint64_t LockJudgeOf(const DescItem* node, int optionCode) {
  const ConstraintRow* row = node ? ImgRead(node).row : nullptr;
  if (!row) return 0;
  if (optionCode == 0) return ImgRead(row).lockJudge;
  const OptionRule* rule = FindOptionRule(row, static_cast<DWORD>(optionCode));
  return rule ? ImgRead(rule).lockJudge : 0;
}
}  // namespace

// The probe really stores the value, which stays in printer data on success. It is sent from a
// DWORD parameter, so size must not exceed 4.
int ProbePrinterWriteAccess(HANDLE printer, DWORD value, DWORD size) {
  // A writable array, since SetPrinterDataW takes a non-const name.
  WCHAR name[] = u"Permission";
  DWORD result = SetPrinterDataW(printer, name, REG_DWORD, reinterpret_cast<LPBYTE>(&value), size);
  return result == ERROR_SUCCESS ? 1 : 0;
}

int SaveLockedValues(HANDLE printer, PrinterContext* context) { return StoreLockedValues(printer, context); }

DWORD AuthenticationFieldsPresent(PrinterContext* context, DWORD mask) {
  if (GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) == 0) return 0;
  DWORD present = 0;
  // With mask 0x5, a user name set and secure mode 0, bit 0 is reported, bit 1 is not asked for
  // and bit 2 is skipped, giving 0x1.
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
  // The open's result is not looked at; the binding test below decides. If no session came up,
  // flags stays 0 and the answer is not locked. The function ends with a close, so do not call it
  // while relying on a session of your own.
  OpenJobCredentialSession(context);
  DWORD flags = 0;
  JobCredentialBinding* binding = context && context->workArea ? &context->workArea->jobCredential : nullptr;
  if (binding && binding->store && binding->interfaceTable && binding->version > kLastVersionWithoutModes)
    flags = GetJobCredentialLockFlags(binding->interfaceTable, binding->store);
  CloseJobCredentialSession(context);
  return (flags & kJobCredentialLockAuthentication) ? 1 : 0;
}

int EvaluateNodeLockJudge(const DescItem* node, int optionCode, PrinterContext* context) {
  uint64_t judge = LockJudgeOf(node, optionCode);
  return judge && EvaluateRuleCells(ImgLink<RuleCell>(judge), context) != 0 ? 1 : 0;
}

// Separates a missing judge from one that evaluates to 0, which EvaluateNodeLockJudge reports
// alike.
int HasNodeLockJudge(const DescItem* node, int optionCode) {
  return LockJudgeOf(node, optionCode) != 0 ? 1 : 0;
}
