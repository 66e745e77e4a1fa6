// DrvEscape on an enabled instance: every answer, what each escape leaves in the settings and
// in the output, and that no escape reads past its input or writes past its output.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/gr_machine.h"
#include "command_text/driver_strings.h"
#include "context/printer_context.h"
#include "kolt/job_stream.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"

namespace {
using Bytes = std::vector<BYTE>;
// Fills the output buffers before each call, so that any byte an escape writes beyond its answer
// can be seen.
constexpr BYTE kUntouched = 0xCC;
// The failure answer of escape 17, kept apart from the 0 that other escapes give when they refuse.
constexpr ULONG kFailed = 0xFFFFFFFF;

// The unterminated form checks that an escape stops at the given input size instead of looking for
// a zero.
Bytes Text(const std::string& s, bool terminated = true) {
  Bytes b(s.begin(), s.end());
  if (terminated) b.push_back(0);
  return b;
}
Bytes U16(uint16_t v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}; }
Bytes I32(int32_t v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}
// The size is in bytes, two for each character. The buffer starts zeroed, so the terminator needs
// no separate write.
Bytes Wide(const std::u16string& s, bool terminated = true) {
  Bytes b((s.size() + (terminated ? 1 : 0)) * 2, 0);
  std::memcpy(b.data(), s.data(), s.size() * 2);
  return b;
}
Bytes Floats(float a, float b, float c, float d) {
  float f[4] = {a, b, c, d};
  Bytes out(16);
  std::memcpy(out.data(), f, 16);
  return out;
}
// Driver-string rows: each text in its row, then the end row.
Bytes Rows(const std::vector<std::u16string>& texts) {
  // A row is 526 bytes: two 16-bit words, then a text field of 261 characters. The zeroed extra
  // row at the end is the end row.
  Bytes b((texts.size() + 1) * sizeof(DriverStringRecord), 0);
  for (size_t i = 0; i < texts.size(); ++i) {
    uint16_t key = static_cast<uint16_t>(731 + 2 * i), id = static_cast<uint16_t>(15000 + i);
    BYTE* row = b.data() + i * sizeof(DriverStringRecord);
    std::memcpy(row, &key, 2);
    std::memcpy(row + 2, &id, 2);
    // A longer text fills all 261 places and leaves no terminator in the row. Of 300 characters
    // 261 are copied, so the reader itself must stop at 260 to have room for its own terminator.
    std::memcpy(row + 4, texts[i].data(), std::min<size_t>(texts[i].size(), 261) * 2);
  }
  return b;
}

class DrvEscapeTest : public GrMachineTest {
 protected:
  void SetUp() override {
    GrMachineTest::SetUp();
    // The driver string table is shared by the process and not held by an instance, so it is reset
    // on both sides of a test to keep texts from leaking into the next one.
    ResetDriverStringTable();
  }
  void TearDown() override {
    ResetDriverStringTable();
    GrMachineTest::TearDown();
  }
  std::string ItemText(Pdev* pdev, WORD setting) {
    return reinterpret_cast<const char*>(GetItemValue(pdev->context, setting));
  }
  std::u16string TableText(int row) {
    DriverStringRecord rows[kDriverStringRows];
    // Works on a copy of the whole table, so a check sees what the escape stored and not its
    // input.
    CopyDriverStringTable(rows);
    return rows[row].text;
  }
};

