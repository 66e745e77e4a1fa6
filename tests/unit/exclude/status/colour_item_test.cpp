// The colour choice through the settings API on the fuller sample model made a colour machine:
// item 5 exchanges the DEVMODE's own dmColor values, 1 monochrome and 2 colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "api/api_exports.h"
#include "foundation/context_image.h"
#include "full_model_fixture.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"

namespace {

constexpr DWORD kColourItem = 5;
constexpr DWORD kMonochrome = 1, kColour = 2;

class ColourItem : public FullModelFixture {
 protected:
  void Prepare() override { SetItemValue(context_, kSetting_rdmMachineTypeColor, 1); }
  SHORT DevmodeColor() { return reinterpret_cast<const DEVMODEW*>(GetContextDevmode(context_))->dmColor; }
};

TEST_F(ColourItem, SetThenGetRoundTripsTheDevmodeValues) {
  for (DWORD value : {kColour, kMonochrome, kColour}) {
    SCOPED_TRACE(value);
    std::vector<BYTE> data = Structure(32, 1, {{4, value}});
    ASSERT_EQ(ApiSetStatus(handle_, kColourItem, data.data(), nullptr, 0), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(DevmodeColor(), static_cast<SHORT>(value));
    EXPECT_EQ(GetValue(kColourItem, 1, 4), value);
  }
}

// Values that are no dmColor value are refused and change nothing.
TEST_F(ColourItem, OtherValuesAreRefused) {
  for (DWORD value : {0u, 3u}) {
    SCOPED_TRACE(value);
    const Settings before = Take();
    std::vector<BYTE> data = Structure(32, 1, {{4, value}});
    EXPECT_EQ(ApiSetStatus(handle_, kColourItem, data.data(), nullptr, 0), -1);
    EXPECT_EQ(ApiGetLastError(handle_), 7);
    EXPECT_TRUE(Take() == before);
  }
}

}  // namespace
