// The chapter dialog's page text: the grammar over its edge cases, the cap of the list, and the
// sort that keeps each kind-3 range text with its value.
#include "ui64/module_calls/page_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tables/setting_ids.h"

namespace {

struct PageTextOutcome {
  UINT message;
  std::vector<DWORD> values;          // sorted
  std::vector<std::u16string> texts;  // parallel to the values
};

PageTextOutcome ParseTypedPages(const std::u16string& typed, LONG chapterMax, int kind) {
  std::u16string text = typed;
  auto list = std::make_unique<PageList>();
  PageTextResult result = ParsePageText(text.data(), list.get(), chapterMax, kind);
  PageTextOutcome outcome{result.message, {}, {}};
  if (result.message) {
    EXPECT_EQ(result.added, 0);
    return outcome;
  }
  SortPageValues(list.get(), result.added, kind == kChapterKindPageRange);
  for (int i = 0; i < result.added; ++i) {
    outcome.values.push_back(list->values[i]);
    outcome.texts.emplace_back(list->texts[i]);
  }
  for (int i = result.added; i < kPageListCapacity; ++i) EXPECT_EQ(list->values[i], 0u) << i;
  return outcome;
}

std::vector<DWORD> PageRun(DWORD first, DWORD last) {
  std::vector<DWORD> pages;
  for (DWORD p = first; p <= last; ++p) pages.push_back(p);
  return pages;
}

TEST(PageText, TheGrammarOverItsEdgeCases) {
  struct Case {
    const char16_t* text;
    int kind;
    LONG max;
    UINT message;
    std::vector<DWORD> values;
  };
  const Case cases[] = {
      {u"1,3-5,7", 0, 50, 0, {1, 3, 4, 5, 7}},
      {u"5-3", 0, 50, 0, {3, 4, 5}},
      {u"3-5,3", 3, 50, 0, {3}},
      {u",5", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"1,,2", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"3-", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"-3", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"1-2-3", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"1--3", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"1,-3", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u",3-5", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"0", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"30001", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"29999-30001", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"99999999999999999999", 0, 50, kMessage_ChapterPageSyntax, {}},
      {u"1 2", 0, 50, kMessage_ChapterPageCharacter, {}},
      {u"1;2", 0, 50, kMessage_ChapterPageCharacter, {}},
      {u"7,", 0, 50, 0, {7}},
      {u"1,3-5,", 0, 50, 0, {1, 3, 4, 5}},
      {u"", 0, 50, 0, {}},
      {u"30000", 0, 50, 0, {30000}},
      // The same page twice, by number or inside a range, is added once in kinds 0 to 2.
      {u"2,2,1-3,3", 0, 50, 0, {1, 2, 3}},
      {u"4,4", 2, 50, 0, {4}},
      // A ninth value with room for eight, from a range or from a single number.
      {u"1-8", 0, 8, 0, PageRun(1, 8)},
      {u"1-9", 0, 8, kMessage_ChapterFull, {}},
      {u"1-8,9", 0, 8, kMessage_ChapterFull, {}},
      {u"1,2,3,4,5,6,7,8,9", 0, 8, kMessage_ChapterFull, {}},
      {u"1-2,3-4,5-6,7-8,9-10", 3, 4, kMessage_ChapterFull, {}},
      {u"1", 0, 0, kMessage_ChapterFull, {}},
      // A maximum of 512 or more still leaves 511 values: the list has no more room.
      {u"1-511", 0, 600, 0, PageRun(1, 511)},
      {u"1-512", 0, 600, kMessage_ChapterFull, {}},
      {u"1-511,600", 0, 32767, kMessage_ChapterFull, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    PageTextOutcome outcome = ParseTypedPages(c.text, c.max, c.kind);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.values, c.values);
  }
}

// Kind 3 keeps one value per range, the range's start, with the range as its text; the sort
// moves each text with its value and leaves equal values in their order.
TEST(PageText, KindThreeRangesKeepTheirTextsThroughTheSort) {
  struct Case {
    const char16_t* text;
    std::vector<DWORD> values;
    std::vector<std::u16string> texts;
  };
  const Case cases[] = {
      {u"3-5,3", {3}, {u"3-5"}},
      {u"8-9,1-2,5", {1, 5, 8}, {u"1-2", u"5", u"8-9"}},
      {u"4-4,9-7", {4, 7}, {u"4", u"7-9"}},
      {u"3-5,3-4", {3, 3}, {u"3-5", u"3-4"}},
      {u"29999-30000", {29999}, {u"29999-30000"}},
  };
  for (const Case& c : cases) {
    PageTextOutcome outcome = ParseTypedPages(c.text, 50, kChapterKindPageRange);
    EXPECT_EQ(outcome.message, 0u);
    EXPECT_EQ(outcome.values, c.values);
    EXPECT_EQ(outcome.texts, c.texts);
  }
}

// Texts far longer than the dialog reads stay inside their buffers: a long valid text and a
// long run of digits.
TEST(PageText, LongTextsAreReadWithinTheirBuffers) {
  std::u16string repeated;
  while (repeated.size() < 10000) repeated += u"1-2,";
  PageTextOutcome outcome = ParseTypedPages(repeated, 50, 0);
  EXPECT_EQ(outcome.message, 0u);
  EXPECT_EQ(outcome.values, (std::vector<DWORD>{1, 2}));

  EXPECT_EQ(ParseTypedPages(std::u16string(10000, u'9'), 50, 0).message, kMessage_ChapterPageSyntax);
}

// The sort orders the values of a shuffled full list and clears what lies beyond them.
TEST(PageText, TheSortOrdersAFullListAndClearsTheRest) {
  auto list = std::make_unique<PageList>();
  for (int i = 0; i < kPageListCapacity; ++i) list->values[i] = static_cast<DWORD>((i * 37) % 511 + 1);
  SortPageValues(list.get(), kPageListMaxValues, false);
  for (int i = 0; i < kPageListMaxValues; ++i) EXPECT_EQ(list->values[i], static_cast<DWORD>(i + 1));
  EXPECT_EQ(list->values[kPageListMaxValues], 0u);
}

}  // namespace
