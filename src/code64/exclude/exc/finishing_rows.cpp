/*
 * Keeps the recorded punch and duplex types in step with their kinds, and handles the feed
 * direction line that goes with stapling and punching. A type number is its kind's base plus a
 * position from 0 to 2, so the mapping functions move a type to another kind by keeping the
 * position, and the reverse functions subtract it to find the kind. ApplyFinishingValue records a
 * chosen value and answers with the code by which ComputeCommandChanges picks its steps. That
 * function then uses the remap and feed direction functions here on the same records.
 */
#include "exc/finishing_rows.h"

#include <cstring>
#include <initializer_list>

#include "settings/rules/conditions.h"
#include "settings/values/command_values.h"
#include "tables/setting_ids.h"

namespace {
struct KindBase {
  int32_t kind;
  int32_t base;
};
// Kinds 1 and 2 share base 1, so a search by base finds kind 1 and PunchKindOfType has to tell
// them apart. Kind 7 covers 67 to 69.
constexpr KindBase kPunchKinds[] = {{1, 1}, {2, 1}, {3, 17}, {4, 33}, {5, 49}, {6, 66}, {7, 67}};
// The three kinds cover types 1 to 3, 17 to 19 and 20 to 22.
constexpr KindBase kDuplexKinds[] = {{0, 1}, {1, 17}, {2, 20}};
constexpr int32_t kPunchKindFixed = 6;  // its one type stands alone

bool IsOneOf(int32_t value, std::initializer_list<int32_t> set) {
  for (int32_t v : set)
    if (v == value) return true;
  return false;
}

// The position of a type within its kind; a type not listed counts as 0. Here 66 counts as
// position 2, so moving it to kind 4 gives 33 + 2 = 35.
int32_t PunchOffset(int32_t type) {
  if (IsOneOf(type, {2, 18, 34, 50, 68})) return 1;
  if (IsOneOf(type, {3, 19, 35, 51, 66, 69})) return 2;
  return 0;
}

// 66 is kind 6's own base, not an offset type, when a kind is looked for.
int32_t PunchKindOffset(int32_t type) {
  if (IsOneOf(type, {2, 18, 34, 50, 68})) return 1;
  if (IsOneOf(type, {3, 19, 35, 51, 69})) return 2;
  return 0;
}

int32_t DuplexOffset(int32_t type) {
  if (IsOneOf(type, {2, 18, 21})) return 1;
  if (IsOneOf(type, {3, 19, 22})) return 2;
  return 0;
}

template <size_t N>
const KindBase* FindKind(const KindBase (&table)[N], int32_t kind) {
  for (const KindBase& row : table)
    if (row.kind == kind) return &row;
  return nullptr;
}

// Returns the first match, so the order of the table matters where two kinds share a base.
template <size_t N>
const KindBase* FindBase(const KindBase (&table)[N], int64_t base) {
  for (const KindBase& row : table)
    if (row.base == base) return &row;
  return nullptr;
}

// The value row itself, or the first available one when its own availability fails.
int32_t AvailableValue(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value) {
  if (EvaluateConditionChain(context, value->available)) return static_cast<int32_t>(value->value);
  const PjlValueList* list = PjlValuesOf(row);
  for (DWORD i = 0; list && i < list->count; ++i) {
    if (EvaluateConditionChain(context, list->rows[i].available))
      return static_cast<int32_t>(list->rows[i].value);
  }
  // When no value of the row is available, the asked one is used after all.
  return static_cast<int32_t>(value->value);
}

// Records a type row's value, with the joined type setting moved under the recorded kind.
void RecordTypeValue(ExclusiveHandle* handle, DWORD rowSetting, int32_t value, DWORD typeSetting,
                     DWORD kindRecord, int32_t (*map)(int32_t, int32_t), int live) {
  bool kindKnown = IsRecorded(handle, kindRecord);
  int32_t kind = RecordedValue(handle, kindRecord);
  // If the row sets the type itself, the value is moved under the kind before it is recorded.
  // Otherwise the row keeps its value as chosen and the joined type, if recorded, is moved after
  // it. Without a recorded kind nothing is moved.
  if (rowSetting == typeSetting) {
    SetRecordedSetting(handle, rowSetting, kindKnown ? map(kind, value) : value, live);
    return;
  }
  SetRecordedSetting(handle, rowSetting, value, live);
  if (kindKnown && IsRecorded(handle, typeSetting))
    SetRecordedSetting(handle, typeSetting, map(kind, RecordedValue(handle, typeSetting)), live);
}
}  // namespace

