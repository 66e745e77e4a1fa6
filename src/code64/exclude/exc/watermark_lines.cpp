// The command block of one watermark stamp: the watermark rows that apply to its kind, each
// written through its setting's description item.
#include <cstring>

#include "description/desc_image.h"
#include "exc/command_queries.h"
#include "exc/value_text.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/pjl_tables.h"
#include "tables/setting_ids.h"

namespace {
constexpr int32_t kWatermarkLiteralPair = 256;
constexpr int32_t kWatermarkBothKinds = 0xF0;
// rdmWmKind of a text stamp and of an image stamp.
constexpr INT_PTR kTextStamp = 1;
constexpr INT_PTR kImageStamp = 2;

bool RowApplies(const WatermarkCommandRow& row, int kind) {
  return row.kindMask == kind || (row.kindMask & kWatermarkBothKinds) != 0;
}

// The stamp's value comes with its own quotes, so the affixes' quotes are left out.
int AppendPrefix(TextBuffer* buffer, const char* prefix) {
  if (!prefix) return 0;
  size_t n = std::strlen(prefix);
  if (n > 0 && prefix[n - 1] == '"') --n;
  return AppendBytes(buffer, prefix, static_cast<int32_t>(n));
}

int AppendSuffix(TextBuffer* buffer, const char* suffix) {
  if (!suffix) return 0;
  return AppendText(buffer, suffix[0] == '"' ? suffix + 1 : suffix);
}

// 1 written, 0 nothing for this row, -1 the buffer could not grow. value gets the option code.
int WriteRow(TextBuffer* buffer, PrinterContext* context, const WatermarkCommandRow& row, INT_PTR* value) {
  auto id = static_cast<DWORD>(row.settingId);
  const DescItem* item = FindDescItemBySubKey(context, id, 0);
  if (!item || id > 0xFFFF) return 0;
  CommandPair pair{};
  DescItem node = ImgRead(item);
  if (node.commandPair) pair = ImgRead(node.commandPair);
  int32_t mark = buffer->length;
  *value = GetMappedValue(context, static_cast<WORD>(id));
  if (AppendPrefix(buffer, pair.prefix) != 0) return -1;
  int written = AppendDescValueText(buffer, context, item, id, static_cast<uint64_t>(row.valueType), *value);
  if (written < 0) return -1;
  if (written == 0) {
    TruncateTextBuffer(buffer, mark);
    return 0;
  }
  return AppendSuffix(buffer, pair.suffix) == 0 ? 1 : -1;
}
}  // namespace

int BuildWatermarkLines(TextBuffer* buffer, PrinterContext* context, int kind) {
  if (!context || !buffer) return -1;
  const WatermarkCommandTable* table = GetWatermarkCommandRows();
  int32_t start = buffer->length;
  int32_t skip = 0;
  for (DWORD i = 0; table && i < table->count; ++i) {
    const WatermarkCommandRow& row = table->rows[i];
    if (skip > 0) {
      --skip;
      continue;
    }
    if (!RowApplies(row, kind)) continue;
    if (row.valueType == kWatermarkLiteralPair) {
      if (AppendSetLine(buffer, WatermarkLiteralText(0), WatermarkLiteralText(1)) != 0) return -1;
      continue;
    }
    INT_PTR value = 0;
    int written = WriteRow(buffer, context, row, &value);
    if (written < 0) return -1;
    // Start and end page follow only a stamp that is printed on a page range.
    if (written > 0 && row.skipWhenZero != 0 && !(row.settingId == kSetting_wdmWmPage && value != 0))
      skip = row.skipWhenZero;
  }
  if (buffer->length > start && AppendByte(buffer, '\0') != 0) return -1;
  return 0;
}

int BuildWatermarkList(TextBuffer* buffer, PrinterContext* context, int kind) {
  if (!context || !buffer) return -1;
  int32_t start = buffer->length;
  int answer = 0;
  PushDevmodeSnapshot(context);
  int count = GetStampCount(context);
  for (int n = 0; n < count && answer == 0; ++n) {
    SelectStamp(context, n);
    INT_PTR stampKind = GetItemValue(context, kSetting_rdmWmKind);
    if (stampKind == (kind == 0 ? kTextStamp : kImageStamp))
      answer = BuildWatermarkLines(buffer, context, kind);
  }
  PopDevmodeSnapshot(context, 1);
  if (answer == 0 && buffer->length > start && AppendByte(buffer, '\0') != 0) answer = -1;
  return answer;
}
