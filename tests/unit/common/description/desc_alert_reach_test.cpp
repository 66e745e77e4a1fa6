// An alert a person can never meet: its row's disable or hide judge holds whenever the alert's
// judge does, so the control is greyed or gone before the question could be asked. The check
// runs the compiled judges over every combination of the values they compare with.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "desc_image_support.h"

namespace desc_alert_reach_test {

namespace {

// The settings a set of judges reads, each with the values worth trying: every literal a
// judge compares with, one above and one below it, and 0 and 1.
using Candidates = std::map<uint16_t, std::set<long>>;

void CollectCandidates(const RuleCell* cells, Candidates* out) {
  if (!cells) return;
  std::vector<RuleCell> seen;
  for (size_t i = 0;; ++i) {
    RuleCell cell = ImgCell(cells, i);
    if (cell.kind == kRuleOperator && cell.value == kOpEnd) break;
    seen.push_back(cell);
  }
  std::set<long> literals = {0, 1};
  for (const RuleCell& cell : seen)
    if (cell.kind == kRuleLiteral)
      for (long v : {static_cast<long>(cell.value) - 1, static_cast<long>(cell.value),
                     static_cast<long>(cell.value) + 1})
        literals.insert(v);
  for (const RuleCell& cell : seen)
    if (cell.kind == kRuleSettingValue) (*out)[cell.value].insert(literals.begin(), literals.end());
}

// The postfix cells evaluated with the settings' values of one combination.
long Evaluate(const RuleCell* cells, const std::map<uint16_t, long>& values) {
  if (!cells) return 0;
  std::vector<long> stack;
  auto pop = [&stack] {
    long v = stack.empty() ? 0 : stack.back();
    if (!stack.empty()) stack.pop_back();
    return v;
  };
  for (size_t i = 0;; ++i) {
    RuleCell cell = ImgCell(cells, i);
    if (cell.kind == kRuleSettingValue) stack.push_back(values.at(cell.value));
    if (cell.kind == kRuleLiteral) stack.push_back(cell.value);
    if (cell.kind != kRuleOperator) continue;
    if (cell.value == kOpEnd) return pop();
    if (cell.value == kOpNot) {
      stack.push_back(pop() == 0 ? 1 : 0);
      continue;
    }
    long right = pop(), left = pop();
    switch (cell.value) {
      case kOpEqual:
        stack.push_back(left == right);
        break;
      case kOpNotEqual:
        stack.push_back(left != right);
        break;
      case kOpAnd:
        stack.push_back(left && right);
        break;
      case kOpOr:
        stack.push_back(left || right);
        break;
      case kOpGreater:
        stack.push_back(left > right);
        break;
      case kOpLess:
        stack.push_back(left < right);
        break;
      case kOpGreaterEqual:
        stack.push_back(left >= right);
        break;
      case kOpLessEqual:
        stack.push_back(left <= right);
        break;
      default:
        stack.push_back(0);
        break;
    }
  }
}

// True when some combination makes the alert hold while neither row judge does.
bool AlertReachable(const RuleCell* alert, const RuleCell* disable, const RuleCell* hide) {
  Candidates candidates;
  for (const RuleCell* cells : {alert, disable, hide}) CollectCandidates(cells, &candidates);
  std::vector<std::pair<uint16_t, std::vector<long>>> axes;
  for (const auto& [setting, values] : candidates)
    axes.emplace_back(setting, std::vector<long>(values.begin(), values.end()));
  std::vector<size_t> at(axes.size(), 0);
  for (;;) {
    std::map<uint16_t, long> values;
    for (size_t i = 0; i < axes.size(); ++i) values[axes[i].first] = axes[i].second[at[i]];
    if (Evaluate(alert, values) && !Evaluate(disable, values) && !Evaluate(hide, values)) return true;
    size_t i = 0;
    while (i < axes.size() && ++at[i] == axes[i].second.size()) at[i++] = 0;
    if (i == axes.size()) return false;
  }
}

// "row key: message id" of every alert of the image that its row's judges pre-empt.
std::vector<std::string> PreemptedAlerts(const DescImage* image) {
  std::vector<std::string> found;
  for (const ConstraintRow* at = ImgFirstRow(image); at; at = ImgRead(at).next) {
    ConstraintRow row = ImgRead(at);
    if (!row.disableJudge && !row.hideJudge) continue;
    for (const AlertRule* alert = ImgLink<AlertRule>(row.alerts); alert; alert = ImgRead(alert).next) {
      AlertRule rule = ImgRead(alert);
      if (!rule.judge) continue;
      if (!AlertReachable(ImgLink<RuleCell>(rule.judge), ImgLink<RuleCell>(row.disableJudge),
                          ImgLink<RuleCell>(row.hideJudge)))
        found.push_back(std::to_string(row.rpdKey) + ": " + std::to_string(rule.messageId));
    }
  }
  return found;
}

class DescAlertReach : public DescTest {};

const char kRules[] =
    "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX\n"
    "*OpenUI *RPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"\"\n"
    "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_TRANSPARENCY: \"\"\n"
    "*CloseUI: *RPD_IDC_PRESET_CHOICE_MEDIATYPE\n"
    "*Judge 1=IsFilm: (RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_TRANSPARENCY)\n"
    "*Judge 2=DuplexOn: (RPD_IDC_EDIT_CHOICE_DUPLEX == 1)\n"
    "*Judge 3=DuplexOnFilm: (IsFilm) && (DuplexOn)\n"
    "*Judge 4=NotFilm: (RPD_IDC_PRESET_CHOICE_MEDIATYPE != IDS_MEDIATYPE_TRANSPARENCY)\n"
    "*AlertAction 1=Answer: { { IDOKBUTTON NULL NULL NULL } }\n"
    "*Alert 1=FilmAlert: { { DuplexOnFilm RPD_DuplexOnMessage MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce "
    "Answer } "
    "}\n";

TEST_F(DescAlertReach, ARowJudgeThatHoldsWheneverTheAlertDoesPreemptsIt) {
  struct Case {
    const char* row;
    bool preempted;
  };
  const Case cases[] = {
      // Disabled, or hidden, exactly when the alert's condition holds: never asked.
      {"RPD_IDC_EDIT_CHOICE_DUPLEX IsFilm NULL NULL FilmAlert NULL NULL NULL", true},
      {"RPD_IDC_EDIT_CHOICE_DUPLEX NULL IsFilm NULL FilmAlert NULL NULL NULL", true},
      {"RPD_IDC_EDIT_CHOICE_DUPLEX DuplexOn NULL NULL FilmAlert NULL NULL NULL", true},
      // Either judge alone leaves no way through once both are given.
      {"RPD_IDC_EDIT_CHOICE_DUPLEX IsFilm NotFilm NULL FilmAlert NULL NULL NULL", true},
      // No judge, or one that leaves the alert's case enabled: the alert is met.
      {"RPD_IDC_EDIT_CHOICE_DUPLEX NULL NULL NULL FilmAlert NULL NULL NULL", false},
      {"RPD_IDC_EDIT_CHOICE_DUPLEX NotFilm NULL NULL FilmAlert NULL NULL NULL", false},
  };
  for (const Case& c : cases) {
    ImageHolder image(RelocatedImage(std::string(kRules) + "*Exclusive: { " + c.row + " }\n"));
    ASSERT_NE(image.image, nullptr) << c.row;
    EXPECT_EQ(PreemptedAlerts(image.image).empty(), !c.preempted) << c.row;
  }
}

// Every alert of both sample models can be met: no row greys or hides its control in the very
// case its question is about.
TEST_F(DescAlertReach, TheSampleModelsHaveNoPreemptedAlert) {
  for (const char* model : {"samples/KOLTFULL.RPD", "samples/KOLTFEND.RPD"}) {
    ImageHolder image(RelocatedImage(ReadSourceFile(model)));
    ASSERT_NE(image.image, nullptr) << model;
    int alerts = 0;
    for (const ConstraintRow* at = ImgFirstRow(image.image); at; at = ImgRead(at).next)
      for (const AlertRule* a = ImgLink<AlertRule>(ImgRead(at).alerts); a; a = ImgRead(a).next) ++alerts;
    EXPECT_GT(alerts, 0) << model;
    std::vector<std::string> preempted = PreemptedAlerts(image.image);
    std::string list;
    for (const std::string& p : preempted) list += p + "\n";
    EXPECT_TRUE(preempted.empty()) << model << "\n" << list;
  }
}

}  // namespace
}  // namespace desc_alert_reach_test
