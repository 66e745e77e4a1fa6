#include "job/confidential_job.h"

#include "kolt/job_stops.h"
#include "settings/item_store.h"
#include "settings/values/credential_text.h"
#include "tables/setting_ids.h"

namespace {
// Print methods (stored values) and what the printer keeps the job under: the locked print
// (1) a user ID and a password; proof (2), held (8), stored (9) and print-and-store (10) a user
// ID.
struct ConfidentialMethod {
  INT_PTR method;
  bool password;
};
constexpr ConfidentialMethod kConfidentialMethods[] = {
    {1, true}, {2, false}, {8, false}, {9, false}, {10, false}};
constexpr INT_PTR kOverlayMethod = 7;
// Credentials the job hands on without a line of its own: a stored print's (3), a stored (9)
// and a print-and-store (10) job's password, and the user code the job-credential plug-in is
// given. They are judged here, as a printed one is
// judged when its line is written.
constexpr INT_PTR kAnyMethod = -1;
struct UnprintedCredential {
  WORD setting;
  INT_PTR method;
};
constexpr UnprintedCredential kUnprintedCredentials[] = {{kSetting_rdmStoredPassword, 3},
                                                         {kSetting_rdmSavePrintPassword, 9},
                                                         {kSetting_rdmPrintAndSavePassword, 10},
                                                         {kSetting_rdmUserCode, kAnyMethod}};
constexpr DWORD kFieldChars = 260;

bool IsEmpty(PrinterContext* context, WORD settingId) {
  WCHAR text[kFieldChars] = {};
  return !GetItemTextById(context, settingId, text, kFieldChars) || !text[0];
}
}  // namespace

DWORD MissingConfidentialField(PrinterContext* context) {
  if (!context) return 0;
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
  // An overlay print names the file it is stored as; the settings API refuses one without it,
  // and the sheet keeps no overlay whose file dialog was cancelled.
  if (method == kOverlayMethod) return IsEmpty(context, kSetting_wdmOvlPath) ? kJobStopNoOverlayFile : 0;
  for (const ConfidentialMethod& row : kConfidentialMethods) {
    if (row.method != method) continue;
    if (IsEmpty(context, kSetting_rdmUserID)) return kJobStopNoUserId;
    // The job password comes in its ANSI field, or in the wide one the job-credential plug-in
    // fills; either is the password given.
    if (row.password && IsEmpty(context, kSetting_rdmJOBPassword) &&
        IsEmpty(context, kSetting_wdmJOBPassword))
      return kJobStopNoJobPassword;
    return 0;
  }
  return 0;
}

bool RefusesUnprintedCredential(PrinterContext* context) {
  if (!context) return false;
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
  for (const UnprintedCredential& row : kUnprintedCredentials) {
    if (row.method != kAnyMethod && row.method != method) continue;
    OptionItem* item = FindItemById(context, row.setting);
    const BYTE* field = item ? ItemValueAddress(context, item) : nullptr;
    if (!field) continue;
    CredentialFault fault = CheckCredentialField(context, row.setting, reinterpret_cast<const char*>(field),
                                                 DescriptorSize(item->descriptor));
    if (fault == kCredentialValid) continue;
    TraceCredentialRefusal("job", context, row.setting, fault);
    return true;
  }
  return false;
}
