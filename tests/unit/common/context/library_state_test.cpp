/*
 * Checks that the module handle is null before attach, equals the attached value afterwards, and
 * is null again after detach.
 */
#include "context/library_state.h"

#include <gtest/gtest.h>

TEST(LibraryState, AttachKeepsTheModuleHandleUntilDetach) {
  auto* module = reinterpret_cast<HINSTANCE>(0x1000);
  EXPECT_EQ(LibraryModuleHandle(), nullptr);
  LibraryProcessAttach(module, nullptr);
  EXPECT_EQ(LibraryModuleHandle(), module);
  LibraryProcessDetach();
  EXPECT_EQ(LibraryModuleHandle(), nullptr);
}
