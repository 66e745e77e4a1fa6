// kolthost desc compile and desc dump over the sample model: the counts it reports are
// what the file declares, and bad input gives a message and a non-zero exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "machine_fixture.h"

namespace {

// Statements of the sample file with their text, the multi-line braced ones joined.
std::vector<std::pair<std::string, std::string>> Statements(const std::string& text) {
  // Turns the file into keyword and text pairs, one for each statement. Depth is the number of
  // braces still open: at zero a line may start a statement, above zero it belongs to the last
  // one. The order of the file is kept, and a repeated keyword gives a pair each time.
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(text);
  std::string line;
  int depth = 0;
  while (std::getline(in, line)) {
    if (depth == 0) {
      // Blank lines, lines without a leading star and "*%" lines are skipped before their braces
      // are counted, so a brace in a comment can't open a block.
      if (line.size() < 2 || line[0] != '*' || line[1] == '%') continue;
      // A line "*OpenUI *X: PickOne" gives the keyword "OpenUI". With neither separator,
      // find_first_of returns npos and the keyword runs to the end of the line.
      size_t end = line.find_first_of(" :");
      out.emplace_back(line.substr(1, end - 1), line);
    } else {
      // There is always a last entry here, since depth changes only after a line that was stored.
      out.back().second += "\n" + line;
    }
    for (char c : line) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
  }
  return out;
}

// Fields of a braced rule value: every word that is not a brace.
size_t Fields(const std::string& statement) {
  // The statement must hold a brace: without one, find gives npos and substr throws out_of_range.
  std::istringstream in(statement.substr(statement.find('{')));
  size_t n = 0;
  // Braces are left out only when whitespace sets them apart: "{ 1 2 3 4 }" counts 4, while "{1
  // 2}" would count 2 words with the braces glued on.
  for (std::string word; in >> word;) n += word != "{" && word != "}";
  return n;
}

TEST(DescToolTest, DumpJsonCountsMatchTheSampleFile) {
  std::string path = SourcePath("samples/KOLTFEND.RPD");
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, size_t> records;
  size_t openUi = 0, papers = 0;
  // The number of words that make up one record of each keyword. A block of 12 words under Item is
  // therefore 12 / 4 = 3 records.
  const std::map<std::string, size_t> width = {{"Item", 4},  {"Action", 2},      {"Transact", 2},
                                               {"Alert", 6}, {"AlertAction", 4}, {"Exclusive", 8}};
  for (const auto& [keyword, statement] : Statements(text)) {
    if (keyword == "OpenUI") ++openUi;
    if (keyword == "PageMMValue") ++papers;
    if (keyword == "Judge") ++records["Judge"];
    // Adds up over repeated statements of the same keyword; the division drops an incomplete last
    // record.
    if (width.count(keyword)) records[keyword] += Fields(statement) / width.at(keyword);
  }
  HostResult dump = RunKolthostMerged("desc dump --json " + path);
  ASSERT_EQ(dump.exit, 0) << dump.out;
  const std::string& json = dump.out;
  // Holds only the kinds the sample declares, as an entry is created when its keyword is first
  // met.
  for (const auto& [kind, count] : records) {
    EXPECT_NE(json.find("\"" + kind + "\": " + std::to_string(count)), std::string::npos)
        << kind << " " << count;
  }
  size_t items = 0;
  for (size_t at = json.find("{\"name\": \"RPD_"); at != std::string::npos;
       at = json.find("{\"name\": \"RPD_", at + 1))
    ++items;
  EXPECT_EQ(items, openUi);
  size_t paperEntries = 0;
  // Cuts out the text between the two keys, so a "width" elsewhere in the dump isn't taken for a
  // paper. This relies on "papers" being written before "commandBlocks".
  std::string paperList =
      json.substr(json.find("\"papers\""), json.find("\"commandBlocks\"") - json.find("\"papers\""));
  for (size_t at = paperList.find("\"width\""); at != std::string::npos;
       at = paperList.find("\"width\"", at + 1))
    ++paperEntries;
  EXPECT_EQ(paperEntries, papers);
  EXPECT_NE(json.find("\"fileVersion\": \"9.01\""), std::string::npos);
  EXPECT_NE(json.find("\"deviceFonts\": 4, \"cartridgeFonts\": 2"), std::string::npos);
  EXPECT_NE(
      json.find("\"commandBlocks\": {\"JobStart\": 17, \"JobEnd\": 1, \"PageStart\": 2, \"PageEnd\": 1, "
                "\"DocReset\": 1}"),
      std::string::npos);
}

// Every item record the text dump shows is in the JSON: a Boolean's commands and default,
// a String's default, and the type with its flags beside the raw word.
TEST(DescToolTest, DumpJsonHasEveryItemRecord) {
  HostResult dump = RunKolthostMerged("desc dump --json " + SourcePath("samples/KOLTFEND.RPD"));
  ASSERT_EQ(dump.exit, 0) << dump.out;
  const std::string& json = dump.out;
  auto item = [&](const std::string& name) {
    // The closing quote belongs to the search: RPD_IDC_EDIT_CHOICE_DUPLEX is also the beginning of
    // RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE, and the two have different records.
    size_t at = json.find("{\"name\": \"" + name + "\"");
    if (at == std::string::npos) return std::string();
    // Stops at the next item, so a fragment can't be matched in a neighbour's record. For the last
    // item find gives npos, and the slice runs to the end of the dump.
    return json.substr(at, json.find("{\"name\": \"RPD_", at + 1) - at);
  };
  struct Case {
    const char* item;
    const char* fragment;
  } cases[] = {
      {"RPD_IDC_BASIC_CHOICE_COLOR", "\"type\": \"PickOne|Identity\", \"typeWord\": 4097"},
      {"RPD_IDC_EDIT_CHOICE_DUPLEX", "\"type\": \"Boolean\", \"typeWord\": 4"},
      {"RPD_IDC_EDIT_CHOICE_DUPLEX",
       "\"boolean\": {\"default\": 0, \"trueCommand\": \"@PJL SET DUPLEX=ON\\u000d\\u000a\", "
       "\"falseCommand\": \"@PJL SET DUPLEX=OFF\\u000d\\u000a\"}"},
      {"RPD_IDC_FINISH_CHOICE_PUNCH", "\"falseCommand\": null}"},
      {"RPD_IDC_PRINTTYPE_EDIT_USERID", "\"boolean\": null, \"string\": {\"default\": 0, \"limit\": 8, "},
      {"RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "\"boolean\": null, \"string\": null"},
  };
  for (const Case& c : cases) EXPECT_NE(item(c.item).find(c.fragment), std::string::npos) << c.item;
}

TEST(DescToolTest, CompileWritesAnImageThatDumpsLikeTheFile) {
  // A writable array, because mkdtemp replaces the six X characters in place.
  char pattern[] = "/tmp/kolt-desc-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern, bcs = dir + "/KOLTFEND.BCS", path = SourcePath("samples/KOLTFEND.RPD");
  HostResult r = RunKolthostMerged("desc compile " + path + " --bcs " + bcs);
  ASSERT_EQ(r.exit, 0) << r.out;
  EXPECT_NE(r.out.find(", 0 dropped"), std::string::npos) << r.out;
  HostResult fromFile = RunKolthostMerged("desc dump " + path);
  ASSERT_EQ(fromFile.exit, 0);
  r = RunKolthostMerged("desc dump " + bcs);
  // The image has to carry everything the text dump prints, since both dumps must agree byte for
  // byte.
  EXPECT_EQ(r.out, fromFile.out);
  EXPECT_EQ(r.exit, 0);

  // A corrupted image is refused with one line and a non-zero exit.
  std::fstream file(bcs, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(16272);
  const char junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  file.write(junk, 8);
  // Flushes the junk bytes to disk before the next process reads the image.
  file.close();
  r = RunKolthostMerged("desc dump " + bcs);
  EXPECT_NE(r.exit, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  r = RunKolthostMerged("desc dump " + dir + "/missing.rpd");
  EXPECT_NE(r.exit, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_NE(RunKolthostMerged("desc compile").exit, 0);
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
