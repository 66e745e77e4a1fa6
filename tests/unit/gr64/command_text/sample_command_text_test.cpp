// The sample model's job and page texts through an enabled instance: each is given, so a job
// of the sample printer can start.
#include <gtest/gtest.h>

#include <string>

#include "../support/gr_machine.h"
#include "command_text/command_text.h"
#include "pdev/pdev.h"
#include "tables/setting_ids.h"

namespace {
class SampleCommandTextTest : public GrMachineTest {};

// Both passes, as the record stream makes them.
std::string Text(PrinterContext* context, int (*builder)(PrinterContext*, uint32_t, char*, uint32_t*)) {
  uint32_t length = 0;
  EXPECT_GE(builder(context, 0, nullptr, &length), 0);
  std::string text(length, '\0');
  uint32_t filled = 0;
  EXPECT_GE(builder(context, length, text.data(), &filled), 0);
  EXPECT_EQ(filled, length);
  return text;
}

TEST_F(SampleCommandTextTest, EveryGroupGivesItsText) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(Text(pdev->context, JobStartCommandText),
            "\x1B%-12345X@PJL\r\n@PJL JOB NAME=\"KOLT\"\r\n@PJL SET PAPER=A4\r\n@PJL SET OUTPAPER=A4\r\n"
            "@PJL SET TRAY=AUTO\r\n@PJL SET MEDIATYPE=PLAIN\r\n@PJL SET OUTBIN=STANDARD\r\n"
            "@PJL SET RENDERMODE=GRAYSCALE\r\n@PJL SET COPIES=1\r\n@PJL SET RESOLUTION=600\r\n"
            "@PJL SET TTMODE=TABLE\r\n@PJL SET SIDES=1\r\n@PJL ENTER LANGUAGE=KOLT\r\n");
  EXPECT_EQ(Text(pdev->context, PageStartCommandText),
            "@PJL SET JOBSTART=PAGE\r\n@PJL SET ORIENTATION=PORTRAIT\r\n");
  EXPECT_EQ(Text(pdev->context, PageEndCommandText), "");
}

// The copies line: the NumericValue's leading word multiplies the copies and its first quoted
// number divides them (1 and 1 in the sample).
TEST_F(SampleCommandTextTest, CopiesAreWrittenAsSet) {
  Pdev* pdev = Enable({{kSetting_dmCopies, 7}});
  ASSERT_NE(pdev, nullptr);
  EXPECT_NE(Text(pdev->context, JobStartCommandText).find("@PJL SET COPIES=7\r\n"), std::string::npos);
}
}  // namespace
