/*
 * Turns a tab-separated table of reasons into a map by template number, then sets it against the
 * page table to list the windows that were not reached. Loading ends in the same parser for a
 * named file and for the built-in table. The resulting map and the set of reached ids feed the
 * judging step, whose verdict both writers print. A verdict left at its defaults is not judged,
 * and both writers then return an empty string.
 */
#include "ui_check_reach.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli.h"
#include "in_process/model_names.h"

namespace {
std::string Trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

// Five digits at most keep std::stoi below from overflowing: 99999 is the largest number accepted.
bool AllDigits(const std::string& word) {
  return !word.empty() && word.size() <= 5 && word.find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

// Rows go into the map as they are read, so after a failure it still holds those before the faulty
// line.
bool ReadUnreachedReasons(const std::string& text, std::map<int, std::string>* reasons, std::string* error) {
  std::istringstream in(text);
  std::string line;
  bool heading = true;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The blank test comes first, so line[0] is read only from a line that has characters.
    if (Trimmed(line).empty() || line[0] == '#') continue;
    if (heading) {
      heading = false;
      continue;
    }
    const std::string where = "line " + std::to_string(number) + ": ";
    size_t tab = line.find('\t');
    // Without a tab the whole line is the id: "12" alone passes the digit test and fails for its
    // missing reason.
    std::string id = Trimmed(line.substr(0, tab));
    std::string reason = tab == std::string::npos ? std::string() : Trimmed(line.substr(tab + 1));
    if (!AllDigits(id)) return *error = where + "expected a template number, not '" + id + "'", false;
    if (reason.empty()) return *error = where + "template " + id + " has no reason", false;
    if (!reasons->emplace(std::stoi(id), reason).second)
      return *error = where + "template " + id + " is given twice", false;
  }
  return true;
}

bool LoadUnreachedReasons(const std::string& file, std::map<int, std::string>* reasons, std::string* error) {
  if (file.empty()) return ReadUnreachedReasons(BuiltInUnreachedTable(), reasons, error);
  std::ifstream in(file, std::ios::binary);
  if (!in) return *error = "cannot read " + file, false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The parser names only the line; the file's name is put before it here.
  return ReadUnreachedReasons(text, reasons, error) || (*error = file + ": " + *error, false);
}

ReachVerdict JudgeReach(const std::set<int>& reached, const std::map<int, std::string>& reasons) {
  ReachVerdict verdict;
  verdict.judged = true;
  for (const PageRecord* page : ModelPages()) {
    // A reason given for a reached window is ignored, not reported.
    if (reached.count(page->pageId)) continue;
    UnreachedWindow window;
    window.id = page->pageId;
    window.name = page->name ? page->name : "";
    auto found = reasons.find(page->pageId);
    if (found != reasons.end())
      window.reason = found->second;
    else
      ++verdict.unexplained;
    verdict.unreached.push_back(std::move(window));
  }
  return verdict;
}

std::string ReachJson(const ReachVerdict& verdict) {
  if (!verdict.judged) return std::string();
  // Starts with a comma because it continues an object that already has a member.
  std::string out = ", \"unreached\": [";
  for (size_t i = 0; i < verdict.unreached.size(); ++i) {
    const UnreachedWindow& w = verdict.unreached[i];
    out += (i ? ", " : "") + std::string("{\"id\": ") + std::to_string(w.id) +
           ", \"name\": " + JsonString(w.name) +
           ", \"reason\": " + (w.reason.empty() ? std::string("null") : JsonString(w.reason)) + "}";
  }
  return out + "], \"unexplained\": " + std::to_string(verdict.unexplained);
}

std::string ReachTable(const ReachVerdict& verdict) {
  if (!verdict.judged) return std::string();
  std::string out;
  char head[96];
  for (const UnreachedWindow& w : verdict.unreached) {
    // A very long name is cut at the buffer's 95 characters; the reason is appended outside it and
    // stays whole.
    std::snprintf(head, sizeof head, "%-8s %-10s %5d  %-28s ", "not", "reached", w.id, w.name.c_str());
    out += head + (w.reason.empty() ? std::string("NO REASON GIVEN") : w.reason) + "\n";
  }
  return out + "unexplained " + std::to_string(verdict.unexplained) + "\n";
}
