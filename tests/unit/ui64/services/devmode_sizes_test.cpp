// A caller's DEVMODE gets the context's settings in the sizes it named.
#include "ui64/session/devmode_sizes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/printer_context.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui_context_fixture.h"

namespace {

class WriteCallerDevmodeTest : public UiContextTest {};

TEST_F(WriteCallerDevmodeTest, AnOldCallerWithoutAPrivatePart) {
  struct Case {
    INT_PTR hiddenSwitch;
    WORD size, extra;
  };
  const Case cases[] = {{0, kDevmodeSize188, 0}, {1, kDevmodeSize188, kPrivateDevmodeBytes}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmHidden3Func0, c.hiddenSwitch);
    std::vector<BYTE> in(kDevmodeSize188, 0), out(kDevmodeBytes + 16, 0xEE);
    auto* input = reinterpret_cast<DEVMODEW*>(in.data());
    input->dmSpecVersion = kSpecVersion188;
    input->dmSize = kDevmodeSize188;
    auto* output = reinterpret_cast<DEVMODEW*>(out.data());
    EXPECT_EQ(WriteCallerDevmode(context_->settingsImage, input, output, context_), 1);
    EXPECT_EQ(output->dmSize, c.size);
    EXPECT_EQ(output->dmSpecVersion, kSpecVersion188);
    EXPECT_EQ(output->dmDriverExtra, c.extra);
    // Nothing is written past the sizes handed back.
    for (size_t i = c.size + c.extra; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
  }
  EXPECT_EQ(WriteCallerDevmode(context_->settingsImage, nullptr, nullptr, context_), -1);
}

// Each caller form gets the smaller size of each part, its own version words where it keeps
// its own private size, and nothing past the sizes handed back. A public size below the
// smallest version's, or one the copy cannot read, gets the driver's whole DEVMODE: never the
// private part over the public fields.
TEST_F(WriteCallerDevmodeTest, EachCallerFormGetsItsSizes) {
  const auto* own = reinterpret_cast<const DEVMODEW*>(context_->settingsImage);
  ASSERT_EQ(own->dmSize, kDevmodeSize220);
  ASSERT_EQ(own->dmDriverExtra, kPrivateDevmodeBytes);
  struct Case {
    const char* what;
    WORD specVersion, size, extra, driverVersion;
    WORD outSize, outExtra, outDriverVersion;
  };
  const WORD ownVersion = own->dmDriverVersion;
  const Case cases[] = {
      {"the driver's own form", kSpecVersion220, kDevmodeSize220, kPrivateDevmodeBytes, ownVersion,
       kDevmodeSize220, kPrivateDevmodeBytes, ownVersion},
      {"a shorter private part", kSpecVersion220, kDevmodeSize220, 500, 0x0123, kDevmodeSize220, 500, 0x0123},
      {"a larger public part", kSpecVersion220, 240, kPrivateDevmodeBytes, ownVersion, kDevmodeSize220,
       kPrivateDevmodeBytes, ownVersion},
      {"a larger private part", kSpecVersion220, kDevmodeSize220, 2000, 0x0123, kDevmodeSize220,
       kPrivateDevmodeBytes, ownVersion},
      {"dmSize 0", 0, 0, 0, 0, kDevmodeSize220, kPrivateDevmodeBytes, ownVersion},
      {"dmSize 1", kSpecVersion220, 1, kPrivateDevmodeBytes, ownVersion, kDevmodeSize220,
       kPrivateDevmodeBytes, ownVersion},
      {"dmSize 64", kSpecVersion220, 64, 0, 0, kDevmodeSize220, kPrivateDevmodeBytes, ownVersion},
      {"dmSize 187", kSpecVersion188, 187, 0, 0, kDevmodeSize220, kPrivateDevmodeBytes, ownVersion},
      {"an unreadable version", 0, 200, 0, 0, kDevmodeSize220, kPrivateDevmodeBytes, ownVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in(4096, 0), out(kDevmodeBytes + 1100, 0xEE);
    auto* input = reinterpret_cast<DEVMODEW*>(in.data());
    input->dmSpecVersion = c.specVersion;
    input->dmSize = c.size;
    input->dmDriverExtra = c.extra;
    input->dmDriverVersion = c.driverVersion;
    auto* output = reinterpret_cast<DEVMODEW*>(out.data());
    EXPECT_EQ(WriteCallerDevmode(context_->settingsImage, input, output, context_), 1);
    EXPECT_EQ(output->dmSize, c.outSize);
    EXPECT_EQ(output->dmDriverExtra, c.outExtra);
    EXPECT_EQ(output->dmDriverVersion, c.outDriverVersion);
    EXPECT_EQ(output->dmSpecVersion, kSpecVersion220);
    // The public settings are the context's, not a private part moved over them.
    EXPECT_EQ(output->dmFields, own->dmFields);
    EXPECT_EQ(output->dmPaperSize, own->dmPaperSize);
    EXPECT_EQ(output->dmOrientation, own->dmOrientation);
    EXPECT_EQ(std::u16string(output->dmDeviceName), std::u16string(own->dmDeviceName));
    // The private part starts where the output's public part ends, with the context's bytes.
    const BYTE* part = out.data() + output->dmSize;
    const BYTE* ownPart = context_->settingsImage + own->dmSize;
    EXPECT_EQ(std::vector<BYTE>(part, part + 16), std::vector<BYTE>(ownPart, ownPart + 16));
    for (size_t i = size_t{output->dmSize} + output->dmDriverExtra; i < out.size(); ++i)
      ASSERT_EQ(out[i], 0xEE) << i;
  }
}

}  // namespace
