// The ANSI DEVMODE of ExcGetDriverDevmode, byte by byte against the DEVMODEW it comes from.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "exc/exclusive_api.h"
#include "machine_fixture.h"
#include "winsub/machine.h"
#include "winsub/unaligned.h"

namespace {

class DevmodeAnsiTest : public MachineTest {};

TEST_F(DevmodeAnsiTest, PublicPartNarrowedPrivatePartKept) {
  std::vector<BYTE> wide(KOLTEXC_DEVMODEW_SIZE);
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<BYTE>(i * 7 + 3);
  winsub::StoreU16(wide.data() + 68, 220);   // dmSize
  winsub::StoreU16(wide.data() + 70, 1016);  // dmDriverExtra
  const char16_t form[] = u"Letter \u00e9";
  std::memset(wide.data() + 102, 0, 64);
  std::memcpy(wide.data() + 102, form, sizeof(form) - 2);
  std::vector<BYTE> ansi(KOLTEXC_DEVMODEA_SIZE, 0xEE);
  AssembleDevmodeA(wide.data(), "Printer", ansi.data());

  EXPECT_STREQ(reinterpret_cast<const char*>(ansi.data()), "Printer");
  EXPECT_EQ(std::vector<BYTE>(ansi.begin() + 8, ansi.begin() + 32), std::vector<BYTE>(24, 0));
  EXPECT_EQ(winsub::LoadU16(ansi.data() + 36), 156);  // dmSize less the two names' 64 bytes
  for (size_t i = 32; i < 70; ++i) {
    if (i == 36 || i == 37) continue;
    EXPECT_EQ(ansi[i], wide[i + 32]) << "byte " << i;
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(ansi.data() + 70), "Letter \xe9");
  EXPECT_EQ(std::vector<BYTE>(ansi.begin() + 79, ansi.begin() + 102), std::vector<BYTE>(23, 0));
  EXPECT_EQ(std::vector<BYTE>(ansi.begin() + 102, ansi.end()),
            std::vector<BYTE>(wide.begin() + 166, wide.end()));
}

// A DEVMODEW that claims more than it holds gives no more than both blocks hold.
TEST_F(DevmodeAnsiTest, ClaimedSizesAreHeldToTheBlocks) {
  std::vector<BYTE> wide(KOLTEXC_DEVMODEW_SIZE, 0x11);
  winsub::StoreU16(wide.data() + 68, 0xFFFF);
  winsub::StoreU16(wide.data() + 70, 0xFFFF);
  std::vector<BYTE> ansi(KOLTEXC_DEVMODEA_SIZE + 4, 0xEE);
  AssembleDevmodeA(wide.data(), nullptr, ansi.data());
  EXPECT_EQ(ansi[KOLTEXC_DEVMODEA_SIZE - 1], 0x11);
  EXPECT_EQ(ansi[KOLTEXC_DEVMODEA_SIZE], 0xEE);
  EXPECT_EQ(ansi[0], 0);
  winsub::StoreU16(wide.data() + 68, 10);  // smaller than the public part: no private bytes
  winsub::StoreU16(wide.data() + 70, 0);
  AssembleDevmodeA(wide.data(), "P", ansi.data());
  EXPECT_EQ(ansi[102], 0);
}

}  // namespace
