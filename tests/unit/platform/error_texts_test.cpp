// FormatMessageW over the system's table of error texts: into a caller's buffer or a local
// block, and the codes and sources it has no text for.
#include <gtest/gtest.h>

#include <string>

#include "winsub/errors.h"
#include "winsub/memory.h"

namespace {

// Asks FormatMessageW for system error texts and checks the returned length, the text and the last
// error. One test covers both ways of receiving a text, the other the failures, which must leave
// the caller's buffer as it was.
constexpr DWORD kFromSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
constexpr DWORD kNeutralLanguage = 1024;

TEST(ErrorTextsTest, TheSystemsTextGoesIntoTheBufferOrALocalBlock) {
  WCHAR text[64];
  DWORD length =
      FormatMessageW(kFromSystem, nullptr, ERROR_ACCESS_DENIED, kNeutralLanguage, text, 64, nullptr);
  EXPECT_EQ(std::u16string(text), u"Access is denied.\r\n");
  // The length counts the 17 visible characters and the CR LF, but not the terminating null.
  EXPECT_EQ(length, 19u);

  WCHAR* block = nullptr;
  length = FormatMessageW(kFromSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_FILE_NOT_FOUND,
                          kNeutralLanguage, reinterpret_cast<LPWSTR>(&block), 0, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::u16string(block), u"The system cannot find the file specified.\r\n");
  EXPECT_EQ(length, std::char_traits<char16_t>::length(block));
  EXPECT_EQ(LocalFree(block), nullptr);
}

TEST(ErrorTextsTest, NoTextGivesZeroAndTheReasonInTheLastError) {
  struct Case {
    DWORD flags;
    DWORD code;
    DWORD size;
    DWORD lastError;
  };
  const Case cases[] = {
      {kFromSystem, 0xDEAD, 64, ERROR_MR_MID_NOT_FOUND},
      {FORMAT_MESSAGE_FROM_STRING, ERROR_ACCESS_DENIED, 64, ERROR_INVALID_PARAMETER},
      {kFromSystem, ERROR_ACCESS_DENIED, 5, ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    // The marker text shows that even the call with too little room writes no partial text.
    WCHAR text[64] = u"untouched";
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(c.flags, nullptr, c.code, kNeutralLanguage, text, c.size, nullptr), 0u);
    EXPECT_EQ(GetLastError(), c.lastError);
    EXPECT_EQ(std::u16string(text), u"untouched");
  }
}

}  // namespace
