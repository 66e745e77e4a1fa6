// What kolthost ui check says of the windows of the page table it did not reach: each with the
// reason a reviewed table gives (data/ui/unreached_windows.tsv, built into the host), and a
// window neither reached nor given a reason counted, so that a window no control opens any more
// is noticed instead of silently left out of the check.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

struct UnreachedWindow {
  int id = 0;
  std::string name;    // the template's name in the page table
  std::string reason;  // empty: the table gives none
};

struct ReachVerdict {
  bool judged = false;  // both sheets were walked: a window of either may have been reached
  std::vector<UnreachedWindow> unreached;
  int unexplained = 0;  // unreached windows the table gives no reason for
};

// The table's rows: "id<TAB>reason", a line starting with '#' a comment, the first other line
// its heading. False, with the line in error, for a row without a number or a reason, or a
// template given twice.
bool ReadUnreachedReasons(const std::string& text, std::map<int, std::string>* reasons, std::string* error);
// The table the host was built with.
const char* BuiltInUnreachedTable();
// The reasons of FILE's table, or of the built-in one when FILE is empty.
bool LoadUnreachedReasons(const std::string& file, std::map<int, std::string>* reasons, std::string* error);
// The windows of the page table (in its order) whose template is not among the reached ones.
ReachVerdict JudgeReach(const std::set<int>& reached, const std::map<int, std::string>& reasons);
// The members ", \"unreached\": [...], \"unexplained\": N" of the check's JSON; none when the
// verdict was not judged (one sheet walked).
std::string ReachJson(const ReachVerdict& verdict);
// The table's lines after the totals: one per unreached window with its reason, then the count.
std::string ReachTable(const ReachVerdict& verdict);
