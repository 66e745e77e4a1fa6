/*
 * Works out which values a command can take and which value the settings hold now, as lists of
 * NUL-terminated words or as a single text. Where a condition chain cannot decide, the value is
 * tried: it is written into the settings, the derived settings are resynchronised, the outcome is
 * read, and the snapshot taken before is put back. The list of settable values goes further and
 * runs the trial through the handle's records too, accepting a value only if the rebuilt command
 * text shows no change against the stored base. Trials alter the live context and handle while
 * they run, so each begin needs its matching end on every path.
 */
#include "exc/command_queries.h"

#include <cstring>

#include "description/desc_image.h"
#include "exc/finishing_rows.h"
#include "exc/value_text.h"
#include "settings/derived_settings.h"
#include "settings/item_store.h"
#include "settings/values/command_values.h"
#include "tables/setting_ids.h"

namespace {
bool IsOwnSetting(DWORD settingId) { return settingId >= 1 && settingId <= kExcLastRealSetting; }

// Writes a pair into the settings for a trial on the context alone.
void WritePairs(PrinterContext* context, const PjlConditionChain* pairs) {
  // A pair whose id is not a real setting is passed over here, and PairsHold likewise counts it as
  // holding, because there is no item to write or to compare.
  for (const PjlConditionChain* pair = pairs; pair; pair = pair->next)
    if (IsOwnSetting(pair->settingId)) SetItemValue(context, static_cast<WORD>(pair->settingId), pair->value);
}

bool PairsHold(PrinterContext* context, const PjlConditionChain* pairs) {
  for (const PjlConditionChain* pair = pairs; pair; pair = pair->next) {
    if (IsOwnSetting(pair->settingId) &&
        GetItemValue(context, static_cast<WORD>(pair->settingId)) != static_cast<INT_PTR>(pair->value))
      return false;
  }
  return true;
}

void RecordPairs(ExclusiveHandle* handle, const PjlConditionChain* pairs) {
  // Recorded with live 0, so no forcing rule runs between the pairs; the caller resynchronises
  // once after the last one.
  for (const PjlConditionChain* pair = pairs; pair; pair = pair->next)
    SetRecordedSetting(handle, pair->settingId, pair->value, 0);
}

// The records as they stood before a trial, put back after it with the settings image.
struct SavedRecords {
  BYTE flags[kExcRecordCount];
  int32_t values[kExcRecordCount];
};

// Records and settings are two separate stores and a trial changes both, so both are saved. Every
// call needs an EndTrial with the same saved block.
void BeginTrial(ExclusiveHandle* handle, SavedRecords* saved) {
  std::memcpy(saved->flags, handle->recordFlags, sizeof(saved->flags));
  std::memcpy(saved->values, handle->recordValues, sizeof(saved->values));
  PushDevmodeSnapshot(handle->context);
}

void EndTrial(ExclusiveHandle* handle, const SavedRecords* saved) {
  PopDevmodeSnapshot(handle->context, 1);
  std::memcpy(handle->recordFlags, saved->flags, sizeof(saved->flags));
  std::memcpy(handle->recordValues, saved->values, sizeof(saved->values));
}

int AppendWord(TextBuffer* buffer, const char* word) {
  // A null word adds nothing and counts as success, so a value without a keyword is left out of a
  // list instead of ending it.
  if (!word) return 0;
  return (AppendText(buffer, word) == 0 && AppendByte(buffer, '\0') == 0) ? 0 : -1;
}

bool AnswersTo(const PjlCommandRow* row, const PjlValueRow* value, const char* name) {
  // Under a named row every value belongs to the command. A nameless row serves several commands,
  // so only the values carrying the asked name count.
  if (row->name) return true;
  return value->commandName && name && std::strcmp(value->commandName, name) == 0;
}

// Own-list values of a PickOne or Boolean row.
int ListOwnValues(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row, const char* name,
                  int settableOnly) {
  const PjlValueList* list = PjlValuesOf(row);
  bool pickOne = row->valueType == kPjlPickOne;
  bool optionClass = row->name && (row->commandClass & kPjlOptionList);
  for (DWORD i = 0; list && i < list->count; ++i) {
    const PjlValueRow* value = &list->rows[i];
    if (!AnswersTo(row, value, name) || !IsPjlValueOffered(handle->context, row, value)) continue;
    bool alias = (value->flags & kPjlValueAlias) != 0;
    if (settableOnly) {
      // An alias without a condition is never offered as settable; one with a condition still has
      // to pass the trial below.
      if (pickOne && alias && !value->available) continue;
      // Each value gets a full trial of its own, with a snapshot, a rebuilt command text and a
      // comparison, so the cost grows with the length of the list.
      if (!TrialChangeIsClean(handle, row, value, static_cast<int32_t>(value->value), value->keyword))
        continue;
    } else {
      if (pickOne && alias) continue;
      // All values of an option-list command are those the model can have installed.
      if (pickOne && optionClass && !EvaluateOptionSupportChain(handle->context, value->available)) continue;
    }
    if (AppendWord(buffer, value->keyword) != 0) return -1;
  }
  return 0;
}

int ListDescChoices(TextBuffer* buffer, PrinterContext* context, const PjlCommandRow* row) {
  const DescItem* item =
      FindDescItemBySubKey(context, static_cast<DWORD>(row->settingId), static_cast<int>(row->subKey));
  if (!item) return 0;
  DescItem node = ImgRead(item);
  if (row->valueType == kPjlBoolean) {
    // The row and the description item must agree on the type; if they do not, the list stays
    // empty and no error is reported.
    if (DescBaseType(node.type) != kUiBoolean || !node.values) return 0;
    BooleanValues words = ImgRead(static_cast<const BooleanValues*>(node.values));
    // The false word comes before the true word.
    return (AppendWord(buffer, words.falseText) == 0 && AppendWord(buffer, words.trueText) == 0) ? 0 : -1;
  }
  if (!ImgIsListType(node.type)) return 0;
  for (auto* at = static_cast<const DescValue*>(node.values); at;) {
    DescValue entry = ImgRead(at);
    if (AppendWord(buffer, entry.commandText) != 0) return -1;
    at = entry.next;
  }
  return 0;
}

int AppendDescNumber(TextBuffer* buffer, PrinterContext* context, const DescItem* item, DWORD settingId,
                     INT_PTR value) {
  return (AppendDescValueText(buffer, context, item, settingId, kPjlNumeric, value) >= 0 &&
          AppendByte(buffer, '\0') == 0)
             ? 0
             : -1;
}

int ListDescNumbers(TextBuffer* buffer, PrinterContext* context, const PjlCommandRow* row, int settableOnly) {
  const PjlRangeHeader* header = PjlRangeOf(row);
  // The range header serves only as a gate here, since the limits come from the description item.
  // A row without a header is not gated.
  if (settableOnly && header && !EvaluateConditionChain(context, header->available)) return 0;
  auto id = static_cast<DWORD>(row->settingId);
  const DescItem* item = FindDescItemBySubKey(context, id, static_cast<int>(row->subKey));
  DescNumericRange range{};
  if (!ReadDescNumericRange(item, &range)) return 0;
  // The limits pass through int32_t so that a negative one keeps its sign in the wider INT_PTR:
  // 0xFFFFFFFF counts as -1, not as 4294967295.
  INT_PTR minimum = static_cast<int32_t>(range.minimum);
  INT_PTR maximum = static_cast<int32_t>(range.maximum);
  if (settableOnly) {
    // A limit the settings would not keep is replaced by the value they end up with, so the listed
    // range is the reachable one. The default is listed as it stands, without a trial.
    minimum = TrialEffectiveValue(context, row, minimum);
    maximum = TrialEffectiveValue(context, row, maximum);
  }
  if (AppendDescNumber(buffer, context, item, id, minimum) != 0 ||
      AppendDescNumber(buffer, context, item, id, maximum) != 0 ||
      AppendDescNumber(buffer, context, item, id, range.defaultValue) != 0)
    return -1;
  return 0;
}

// A Numeric row without description item lists its maximum a second time: its range header
// has no default to give.
int ListRangeNumbers(TextBuffer* buffer, PrinterContext* context, const PjlCommandRow* row,
                     int settableOnly) {
  const PjlRangeHeader* header = PjlRangeOf(row);
  if (!header) return 0;
  INT_PTR minimum = static_cast<int32_t>(header->minimum);
  INT_PTR maximum = static_cast<int32_t>(header->maximum);
  if (settableOnly) {
    minimum = TrialEffectiveValue(context, row, minimum);
    maximum = TrialEffectiveValue(context, row, maximum);
  }
  for (INT_PTR value : {minimum, maximum, maximum}) {
    if (AppendRangeValueText(buffer, header, static_cast<int32_t>(value)) != 0 ||
        AppendByte(buffer, '\0') != 0)
      return -1;
  }
  return 0;
}

int ListFeedDirection(TextBuffer* buffer, const ExclusiveHandle* handle) {
  // The feed direction has a meaning only with stapling or punching, so the list stays empty
  // unless the base recorded at least one of them.
  if (!IsRecorded(handle, kSetting_rdmFuncSelectStaple) && !IsRecorded(handle, kSetting_rdmFuncSelectPunch))
    return 0;
  return AppendWord(buffer, FeedDirectionWord(handle->context));
}

int ListValues(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row, const char* name,
               int settableOnly) {
  // This has to come before the switch: the word is worked out from the context, not taken from
  // the row's own values. In the list of all values the row is treated by its type like any other.
  if (settableOnly && IsFinishingRow(row, kPjlFeedDirectionRow)) return ListFeedDirection(buffer, handle);
  bool desc = (row->flags & kPjlDescItem) != 0;
  switch (row->valueType) {
    case kPjlPickOne:
    case kPjlBoolean:
      // A description item's values have no value row to try, so none is known to be settable.
      if (desc) return settableOnly ? 0 : ListDescChoices(buffer, handle->context, row);
      return ListOwnValues(buffer, handle, row, name, settableOnly);
    case kPjlNumeric:
      return desc ? ListDescNumbers(buffer, handle->context, row, settableOnly)
                  : ListRangeNumbers(buffer, handle->context, row, settableOnly);
    default:
      return 0;
  }
}
}  // namespace

