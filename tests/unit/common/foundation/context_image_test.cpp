/*
 * Checks how the parts of a settings image are found from 16-bit words stored inside the image
 * itself. Each test builds an image, lets a context point at it and compares the returned
 * addresses with the image start plus the stored word. Words that lead past the end, a context
 * without an image and a null context must give null.
 */
#include "foundation/context_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/no_op_hooks.h"
#include "settings/settings_image.h"
#include "tables/shared_tables.h"
#include "test_context.h"
#include "winsub/unaligned.h"

namespace {
// A settings image whose dmSize and block-offset words are given.
std::vector<BYTE> ImageWith(WORD dmSize, WORD block2, WORD block3) {
  // The vector starts zeroed, so just the three words written below differ from zero. The offset
  // table counts from zero: entries 1 and 2 belong to blocks 2 and 3.
  std::vector<BYTE> image(SettingsImageSize());
  winsub::StoreU16(image.data() + kDevmodeSizeAt, dmSize);
  winsub::StoreU16(image.data() + kImageBlockOffsetAt[1], block2);
  winsub::StoreU16(image.data() + kImageBlockOffsetAt[2], block3);
  return image;
}
}  // namespace

TEST(ContextImage, PartsLieWhereTheImageWordsSay) {
  std::vector<BYTE> image = ImageWith(220, 1236, 6500);
  TestContext context;
  // The context gets a bare pointer into the vector. The vector is declared first, so it is
  // destroyed after the context.
  context->settingsImage = image.data();
  EXPECT_EQ(GetContextDevmode(context.get()), image.data());
  EXPECT_EQ(PrivatePartAddress(context.get()), image.data() + 220);
  EXPECT_EQ(GetPrivateDevmode(context.get()), image.data() + 220);
  EXPECT_EQ(GetSettingsBlock2(context.get()), image.data() + 1236);
  EXPECT_EQ(GetSettingsBlock3(context.get()), image.data() + 6500) << "block 3 ends at the image's end";
}

TEST(ContextImage, WordsThatPointAPartOutOfTheImageGiveNull) {
  // The words come from merged DEVMODEs: a part that would run past the image is refused.
  struct Case {
    const char* name;
    // Each part has its own limit because the parts differ in length. Block 3 may start at 6500
    // but not at 6501, while the longer block 2 must start by 5320.
    WORD dmSize, block2, block3;
    bool privatePart, second, third;
  } cases[] = {
      {"every part one byte too far", 9569, 5321, 6501, false, false, false},
      {"every part just fits", 9568, 5320, 6500, true, true, true},
      {"words at their maximum", 0xFFFF, 0xFFFF, 0xFFFF, false, false, false},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> image = ImageWith(c.dmSize, c.block2, c.block3);
    TestContext context;
    context->settingsImage = image.data();
    EXPECT_EQ(PrivatePartAddress(context.get()) != nullptr, c.privatePart) << c.name;
    EXPECT_EQ(GetSettingsBlock2(context.get()) != nullptr, c.second) << c.name;
    EXPECT_EQ(GetSettingsBlock3(context.get()) != nullptr, c.third) << c.name;
  }
}

TEST(ContextImage, NoContextOrNoImageGivesNull) {
  TestContext context;  // a context of a kind without a settings image
  // The cast gives both list entries one type; a plain nullptr beside a pointer would not let the
  // list's type be deduced.
  for (PrinterContext* which : {static_cast<PrinterContext*>(nullptr), context.get()}) {
    EXPECT_EQ(GetContextDevmode(which), nullptr);
    EXPECT_EQ(PrivatePartAddress(which), nullptr);
    EXPECT_EQ(GetPrivateDevmode(which), nullptr);
    EXPECT_EQ(GetSettingsBlock2(which), nullptr);
    EXPECT_EQ(GetSettingsBlock3(which), nullptr);
  }
}

TEST(ContextImage, EmptyHookSlotsLeaveTheContextAlone) {
  std::vector<BYTE> image = ImageWith(220, 1236, 6500);
  // A full copy is compared afterwards, so a change to any byte of the image shows up.
  std::vector<BYTE> before = image;
  TestContext context;
  context->settingsImage = image.data();
  NoOpHook(1, context.get());
  NoOpHook4(169, 2, 3, context.get());
  NoOpHook(0, nullptr);
  NoOpHook4(0, 0, 0, nullptr);
  EXPECT_EQ(image, before);
}
