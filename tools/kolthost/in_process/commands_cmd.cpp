// kolthost commands: the values and keywords every printer command allows under the settings
// of a fresh kind-0 context after the changes, as the settings API's value queries answer.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "settings/values/command_values.h"
#include "settings_session.h"
#include "tables/pjl_tables.h"

namespace {

std::string Int(long long value) { return std::to_string(value); }

// The value query in its two passes: the count, then the values.
std::string ValuesJson(PrinterContext* context, WORD settingId) {
  int count = 0;
  int answer = GetValidCommandValues(context, settingId, 0, nullptr, &count);
  std::vector<int32_t> values(count > 0 ? static_cast<size_t>(count) : 0);
  if (count > 0) answer = GetValidCommandValues(context, settingId, count, values.data(), &count);
  std::string list;
  for (int i = 0; answer == 0 && i < count; ++i)
    list += (i ? ", " : "") + Int(values[static_cast<size_t>(i)]);
  return "{\"answer\": " + Int(answer) + ", \"count\": " + Int(count) + ", \"values\": [" + list + "]}";
}

std::string NamesJson(PrinterContext* context, WORD settingId) {
  int needed = 0;
  int answer = GetValidCommandValueNames(context, settingId, 0, nullptr, &needed);
  std::vector<char> buffer(needed > 0 ? static_cast<size_t>(needed) : 0);
  if (needed > 0) answer = GetValidCommandValueNames(context, settingId, needed, buffer.data(), &needed);
  std::string list;
  if (answer == 0 && needed > 0) {
    // Keywords one after another, each with its terminator, then one more terminator.
    for (size_t at = 0; at < buffer.size() && buffer[at];) {
      std::string keyword(&buffer[at]);
      list += (list.empty() ? "" : ", ") + JsonString(keyword);
      at += keyword.size() + 1;
    }
  }
  return "{\"answer\": " + Int(answer) + ", \"needed\": " + Int(needed) + ", \"names\": [" + list + "]}";
}

}  // namespace

int CommandsCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  if (int code = ParseSession("commands", args, false, &session)) return code;
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  std::string out = "{\"printer\": " + JsonString(session.printer) + ", \"as\": " + JsonString(session.form) +
                    ", \"sets\": " + RunChanges(&session) + ", \"commands\": [";
  const TableVector<PjlCommandRow>* table = GetPjlCommandTable();
  DWORD rows = table ? table->count : 0;
  for (DWORD i = 0; i < rows; ++i) {
    const PjlCommandRow& row = table->rows[i];
    auto settingId = static_cast<WORD>(row.settingId);
    out += std::string(i ? ", " : "") + "{\"name\": " + JsonName(row.name) +
           ", \"setting\": " + Int(static_cast<long long>(row.settingId)) +
           ", \"values\": " + ValuesJson(context, settingId) +
           ", \"names\": " + NamesJson(context, settingId) + "}";
  }
  out += "]}";
  CloseSession(&session);
  std::printf("%s\n", out.c_str());
  return 0;
}
