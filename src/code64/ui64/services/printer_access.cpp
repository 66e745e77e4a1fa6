#include "ui64/services/printer_access.h"

#include "description/desc_image.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/rules/rule_eval.h"
#include "tables/setting_ids.h"

namespace {
// The authentication fields in bit order.
constexpr WORD kAuthenticationFields[] = {
    kSetting_wdmAuthenticationUserName,
    kSetting_wdmAuthenticationPassword,
    kSetting_wdmAuthenticationNetworkKey,
};
constexpr DWORD kTextChars = 128;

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

int ProbePrinterWriteAccess(HANDLE printer, DWORD value, DWORD size) {
  WCHAR name[] = u"Permission";
  DWORD result = SetPrinterDataW(printer, name, REG_DWORD, reinterpret_cast<LPBYTE>(&value), size);
  return result == ERROR_SUCCESS ? 1 : 0;
}

int SaveLockedValues(HANDLE printer, PrinterContext* context) { return StoreLockedValues(printer, context); }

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

int EvaluateNodeLockJudge(const DescItem* node, int optionCode, PrinterContext* context) {
  uint64_t judge = LockJudgeOf(node, optionCode);
  return judge && EvaluateRuleCells(ImgLink<RuleCell>(judge), context) != 0 ? 1 : 0;
}

int HasNodeLockJudge(const DescItem* node, int optionCode) { return LockJudgeOf(node, optionCode) != 0 ? 1 : 0; }
