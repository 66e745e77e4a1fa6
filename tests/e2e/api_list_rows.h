// The settings API's tray, media and output-tray lists beside the Presets page's lists of the
// same settings: shared by the tests of both sample printers.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host_run.h"
#include "json_value.h"

namespace api_list_rows {

struct Row {
  int values;                     // the value list's capability id
  int names;                      // its names' id
  const char* control;            // the Presets page's list of the same setting
  std::vector<long long> stored;  // what a DEVMODE stores for each entry, in the list's order
};

// The ids of the rows, for the api caps command line.
inline std::string Ids(const std::vector<Row>& rows) {
  std::string ids;
  for (const Row& row : rows) ids += " " + std::to_string(row.values) + " " + std::to_string(row.names);
  return ids;
}

// caps: `api caps --json` of the rows' ids; sheet: a ui run whose third step is the state of the
// Presets page. Each name list reads as the page's list, entry for entry, and the value beside
// each name is the one a DEVMODE stores for it.
inline void ExpectAsThePresetsPage(const std::vector<Row>& rows, const HostResult& caps,
                                   const HostResult& sheet) {
  ASSERT_EQ(caps.exit, 0) << caps.err;
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  std::map<long long, const JsonValue*> byId;
  for (const JsonValue& c : caps.json["caps"].items) byId[static_cast<long long>(c["id"].number)] = &c;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    ASSERT_TRUE(byId.count(row.values) && byId.count(row.names)) << caps.out;
    std::vector<std::string> api;
    for (const JsonValue& name : (*byId[row.names])["names"].items) api.push_back(name.text);
    std::vector<long long> values;
    for (const JsonValue& value : (*byId[row.values])["values"].items)
      values.push_back(static_cast<long long>(value.number));
    std::vector<std::string> page;
    for (const JsonValue& control : sheet.json["steps"].items[2]["window"]["controls"].items)
      if (control["name"].text == row.control)
        for (const JsonValue& item : control["items"].items) page.push_back(item["text"].text);
    EXPECT_EQ(api, page);
    EXPECT_EQ(values, row.stored);
  }
}

}  // namespace api_list_rows
