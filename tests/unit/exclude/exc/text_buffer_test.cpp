// The text buffer: growth in whole steps that keeps the content and its terminator, and
// failed growth that keeps what was written.
#include "exc/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "faults.h"

namespace {

// An append that exactly fills the block still leaves room for the terminator it copies.
TEST(TextBufferTest, GrowsInStepsKeepingContentAndTerminator) {
  TextBuffer buffer{};
  ASSERT_EQ(InitTextBuffer(&buffer), 0);
  EXPECT_EQ(buffer.capacity, kTextBufferStep);
  std::string expected;
  std::string chunk(kTextBufferStep - 1, 'a');
  ASSERT_EQ(AppendText(&buffer, chunk.c_str()), 0);
  expected += chunk;
  EXPECT_EQ(buffer.capacity, kTextBufferStep);
  ASSERT_EQ(AppendByte(&buffer, 'b'), 0);
  expected += 'b';
  EXPECT_EQ(buffer.capacity, 2 * kTextBufferStep);
  for (int i = 0; i < 3000; ++i) {
    std::string line = "@PJL SET N" + std::to_string(i) + " = " + std::to_string(i) + " \r\n";
    ASSERT_EQ(AppendText(&buffer, line.c_str()), 0);
    expected += line;
  }
  EXPECT_EQ(buffer.length, static_cast<int32_t>(expected.size()));
  EXPECT_EQ(buffer.capacity % kTextBufferStep, 0);
  EXPECT_GT(buffer.capacity, buffer.length);
  EXPECT_EQ(std::string(buffer.data, static_cast<size_t>(buffer.length)), expected);
  EXPECT_EQ(buffer.data[buffer.length], '\0');
  FreeTextBuffer(&buffer);
  EXPECT_EQ(buffer.capacity, 0);
  EXPECT_EQ(buffer.length, 0);
}

TEST(TextBufferTest, CountsAppendedBytesAndTakesBack) {
  TextBuffer buffer{};
  ASSERT_EQ(InitTextBuffer(&buffer), 0);
  ASSERT_EQ(AppendText(&buffer, "ab"), 0);
  ASSERT_EQ(AppendByte(&buffer, '\0'), 0);
  ASSERT_EQ(AppendText(&buffer, "cd"), 0);
  EXPECT_EQ(buffer.length, 5);
  EXPECT_EQ(std::string(buffer.data, 6), std::string("ab\0cd\0", 6));
  TruncateTextBuffer(&buffer, 2);
  EXPECT_EQ(buffer.length, 2);
  EXPECT_STREQ(buffer.data, "ab");
  FreeTextBuffer(&buffer);
}

// A growth that fails answers -1 and keeps everything written before it.
TEST(TextBufferTest, FailedGrowthKeepsContent) {
  std::string chunk(3000, 'x');
  FaultLoopResult result = FailEachAllocation([&] {
    TextBuffer buffer{};
    if (InitTextBuffer(&buffer) != 0) {
      EXPECT_EQ(buffer.capacity, 0);
      return false;
    }
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
      int32_t before = buffer.length;
      ok = AppendText(&buffer, chunk.c_str()) == 0;
      if (!ok) {
        EXPECT_EQ(buffer.length, before);
        EXPECT_EQ(std::string(buffer.data, static_cast<size_t>(before)),
                  std::string(static_cast<size_t>(before), 'x'));
      }
    }
    FreeTextBuffer(&buffer);
    return ok;
  });
  EXPECT_TRUE(result.succeeded);
  EXPECT_GT(result.runs, 2u);
}

}  // namespace
