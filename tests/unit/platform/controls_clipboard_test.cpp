// The process clipboard: one opener at a time, blocks owned once handed in, and text given in
// one form read back in the other through the ANSI code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/memory.h"
#include "winsub/user.h"

namespace {
// The clipboard is shared by the whole process, so whatever a test leaves on it is emptied here
// before the base fixture is torn down; otherwise the next test would find it.
class ClipboardTest : public MachineTest {
 protected:
  void TearDown() override {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    MachineTest::TearDown();
  }
};

// Returns a block the caller owns until SetClipboardData accepts it. The size counts the
// terminating zero, which readers rely on to find the end: the 7 characters of "Café 12" take (7 +
// 1) * 2 = 16 bytes.
HANDLE WideBlock(const std::u16string& text) {
  HANDLE block = GlobalAlloc(GPTR, (text.size() + 1) * sizeof(WCHAR));
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  GlobalUnlock(block);
  return block;
}

HANDLE AnsiBlock(const std::string& text) {
  HANDLE block = GlobalAlloc(GPTR, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

TEST_F(ClipboardTest, TextComesBackInEitherFormThroughTheCodePage) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, WideBlock(u"Caf\u00E9 12")), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // Only the wide form was put there; the ANSI form counts as available because it can be
  // converted on request.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  auto* ansi = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  ASSERT_NE(ansi, nullptr);
  EXPECT_STREQ(ansi, "Caf\xE9 12");  // code page 1252

  // Removes the wide text and the ANSI form derived from it, so the second half can only read what
  // it puts in itself.
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_NE(SetClipboardData(CF_TEXT, AnsiBlock("na\xEFve")), nullptr);
  auto* wide = static_cast<const WCHAR*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"na\u00EFve");
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  EXPECT_TRUE(CloseClipboard());
}

struct ClosedCase {
  const char* call;
  bool (*run)();
};

TEST_F(ClipboardTest, EveryCallButTheQueryNeedsTheClipboardOpen) {
  const ClosedCase cases[] = {
      {"CloseClipboard", [] { return CloseClipboard() != FALSE; }},
      {"EmptyClipboard", [] { return EmptyClipboard() != FALSE; }},
      {"GetClipboardData", [] { return GetClipboardData(CF_TEXT) != nullptr; }},
  };
  for (const ClosedCase& c : cases) {
    SCOPED_TRACE(c.call);
    // Cleared for each row, so an error left by the row before cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(c.run());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  }
  HANDLE block = AnsiBlock("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);  // not taken: still ours to free
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  GlobalFree(block);
}

TEST_F(ClipboardTest, AnotherThreadCannotOpenItUntilItIsClosed) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL opened = TRUE;
  DWORD error = 0;
  // Joined at once, so the attempt is over before the results are read. The error is fetched
  // inside the thread because each thread has its own last error.
  std::thread([&] {
    opened = OpenClipboard(nullptr);
    error = GetLastError();
  }).join();
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(CloseClipboard());
  std::thread([&] {
    opened = OpenClipboard(nullptr);
    // The thread that opened it closes it, leaving it free for TearDown on the test's thread.
    if (opened) CloseClipboard();
  }).join();
  EXPECT_TRUE(opened);
}
}  // namespace
