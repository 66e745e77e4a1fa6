// builtin:text printed on the sample printer and dumped: the turned lines carry their
// escapement in the font record and go out as placed characters, the vertical line as a
// column of one vertical font record, and the simulated bold and italic lines say so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "job_dump.h"
#include "kolt/job_stream.h"
#include "sample_printer_host.h"

namespace {
// One record line of a text dump: its name and its key=value fields as they stand.
struct Line {
  std::string name, text;
  std::string Field(const std::string& key) const {
    const size_t at = text.find(" " + key + "=");
    if (at == std::string::npos) return std::string();
    const size_t from = at + key.size() + 2;
    const size_t end = text[from] == '[' ? text.find(']', from) + 1 : text.find(' ', from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }
  long Number(const std::string& key) const { return std::strtol(Field(key).c_str(), nullptr, 10); }
};

std::vector<Line> Records(const std::string& dump) {
  std::vector<Line> out;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string offset, opcode, name;
    if (line.rfind("  ", 0) != 0 || !(words >> offset >> opcode >> name)) continue;
    out.push_back(Line{name, line});
  }
  return out;
}

std::string Codes(const std::u16string& text) {
  std::string out = "[";
  for (char16_t c : text) out += (out.size() > 1 ? "," : "") + std::to_string(int{c});
  return out + "]";
}

std::vector<long> Numbers(const std::string& list) {
  std::vector<long> out;
  std::istringstream in(list.substr(list.empty() ? 0 : 1));
  for (long v; in >> v;) {
    out.push_back(v);
    in.ignore(1);
  }
  return out;
}

class HostTextFonts : public SamplePrinterHost {
 protected:
  HostTextFonts() : SamplePrinterHost("textfonts") {}
  void Prepare() override {
    const std::string job = dir + "/text.prn";
    HostResult r = Run("print --root " + root + " --printer P builtin:text -o " + job);
    ASSERT_EQ(r.exit, 0) << r.err;
    Ready();  // the job is read from the folder, which a cached print leaves to be filled
    r = DumpJobFile(job, false);
    ASSERT_EQ(r.exit, 0) << r.out;
    records_ = Records(r.out);
  }
  // The font record in force where the text's first character is drawn, and that record's
  // index; the text is a run (codes) or characters one a record (code).
  size_t FontOf(const std::u16string& text, size_t* first) {
    size_t font = records_.size();
    for (size_t i = 0; i < records_.size(); ++i) {
      if (records_[i].name == "font") font = i;
      const std::string codes = records_[i].Field("codes");
      const bool run = !codes.empty() && codes == Codes(text);
      const bool chars = records_[i].Number("code") == text[0] && i + 1 < records_.size() &&
                         records_[i + 1].Number("code") == text[1];
      if (run || chars) {
        *first = i;
        return font;
      }
    }
    ADD_FAILURE() << "no record draws the text";
    return records_.size();
  }
  std::vector<Line> records_;
};

TEST_F(HostTextFonts, TurnedLinesCarryTheirEscapementAndPlaceEachCharacter) {
  const struct {
    std::u16string text;
    long escapement;
    int dx, dy;  // the direction the characters go, by sign
  } kRows[] = {{u"Up the page", 90, 0, -1}, {u"Rotated by 30", 30, 1, -1}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.escapement);
    size_t first = 0;
    const size_t font = FontOf(row.text, &first);
    ASSERT_LT(font, first);
    EXPECT_EQ(records_[font].Number("escapement"), row.escapement);
    EXPECT_EQ(records_[font].Number("flags") & kFontVertical, 0);
    // One character record each, their points stepping along the line.
    std::vector<std::vector<long>> points;
    for (size_t i = first; i < records_.size() && records_[i].name == "char"; ++i)
      points.push_back(Numbers(records_[i].Field("origin")));
    ASSERT_EQ(points.size(), row.text.size());
    const long stepX = points.back()[0] - points.front()[0], stepY = points.back()[1] - points.front()[1];
    EXPECT_EQ(stepX > 0 ? 1 : stepX < 0 ? -1 : 0, row.dx) << stepX;
    EXPECT_EQ(stepY > 0 ? 1 : stepY < 0 ? -1 : 0, row.dy) << stepY;
  }
}

TEST_F(HostTextFonts, VerticalLineIsOneColumnGoingDown) {
  size_t first = 0;
  const size_t font = FontOf(u"Vertical", &first);
  ASSERT_LT(font, first);
  EXPECT_EQ(records_[font].Number("escapement"), 0);
  EXPECT_EQ(records_[font].Number("flags") & kFontVertical, kFontVertical);
  const Line& run = records_[first];
  EXPECT_EQ(run.name, "char-run");
  EXPECT_EQ(run.Field("perChar"), "true");
  const std::vector<long> rect = Numbers(run.Field("rect")), deltas = Numbers(run.Field("deltas"));
  ASSERT_EQ(rect.size(), 4u);
  EXPECT_GT(rect[3] - rect[1], 3 * (rect[2] - rect[0]));  // a column, far taller than wide
  ASSERT_EQ(deltas.size(), 8u);
  for (size_t i = 0; i + 1 < deltas.size(); ++i) EXPECT_GT(deltas[i], 0) << i;
}

TEST_F(HostTextFonts, SimulatedBoldAndItalicAreFlagged) {
  const struct {
    std::u16string text;
    long flags;  // of kFontBold and kFontItalic
  } kRows[] = {{u"Arial 10 pt: the quick brown fox", 0},
               {u"Arial 16 pt bold", kFontBold},
               {u"Times New Roman 12 pt italic", kFontItalic},
               {u"Times 20 pt bold italic", kFontBold | kFontItalic}};
  for (const auto& row : kRows) {
    size_t first = 0;
    const size_t font = FontOf(row.text, &first);
    ASSERT_LT(font, records_.size());
    EXPECT_EQ(records_[font].Number("flags") & (kFontBold | kFontItalic), row.flags) << records_[font].text;
  }
}
}  // namespace