int IsPjlValueAvailable(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value) {
  if (!context || !row || !value) return 0;
  // Without the trial flag the value's condition chain decides against the current settings, and
  // nothing is written.
  if (!(row->flags & kPjlTrialSet)) {
    if ((value->flags & kPjlValueNever) || ((value->flags & kPjlValueAlias) && !value->available)) return 0;
    return EvaluateConditionChain(context, value->available);
  }
  auto id = static_cast<DWORD>(row->settingId);
  // A fallback value stands for its implied pairs only, so its own number is neither written nor
  // compared.
  bool ownValue = !(value->flags & kPjlValueFallback) && IsOwnSetting(id);
  PushDevmodeSnapshot(context);
  if (ownValue) SetItemValue(context, static_cast<WORD>(id), static_cast<INT_PTR>(value->value));
  WritePairs(context, row->implied);
  WritePairs(context, value->implied);
  // The rules run between writing and reading back, which is the point of the trial: if 3 is
  // written and the resynchronisation turns it into 1, the value is not available. The implied
  // pairs must survive in the same way.
  ResyncDerivedSettings(context);
  bool kept =
      (!ownValue || GetItemValue(context, static_cast<WORD>(id)) == static_cast<INT_PTR>(value->value)) &&
      PairsHold(context, row->implied) && PairsHold(context, value->implied);
  PopDevmodeSnapshot(context, 1);
  return kept ? 1 : 0;
}