// Type 18 has position 1, so under kind 4 it becomes 33 + 1 = 34. Type 0 stays 0 under every kind,
// and an unknown kind leaves the type alone.
int32_t MapPunchType(int32_t kind, int32_t type) {
  if (type == 0 || kind <= 0) return type;
  if (kind == kPunchKindFixed) return FindKind(kPunchKinds, kind)->base;
  const KindBase* row = FindKind(kPunchKinds, kind);
  return row ? row->base + PunchOffset(type) : type;
}

// Type 35 has position 2, which gives base 33 and kind 4. Type 66 must count as position 0 here,
// as 64 is no base. When no base fits, as for type 0, the recorded kind stays.
int32_t PunchKindOfType(int32_t type, int32_t recordedKind) {
  const KindBase* row = FindBase(kPunchKinds, int64_t{type} - PunchKindOffset(type));
  if (!row) return recordedKind;
  // Types 1 to 3 belong to kinds 1 and 2 alike; a recorded kind of 2 or 3 decides for 2, any other
  // for 1.
  if (row->kind == 1 && (recordedKind == 2 || recordedKind == 3)) return 2;
  return row->kind;
}

// Kind 0 is a real kind here, so only negative kinds are turned away, unlike in MapPunchType. Type
// 21 under kind 1 becomes 17 + 1 = 18.
int32_t MapDuplexType(int32_t kind, int32_t type) {
  if (type == 0 || kind < 0) return type;
  const KindBase* row = FindKind(kDuplexKinds, kind);
  return row ? row->base + DuplexOffset(type) : type;
}

// Type 19 has position 2, which gives base 17 and kind 1; a type that fits no base keeps the
// recorded kind.
int32_t DuplexKindOfType(int32_t type, int32_t recordedKind) {
  const KindBase* row = FindBase(kDuplexKinds, int64_t{type} - DuplexOffset(type));
  return row ? row->kind : recordedKind;
}

bool IsFinishingRow(const PjlCommandRow* row, uint64_t which) {
  return row && (row->flags & kPjlFinishingMask) == which;
}

int ApplyFinishingValue(ExclusiveHandle* handle, const PjlCommandRow* row, const PjlValueRow* value,
                        int live) {
  auto rowSetting = static_cast<DWORD>(row->settingId);
  auto chosen = static_cast<int32_t>(value->value);
  // Only the kind is recorded here. The type follows in RemapPunchTypeToKind, which
  // ComputeCommandChanges runs for this return code.
  if (IsFinishingRow(row, kPjlPunchKindRow)) {
    SetRecordedSetting(handle, rowSetting, chosen, live);
    return kApplyPunchKind;
  }
  if (IsFinishingRow(row, kPjlPunchTypeRow)) {
    // The value recorded may differ from the one asked for, because an unavailable type gives way
    // to the row's first available one.
    chosen = AvailableValue(handle->context, row, value);
    RecordTypeValue(handle, rowSetting, chosen, kSetting_rdmPunchType, kExcPunchKindRecord, MapPunchType,
                    live);
    return kApplyPunchType;
  }
  if (IsFinishingRow(row, kPjlDuplexKindRow)) {
    SetRecordedSetting(handle, rowSetting, chosen, live);
    // Unlike the punch kind, the duplex kind moves its recorded type at once, so the plain code is
    // enough.
    if (IsRecorded(handle, kSetting_rdmDuplexType))
      SetRecordedSetting(handle, kSetting_rdmDuplexType,
                         MapDuplexType(chosen, RecordedValue(handle, kSetting_rdmDuplexType)), live);
    return kApplyPlain;
  }
  if (IsFinishingRow(row, kPjlDuplexTypeRow)) {
    RecordTypeValue(handle, rowSetting, chosen, kSetting_rdmDuplexType, kExcDuplexKindRecord, MapDuplexType,
                    live);
    return kApplyPlain;
  }
  SetRecordedSetting(handle, rowSetting, chosen, live);
  return kApplyPlain;
}

