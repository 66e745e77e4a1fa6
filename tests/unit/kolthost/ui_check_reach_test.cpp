// kolthost ui check's word on the windows it did not reach: each with the reason the reviewed
// table gives, one without a reason counted; and the shipped table itself read as the check reads it.
#include "through_dlls/ui_check_reach.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "json_value.h"
#include "machine_fixture.h"
#include "tables/page_tables.h"

namespace {

std::set<int> EveryTemplate() {
  std::set<int> ids;
  for (const PageRecord& page : kPageRows) ids.insert(page.pageId);
  return ids;
}

// What a verdict says as the check's JSON, as a document of its own.
JsonValue VerdictJson(const ReachVerdict& verdict) {
  return JsonReader("{\"totals\": {}" + ReachJson(verdict) + "}").Read();
}

TEST(UiCheckReach, AWindowNotReachedCarriesItsReasonAndOneWithoutIsCounted) {
  struct Case {
    const char* what;
    std::set<int> notReached;
    std::map<int, std::string> reasons;
    std::map<long long, std::string> expected;  // id -> reason ("" for none given)
    long long unexplained;
  };
  const Case cases[] = {
      {"everything reached", {}, {{1018, "no action opens it"}}, {}, 0},
      {"reached and explained", {1018}, {{1018, "no action opens it"}}, {{1018, "no action opens it"}}, 0},
      {"one explained, one not",
       {1018, 4024},
       {{1018, "no action opens it"}},
       {{1018, "no action opens it"}, {4024, ""}},
       1},
      {"no table at all", {1034, 1035}, {}, {{1034, ""}, {1035, ""}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<int> reached = EveryTemplate();
    for (int id : c.notReached) reached.erase(id);
    const JsonValue json = VerdictJson(JudgeReach(reached, c.reasons));
    std::map<long long, std::string> said;
    for (const JsonValue& window : json["unreached"].items) {
      EXPECT_EQ(window["name"].text, FindPageRecord(static_cast<WORD>(window["id"].number))->name);
      said[window["id"].number] =
          window["reason"].type == JsonValue::kString ? window["reason"].text : std::string();
    }
    EXPECT_EQ(said, c.expected);
    EXPECT_EQ(json["unexplained"].number, c.unexplained);
  }
}

TEST(UiCheckReach, TheTableNamesAWindowWithoutAReason) {
  std::set<int> reached = EveryTemplate();
  reached.erase(1039);
  const std::string table = ReachTable(JudgeReach(reached, {}));
  EXPECT_NE(table.find("1039  RPD_IDD_DIALOG_INPUT_HFSTRING"), std::string::npos) << table;
  EXPECT_NE(table.find("NO REASON GIVEN"), std::string::npos) << table;
  EXPECT_NE(table.find("unexplained 1\n"), std::string::npos) << table;
}

// One sheet walked alone says nothing of the windows the other sheet opens.
TEST(UiCheckReach, AVerdictNotJudgedAddsNothing) {
  ReachVerdict verdict;
  EXPECT_EQ(ReachJson(verdict), "");
  EXPECT_EQ(ReachTable(verdict), "");
}

TEST(UiCheckReach, ARowWithoutANumberOrAReasonOrGivenTwiceIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"id\treason\nabc\tsome reason\n", "line 2: expected a template number, not 'abc'"},
      {"id\treason\n1018\n", "line 2: template 1018 has no reason"},
      {"id\treason\n1018\t  \n", "line 2: template 1018 has no reason"},
      {"# note\nid\treason\n1018\tone\n1018\ttwo\n", "line 4: template 1018 is given twice"},
  };
  for (const Case& c : cases) {
    std::map<int, std::string> reasons;
    std::string error;
    EXPECT_FALSE(ReadUnreachedReasons(c.text, &reasons, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::map<int, std::string> reasons;
  std::string error;
  ASSERT_TRUE(
      ReadUnreachedReasons("# a comment\n\nid\treason\r\n1018\tno action opens it\r\n", &reasons, &error))
      << error;
  EXPECT_EQ(reasons, (std::map<int, std::string>{{1018, "no action opens it"}}));
}

// The reviewed table reads whole, and each of its rows is a window of the page table.
TEST(UiCheckReach, TheShippedTableNamesOnlyWindowsOfThePageTable) {
  std::ifstream in(SourcePath("data/ui/unreached_windows.tsv"), std::ios::binary);
  ASSERT_TRUE(in);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<int, std::string> reasons;
  std::string error;
  ASSERT_TRUE(ReadUnreachedReasons(text, &reasons, &error)) << error;
  const std::set<int> templates = EveryTemplate();
  for (const auto& [id, reason] : reasons) EXPECT_TRUE(templates.count(id)) << id << " is no window";
  // kolthost reads the table it was built with.
  EXPECT_EQ(std::string(BuiltInUnreachedTable()), text);
}

}  // namespace
