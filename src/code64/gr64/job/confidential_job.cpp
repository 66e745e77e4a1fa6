#include "job/confidential_job.h"

#include "kolt/job_stops.h"
#include "settings/item_store.h"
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
constexpr DWORD kFieldChars = 260;

bool IsEmpty(PrinterContext* context, WORD settingId) {
  WCHAR text[kFieldChars] = {};
  return !GetItemTextById(context, settingId, text, kFieldChars) || !text[0];
}
}  // namespace

DWORD MissingConfidentialField(PrinterContext* context) {
  if (!context) return 0;
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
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