// Here the kind follows the type, the reverse of RemapPunchTypeToKind. Only the record is written,
// since ids 743 and 744 lie beyond the real settings.
void RefreshPunchKind(ExclusiveHandle* handle) {
  if (!IsRecorded(handle, kExcPunchKindRecord) || !IsRecorded(handle, kSetting_rdmPunchType)) return;
  int32_t kind = RecordedValue(handle, kExcPunchKindRecord);
  RecordSetting(handle, kExcPunchKindRecord,
                PunchKindOfType(RecordedValue(handle, kSetting_rdmPunchType), kind));
}

void RefreshDuplexKind(ExclusiveHandle* handle) {
  if (!IsRecorded(handle, kExcDuplexKindRecord) || !IsRecorded(handle, kSetting_rdmDuplexType)) return;
  int32_t kind = RecordedValue(handle, kExcDuplexKindRecord);
  RecordSetting(handle, kExcDuplexKindRecord,
                DuplexKindOfType(RecordedValue(handle, kSetting_rdmDuplexType), kind));
}

void RemapPunchTypeToKind(ExclusiveHandle* handle) {
  if (!IsRecorded(handle, kExcPunchKindRecord) || !IsRecorded(handle, kSetting_rdmPunchType)) return;
  int32_t kind = RecordedValue(handle, kExcPunchKindRecord);
  int32_t type = RecordedValue(handle, kSetting_rdmPunchType);
  // A type already under the kind stays, and so does the punch selection. With kind 3 and type 34
  // the type's kind is 4, so the type becomes 17 + 1 = 18 and the selection is set to 0.
  if (PunchKindOfType(type, kind) == kind) return;
  SetRecordedSetting(handle, kSetting_rdmPunchType, MapPunchType(kind, type), 0);
  SetRecordedSetting(handle, kSetting_rdmFuncSelectPunch, 0, 0);
}

const char* FeedDirectionWord(PrinterContext* context) {
  // Short edge is asked first and wins if both conditions hold.
  if (RequiresShortEdgeFeed(context)) return "SEF";
  if (RequiresLongEdgeFeed(context)) return "LEF";
  return "ALL";
}

int AppendFeedDirectionLine(TextBuffer* buffer, const ExclusiveHandle* handle, const char* base) {
  if (!IsRecorded(handle, kSetting_rdmFuncSelectStaple) && !IsRecorded(handle, kSetting_rdmFuncSelectPunch))
    return 0;
  char value[kPjlTokenBytes];
  // The base must already have the line, because the comparison passes over commands the base
  // lacks.
  if (!FindNamedLine(base, kFeedDirectionCommand, value)) return 0;
  return AppendSetLine(buffer, kFeedDirectionCommand, FeedDirectionWord(handle->context));
}

// Must run after DiffCommandText has filled changes. If the update asks SEF while the base says
// LEF, the list gets the base's LEF, telling the caller that the request did not take. The result
// 1 makes ComputeCommandChanges keep the base; 0 means the update does not name the command.
int ApplyFeedDirectionUpdate(TextBuffer* changes, const char* base, const char* update) {
  char asked[kPjlTokenBytes];
  if (!FindNamedLine(update, kFeedDirectionCommand, asked)) return 0;
  char current[kPjlTokenBytes];
  char listed[kPjlTokenBytes];
  // The comparison of the texts may have reported the line already; it is listed once.
  if (FindNamedLine(base, kFeedDirectionCommand, current) && std::strcmp(asked, current) != 0 &&
      !FindNamedLine(changes->data, kFeedDirectionCommand, listed) &&
      AppendSetLine(changes, kFeedDirectionCommand, current) != 0)
    return -1;
  return 1;
}
