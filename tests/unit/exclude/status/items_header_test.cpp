/*
 * Holds the layout of the public status-item structures to fixed numbers, asking both a C function
 * and the C++ compiler for each size or offset.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "kolt/koltdrv_items.h"

extern "C" size_t KoltDrvItemsLayoutFromC(int which);

namespace {

// A C caller and a C++ caller see the same structures.
TEST(ItemsHeaderTest, CAndCppAgree) {
  // The position is the selector passed to the C function, so entries follow its switch cases:
  // index 4 is the version 3 stamp, 420 bytes.
  const size_t cpp[] = {
      sizeof(KoltDrvSimpleItem),     sizeof(KoltDrvSettingsFile),
      sizeof(KoltDrvJobTypeV3),      offsetof(KoltDrvJobTypeV3, sharedPrinterData),
      sizeof(KoltDrvStampV3),        offsetof(KoltDrvDriverInfo, u.fields.bufferBytes),
      sizeof(KoltDrvCopyProtect),    offsetof(KoltDrvPreset, number),
      sizeof(KoltDrvPerfectBinding), offsetof(KoltDrvColorAdjust, imageVariant),
  };
  const size_t expected[] = {32, 824, 484, 480, 420, 28, 172, 816, 56, 14};
  for (int i = 0; i < static_cast<int>(std::size(cpp)); ++i) {
    EXPECT_EQ(KoltDrvItemsLayoutFromC(i), cpp[i]) << i;
    EXPECT_EQ(cpp[i], expected[i]) << i;
  }
}

}  // namespace
