// A caller's DEVMODE gets the context's settings in the sizes it named.
#include "ui64/services/devmode_sizes.h"

#include <gtest/gtest.h>

#include <vector>

#include "context/printer_context.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui_fixture.h"

namespace {

// Hands WriteCallerDevmode an input DEVMODE with the older size and version and no private part,
// and checks the sizes, the version and the extent of what it writes. One setting of the context
// is switched between the runs, and a call without either structure must answer -1.
class WriteCallerDevmodeTest : public UiTest {};

TEST_F(WriteCallerDevmodeTest, AnOldCallerWithoutAPrivatePart) {
  PrinterContext* context =
      CreatePrinterContext(printer_, printer_, nullptr, 0, kModeInterface, 0, nullptr, nullptr);
  ASSERT_NE(context, nullptr);
  struct Case {
    INT_PTR hiddenSwitch;
    WORD size, extra;
  };
  const Case cases[] = {{0, kDevmodeSize188, 0}, {1, kDevmodeSize188, kPrivateDevmodeBytes}};
  for (const Case& c : cases) {
    SetItemValue(context, kSetting_rdmHidden3Func0, c.hiddenSwitch);
    // The 0xEE fill shows a byte written too far, up to 16 bytes past kDevmodeBytes.
    std::vector<BYTE> in(kDevmodeSize188, 0), out(kDevmodeBytes + 16, 0xEE);
    auto* input = reinterpret_cast<DEVMODEW*>(in.data());
    input->dmSpecVersion = kSpecVersion188;
    input->dmSize = kDevmodeSize188;
    auto* output = reinterpret_cast<DEVMODEW*>(out.data());
    EXPECT_EQ(WriteCallerDevmode(context->settingsImage, input, output, context), 1);
    EXPECT_EQ(output->dmSize, c.size);
    EXPECT_EQ(output->dmSpecVersion, kSpecVersion188);
    // The input names no extra bytes in either run, so the private size follows the switched
    // setting: 0 gives none, 1 gives kPrivateDevmodeBytes.
    EXPECT_EQ(output->dmDriverExtra, c.extra);
    // Nothing is written past the sizes handed back.
    for (size_t i = c.size + c.extra; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
  }
  EXPECT_EQ(WriteCallerDevmode(context->settingsImage, nullptr, nullptr, context), -1);
  DestroyPrinterContext(context, kDestroyNowReason);
}

}  // namespace