// The cases run in order on one instance, and some build on what an earlier one left: the refused
// path of 260 characters must leave the 259 already stored, and the single driver string must
// leave "Two" in the next row. Take care when reordering or removing rows.
TEST_F(DrvEscapeTest, AnswersOutputsAndBounds) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  const std::u16string long300(300, u'x');
  // Three characters and 256 more make 259, the longest path that fits a buffer of 260 with its
  // terminator.
  const std::u16string path259 = u"C:\\" + std::u16string(256, u'p');
  const float width = static_cast<float>(pdev->printableWidth),
              length = static_cast<float>(pdev->printableLength);
  struct Case {
    const char* name;
    ULONG code;
    Bytes input;
    bool noInput;      // pass a null input (its size still given)
    ULONG inputSize;   // 0: the input's size
    ULONG outputSize;  // the room offered; 0: no output
    ULONG answer;
    Bytes output;  // the expected leading bytes; the rest of the room stays untouched
    std::function<void()> check;
  };
  // Texts are refused when the room lacks even the terminator: the version has 25 characters, so
  // 25 bytes fail, and the spool DLL name needs 13 for its 12. Copies and default source differ:
  // they still answer 1 with too little room and just leave the output alone, and the copies are
  // set all the same. The expected values read with GetItemValue are taken while this table is
  // built, before the first case runs.
  const Case kCases[] = {
      {"query 17", 8, U16(17), false, 0, 0, 999, {}, {}},
      {"query 19 outside raw mode", 8, U16(19), false, 0, 0, 0, {}, {}},
      {"query 122", 8, U16(122), false, 0, 0, 1, {}, {}},
      {"query 7", 8, U16(7), false, 0, 0, 0, {}, {}},
      {"query without input", 8, {}, true, 2, 0, 0, {}, {}},
      {"query with one byte", 8, U16(17), false, 1, 0, 0, {}, {}},
      {"copies 0", 17, I32(0), false, 0, 4, 1, I32(1), [&] { EXPECT_EQ(pdev->copies, 1); }},
      {"copies 5000", 17, I32(5000), false, 0, 4, 1, I32(999),
       [&] { EXPECT_EQ(GetItemValue(pdev->context, kSetting_dmCopies), 999); }},
      {"copies -3", 17, I32(-3), false, 0, 4, 1, I32(999), {}},
      {"copies 7, output too small", 17, I32(7), false, 0, 3, 1, {}, [&] { EXPECT_EQ(pdev->copies, 7); }},
      {"copies without input", 17, {}, true, 4, 4, kFailed, {}, {}},
      {"copies, input too short", 17, I32(7), false, 2, 4, kFailed, {}, {}},
      {"pass-through outside raw mode", 19, U16(0), false, 0, 0, 0, {}, {}},
      {"technology", 20, {}, true, 0, 5, 1, Text("KOLT"), {}},
      {"technology, output too small", 20, {}, true, 0, 4, 0, {}, {}},
      {"technology without output", 20, {}, true, 0, 0, 0, {}, {}},
      {"device units outside a page", 42, {}, true, 0, 16, 1, Floats(width, length, 0, 0), {}},
      {"device units, output too small", 42, {}, true, 0, 15, 0, {}, {}},
      {"user code cut to its field",
       111,
       Text("123456789012"),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(ItemText(pdev, kSetting_rdmUserCode), "12345678"); }},
      {"user code, unterminated short input",
       111,
       Text("ab", false),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(ItemText(pdev, kSetting_rdmUserCode), "ab"); }},
      {"user code cleared without input",
       111,
       {},
       true,
       9,
       0,
       1,
       {},
       [&] { EXPECT_EQ(ItemText(pdev, kSetting_rdmUserCode), ""); }},
      {"owner name",
       112,
       Text("Ann"),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(ItemText(pdev, kSetting_rdmOwnerName), "Ann"); }},
      {"telephone number",
       116,
       Text(std::string(80, '5')),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(ItemText(pdev, kSetting_rdmTelNo), std::string(64, '5')); }},
      {"authentication password",
       125,
       Text(std::string(200, 'k')),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(ItemText(pdev, kSetting_wdmAuthenticationPassword), std::string(192, 'k')); }},
      {"telephone line twelve",
       117,
       Text(" 12"),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(GetItemValue(pdev->context, kSetting_rdmTelLine), 12); }},
      {"telephone line, input ends within the digits",
       117,
       Text("345", false),
       false,
       2,
       0,
       1,
       {},
       [&] { EXPECT_EQ(GetItemValue(pdev->context, kSetting_rdmTelLine), 34); }},
      {"telephone line not a number",
       117,
       Text("x1"),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(GetItemValue(pdev->context, kSetting_rdmTelLine), 0); }},
      {"telephone line without input", 117, {}, true, 4, 0, 0, {}, {}},
      {"default source",
       119,
       {},
       true,
       0,
       2,
       1,
       U16(static_cast<uint16_t>(GetItemValue(pdev->context, kSetting_dmDefaultSource))),
       {}},
      {"default source, output too small", 119, {}, true, 0, 1, 1, {}, {}},
      {"print method",
       120,
       {},
       true,
       0,
       2,
       1,
       U16(static_cast<uint16_t>(GetItemValue(pdev->context, kSetting_rdmPrnMethod))),
       {}},
      {"API use without output", 126, {}, true, 0, 0, 1, {}, {}},
      {"data path",
       121,
       Wide(u"C:\\Data\\user.ini"),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(std::u16string(pdev->context->workArea->userIniPath), u"C:\\Data\\user.ini"); }},
      {"data path of 259 characters",
       121,
       Wide(path259),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(std::u16string(pdev->context->workArea->userIniPath), path259); }},
      {"data path of 260 characters",
       121,
       Wide(path259 + u"q"),
       false,
       0,
       0,
       0,
       {},
       [&] { EXPECT_EQ(std::u16string(pdev->context->workArea->userIniPath), path259); }},
      {"data path, unterminated",
       121,
       Wide(u"D:\\x", false),
       false,
       0,
       0,
       1,
       {},
       [&] { EXPECT_EQ(std::u16string(pdev->context->workArea->userIniPath), u"D:\\x"); }},
      {"data path without input", 121, {}, true, 8, 0, 0, {}, {}},
      {"driver strings without input", 122, {}, true, 2104, 0, 1, {}, [&] { EXPECT_EQ(TableText(0), u""); }},
      {"driver strings: 300 characters keep 260",
       122,
       Rows({long300, u"Two", u"Three"}),
       false,
       0,
       0,
       1,
       {},
       [&] {
         EXPECT_EQ(TableText(0), long300.substr(0, 260));
         // The row after an overlong text must be read from its own start, not from where the long
         // text stopped.
         EXPECT_EQ(TableText(2), u"Three");
       }},
      {"driver strings: one row leaves the others",
       122,
       Rows({u"Only"}),
       false,
       526,
       0,
       1,
       {},
       [&] {
         EXPECT_EQ(TableText(0), u"Only");
         // The input size of 526 covers just one row, so the end row is never offered. Reading has
         // to stop at the input's end, and row 1 keeps its text from the case before.
         EXPECT_EQ(TableText(1), u"Two");
       }},
      {"library version", 140, {}, true, 0, 40, 1, Text("GXBASE.LIB MASTER 1.70.07"), {}},
      {"library version, output too small", 140, {}, true, 0, 25, 0, {}, {}},
      {"spool DLL name", 141, {}, true, 0, 13, 1, Text("QV48N894.DLL"), {}},
      {"spool DLL name, output too small", 141, {}, true, 0, 12, 0, {}, {}},
      {"unsupported", 7, Text("x"), false, 0, 8, 0, {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes input = c.input;
    // A size of 0 in a case stands for the input's real length. A null input with no size given is
    // therefore passed with size 0.
    ULONG inputSize = c.inputSize ? c.inputSize : static_cast<ULONG>(input.size());
    // Eight bytes more than the escape is told about, to catch a write past the offered room
    // without damaging other memory.
    Bytes output(c.outputSize + 8, kUntouched);
    ULONG answer = DrvEscape(&so, c.code, inputSize, c.noInput ? nullptr : input.data(), c.outputSize,
                             c.outputSize ? output.data() : nullptr);
    EXPECT_EQ(answer, c.answer);
    // Guards the range built on the next line against a case that expects more than it offers.
    ASSERT_LE(c.output.size(), c.outputSize);
    EXPECT_EQ(Bytes(output.begin(), output.begin() + static_cast<long>(c.output.size())), c.output);
    // Covers the unused room and the guard bytes. For the technology name with room for 5, bytes 0
    // to 4 hold the text and bytes 5 to 12 must still be 0xCC.
    for (size_t i = c.output.size(); i < output.size(); ++i) ASSERT_EQ(output[i], kUntouched) << "byte " << i;
    // Run after the call, while the settings still show what this case did to them.
    if (c.check) c.check();
  }
  // In a page the offsets come in too.
  pdev->flags |= kPdevPageOpen;
  float units[4] = {};
  EXPECT_EQ(DrvEscape(&so, 42, 0, nullptr, sizeof units, units), 1u);
  EXPECT_EQ(Bytes(reinterpret_cast<BYTE*>(units), reinterpret_cast<BYTE*>(units) + 16),
            Floats(width, length, static_cast<float>(pdev->xOffset), static_cast<float>(pdev->yOffset)));
  // The page was opened by the flag alone, without the page hooks, so the flag is taken back
  // before the instance is torn down.
  pdev->flags &= ~kPdevPageOpen;
}

TEST_F(DrvEscapeTest, AnInvalidInstanceAnswersNothing) {
  SURFOBJ so{};
  // Zeroed and far smaller than a Pdev, whose glyph cache alone has 1024 heads, so validity has to
  // be settled from the first bytes.
  Bytes junk(64, 0);
  so.dhpdev = reinterpret_cast<DHPDEV>(junk.data());
  SetLastError(0);
  // Query 17 answers 999 on a valid instance, so 0 here comes from the refusal. The temporary
  // input lives until the call returns.
  EXPECT_EQ(DrvEscape(&so, 8, 2, U16(17).data(), 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
}  // namespace