int IsPjlCommandSettable(const ExclusiveHandle* handle, const PjlCommandRow* row) {
  if (!handle || !row) return 0;
  // A row without a setting has no record to test, so only the special flag makes it settable.
  if (row->settingId == 0) return (row->flags & kPjlSpecialRow) ? 1 : 0;
  if (!IsRecorded(handle, static_cast<DWORD>(row->settingId))) return 0;
  // Applying the command would write the implied settings too, so each of them must have been
  // recorded as well.
  for (const PjlConditionChain* pair = row->implied; pair; pair = pair->next)
    if (!IsRecorded(handle, pair->settingId)) return 0;
  return 1;
}

// Plays through an update with this value on the records and the settings, builds the command text
// that would result and compares it with the base. The answer is 1 only when the comparison
// reports no line; a failed allocation also answers 0, so callers cannot tell it from a value that
// causes changes.
int TrialChangeIsClean(ExclusiveHandle* handle, const PjlCommandRow* row, const PjlValueRow* value,
                       int32_t setting, const char* text) {
  // The comparison needs a stored base, and the trial needs both record arrays, which it saves and
  // restores.
  if (!handle || !handle->baseText || handle->baseLength == 0 || !handle->recordFlags ||
      !handle->recordValues)
    return 0;
  // This check may take and drop a snapshot of its own, and it has finished doing so before
  // BeginTrial takes the next one.
  if (!IsPjlValueAvailable(handle->context, row, value)) return 0;
  // The values of a nameless row carry the command name themselves.
  const char* name = row->name ? row->name : value->commandName;
  // The buffers start out zeroed because all three are freed at the end, even when the chain below
  // stops before initialising them.
  TextBuffer line{}, newText{}, changes{};
  int clean = 0;
  if (name && text && InitTextBuffer(&line) == 0 && AppendSetLine(&line, name, text) == 0 &&
      InitTextBuffer(&newText) == 0 && InitTextBuffer(&changes) == 0) {
    SavedRecords saved;
    {
      BeginTrial(handle, &saved);
      if (!(value->flags & kPjlValueFallback))
        SetRecordedSetting(handle, static_cast<DWORD>(row->settingId), setting, 0);
      RecordPairs(handle, row->implied);
      RecordPairs(handle, value->implied);
      ResyncDerivedSettings(handle->context);
      // The text is built from the records, so they must first take over what the
      // resynchronisation changed in the settings. Without this step a side effect of the value
      // would not show in the comparison.
      RefreshRecordedValues(handle, 0);
      clean = BuildCommandText(&newText, handle) == 0 &&
                      DiffCommandText(&changes, handle->baseText, newText.data, line.data) == 0 &&
                      changes.length == 0
                  ? 1
                  : 0;
      // Reached whether or not the texts could be built. The result is already held in clean, so
      // restoring the records does not affect it.
      EndTrial(handle, &saved);
    }
  }
  FreeTextBuffer(&line);
  FreeTextBuffer(&newText);
  FreeTextBuffer(&changes);
  return clean;
}

