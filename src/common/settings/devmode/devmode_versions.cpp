/*
 * Decides whether the private part of a DEVMODE fits this driver and, for an older minor version,
 * upgrades it with the model's conversion rules. The version stored in the DEVMODE is compared
 * with the model's number, and that answer decides whether UpgradePrivateDevmode starts
 * RunConvertSteps. The steps work on the context's items, not on the DEVMODE bytes passed in.
 */
#include "settings/devmode/devmode_versions.h"

#include "context/template_context.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {
constexpr DWORD kSpecVersionAt = offsetof(DEVMODEW, dmSpecVersion);
// The private version's place in the private part, whatever the public size before it.
constexpr DWORD kPrivateVersionInPart = kPrivateVersionAt - kPublicDevmodeBytes;
static_assert(kPrivateVersionInPart == 137);

// Falls back to the template context, and to 0 when that has no model record either. With 0,
// CompareDevmodeVersion calls each DEVMODE foreign: a higher version counts as newer, and 0
// against 0 has both majors under 3.
DWORD ModelPrivateVersion(PrinterContext* context) {
  if (!context || !context->modelRecord) context = GetTemplateContext();
  if (!context || !context->modelRecord) return 0;
  return static_cast<DWORD>(context->modelRecord[kModelSlotPrivateVersion].value);
}

// The row of the model's conversion rules, or null when the model has none.
const ConstraintRow* ConvertRow(PrinterContext* context, WORD* key) {
  const RpdNameRow* name = FindRpdName("RPD_ConvertDevmode");
  if (!name || name->key == 0) return nullptr;
  *key = name->key;
  return FindConstraintRow(name->key, context);
}
}  // namespace

// Examples: 310 against 320 is older, 400 against 399 is not older, 310 against 400 is foreign.
// Two versions with majors under 3 are foreign even when equal.
int CompareVersions(DWORD first, DWORD second) {
  DWORD firstMajor = first / 100, secondMajor = second / 100;
  if (firstMajor < 3 && secondMajor < 3) return kVersionForeign;
  if (firstMajor == secondMajor) return first % 100 < second % 100 ? kVersionOlder : kVersionNotOlder;
  if (firstMajor > secondMajor) return kVersionNotOlder;
  return kVersionForeign;
}

int CompareDevmodeVersion(const BYTE* devmode) {
  if (!devmode) return kVersionNone;
  DWORD size = winsub::LoadU16(devmode + kDevmodeSizeAt);
  DWORD extra = winsub::LoadU16(devmode + kDevmodeExtraAt);
  // The version takes four bytes at 137, so a private part under 141 bytes cannot hold it.
  if (extra < kPrivateVersionInPart + 4) return kVersionForeign;
  DWORD version = winsub::LoadU32(devmode + size + kPrivateVersionInPart);
  DWORD own = ModelPrivateVersion(nullptr);
  // A newer version of this model lays its private part out in a way we cannot know.
  if (version > own) return kVersionForeign;
  return CompareVersions(version, own);
}

WORD SpecVersionForSize(const BYTE* devmode) {
  if (!devmode) return 0;
  switch (winsub::LoadU16(devmode + kDevmodeSizeAt)) {
    case kDevmodeSize188:
      return kSpecVersion188;
    case kDevmodeSize212:
      return kSpecVersion212;
    case kDevmodeSize220:
      return kSpecVersion220;
    default:
      return winsub::LoadU16(devmode + kSpecVersionAt);
  }
}

int UpgradePrivateDevmode(const BYTE* devmode, PrinterContext* context) {
  if (!context || CompareDevmodeVersion(devmode) != kVersionOlder) return 0;
  DWORD size = winsub::LoadU16(devmode + kDevmodeSizeAt);
  DWORD stored = winsub::LoadU32(devmode + size + kPrivateVersionInPart);
  DWORD target = ModelPrivateVersion(context);
  int answer = RunConvertSteps(stored, target, context);
  // The stamp is written even when the model has no conversion rows, so an answer of 0 can still
  // come with a changed version.
  SetDmNumber(nullptr, context, kDmPrivateVersion, target);
  return answer;
}

int RunConvertSteps(DWORD stored, DWORD target, PrinterContext* context) {
  WORD key = 0;
  if (!ConvertRow(context, &key)) return 0;
  // 64 bits, so that a target of 0xFFFFFFFF still ends the walk.
  for (uint64_t version = uint64_t{stored} + 1; version <= target; ++version) {
    SetItemValue(context, kSetting_wdmConvertVersion, static_cast<INT_PTR>(version));
    ApplyTransactRulesByKey(key, 0, context);
    if (static_cast<DWORD>(GetItemValue(context, kSetting_wdmConvertVersion)) >= target) break;
  }
  return 1;
}