// Answers what would become of value if it were set. Rows with an own list or a description item
// are tried on the settings; other numeric rows are clamped to their range, so with limits 1 and
// 99 a value of 150 gives 99 and 0 gives 1. Any other row returns the value unchanged.
INT_PTR TrialEffectiveValue(PrinterContext* context, const PjlCommandRow* row, INT_PTR value) {
  if (!row) return value;
  auto id = static_cast<DWORD>(row->settingId);
  // The setters take the id as a WORD, so an id above 0xFFFF would be cut down to a different
  // setting.
  if ((row->flags & (kPjlOwnList | kPjlDescItem)) && id >= 1 && id <= 0xFFFF) {
    bool desc = (row->flags & kPjlDescItem) != 0;
    PushDevmodeSnapshot(context);
    if (desc)
      SetMappedValue(context, static_cast<WORD>(id), value);
    else
      SetItemValue(context, static_cast<WORD>(id), value);
    ResyncDerivedSettings(context);
    // Must be read before the snapshot is put back, and through the same kind of access as the
    // write: mapped values for description items, item values otherwise.
    INT_PTR taken =
        desc ? GetMappedValue(context, static_cast<WORD>(id)) : GetItemValue(context, static_cast<WORD>(id));
    PopDevmodeSnapshot(context, 1);
    return taken;
  }
  const PjlRangeHeader* header = PjlRangeOf(row);
  if (!header) return value;
  auto minimum = static_cast<INT_PTR>(static_cast<int32_t>(header->minimum));
  auto maximum = static_cast<INT_PTR>(static_cast<int32_t>(header->maximum));
  return value < minimum ? minimum : value > maximum ? maximum : value;
}

int BuildCommandValueList(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row,
                          const char* name, int settableOnly) {
  if (!buffer || !handle || !row) return 0;
  if (settableOnly && !IsPjlCommandSettable(handle, row)) return 0;
  int32_t start = buffer->length;
  if (ListValues(buffer, handle, row, name, settableOnly) != 0) return -1;
  // A further NUL closes a list that has entries, so ON and OFF give "ON\0OFF\0\0". An empty list
  // adds nothing, and text already in the buffer does not count because the length is compared
  // with start.
  if (buffer->length > start && AppendByte(buffer, '\0') != 0) return -1;
  return 0;
}

// Tests each value against the printer's settings alone. Unlike the settable list of
// BuildCommandValueList, it needs neither a stored base nor recorded commands.
int BuildPrinterOptionList(TextBuffer* buffer, ExclusiveHandle* handle, const PjlCommandRow* row,
                           const char* name) {
  const PjlValueList* list = PjlValuesOf(row);
  if (!buffer || !handle || !list) return 0;
  int32_t start = buffer->length;
  for (DWORD i = 0; i < list->count; ++i) {
    const PjlValueRow* value = &list->rows[i];
    if (!AnswersTo(row, value, name) || !IsPjlValueAvailable(handle->context, row, value)) continue;
    if (AppendWord(buffer, value->keyword) != 0) return -1;
  }
  if (buffer->length > start && AppendByte(buffer, '\0') != 0) return -1;
  return 0;
}

int GetPrinterValueText(PrinterContext* context, const PjlCommandRow* row, int capacity, char* out,
                        int* needed) {
  if (needed) *needed = 0;
  // The implied pairs are read as conditions here: the row describes the current state only while
  // they hold. Otherwise the answer is 0 with needed 0, which means there is no value.
  if (!row || !EvaluateConditionChain(context, row->implied)) return 0;
  auto id = static_cast<DWORD>(row->settingId);
  if (id == 0 || id > 0xFFFF) return 0;
  TextBuffer text{};
  if (InitTextBuffer(&text) != 0) return -1;
  int written = 0;
  if (row->flags & kPjlDescItem) {
    const DescItem* item = FindDescItemBySubKey(context, id, static_cast<int>(row->subKey));
    if (item)
      written = AppendDescValueText(&text, context, item, id, row->valueType,
                                    GetMappedValue(context, static_cast<WORD>(id)));
  } else if (row->valueType == kPjlPickOne || row->valueType == kPjlBoolean) {
    // With a null handle no records are consulted, so the first value row that writes the current
    // value gives the keyword.
    const PjlValueRow* value =
        PickValueRowByValue(nullptr, row, GetItemValue(context, static_cast<WORD>(id)));
    written = value && value->keyword ? (AppendText(&text, value->keyword) == 0 ? 1 : -1) : 0;
  } else if (row->valueType == kPjlNumeric) {
    written = AppendRangeValueText(&text, PjlRangeOf(row),
                                   static_cast<int32_t>(GetItemValue(context, static_cast<WORD>(id)))) == 0
                  ? 1
                  : -1;
  }
  int answer = 0;
  if (written < 0) {
    answer = -1;
  } else if (text.length > 0) {
    // The size includes the terminator, so "A4" needs 3. It is reported before the capacity test,
    // which lets a caller pass capacity 0, get answer 1 and then allocate.
    int size = text.length + 1;
    if (needed) *needed = size;
    if (capacity < size)
      answer = 1;
    else if (out)
      std::memcpy(out, text.data, static_cast<size_t>(size));
  }
  FreeTextBuffer(&text);
  return answer;
}
