/*
 * Checks text conversion between code pages and UTF-16, with the machine's "codepage" setting
 * deciding what CP_ACP means. The Win32 calls report a short buffer as an error, while the Rtl
 * calls succeed with as many whole characters as fit. The last tests map code pages, charsets and
 * font signature bits onto each other through TranslateCharsetInfo. Tests that need Japanese text
 * set 932 before they convert anything.
 */
#include "winsub/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/machine.h"

class CodePageTest : public MachineTest {};

TEST_F(CodePageTest, ActiveCodePageIsAMachineSetting) {
  // With nothing set the code page is 1252, where 0x93 is a character by itself. The same byte
  // starts a pair once 932 is set, and the change shows at once in the running process.
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_FALSE(IsDBCSLeadByte(0x93));
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x93));
  // Lead bytes come from our table of the Windows ranges.
  struct Case {
    UINT codePage;
    BYTE value;
    bool lead;
  } cases[] = {{932, 0x81, true},   {932, 0x9F, true},   {932, 0xA0, false}, {932, 0xE0, true},
               {932, 0xFC, true},   {932, 0xFD, false},  {932, 0x41, false}, {936, 0xFE, true},
               {1252, 0x81, false}, {CP_ACP, 0xE0, true}};
  // The CP_ACP row depends on the 932 set above: under 1252, 0xE0 would not be a lead byte.
  for (const Case& c : cases)
    EXPECT_EQ(IsDBCSLeadByteEx(c.codePage, c.value) != 0, c.lead) << c.codePage << " " << int(c.value);
}

TEST_F(CodePageTest, Cp1252BothWaysWithTwoPassSizes) {
  const char text[] = "Gr\xfc\xdf \x80";  // "Grüß €"
  // A null buffer of size 0 asks only for the size: six characters and the terminator make 7.
  int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  EXPECT_EQ(needed, 7);  // the terminator counts with -1
  WCHAR wide[8];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, needed), 7);
  EXPECT_EQ(std::u16string(wide), u"Gr\u00fc\u00df \u20ac");
  // Three units cannot hold seven, so the call returns 0 instead of a shortened text.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char back[8];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 7);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 8, nullptr, nullptr), 7);
  EXPECT_STREQ(back, text);
  BOOL usedDefault = FALSE;
  // 1252 has no such character, so '?' takes its place and usedDefault tells the caller about the
  // loss. With an explicit length of 1 no terminator is written or counted.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u65e5", 1, back, 8, nullptr, &usedDefault), 1);
  EXPECT_EQ(back[0], '?');
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xe6\x97\xa5", 3, wide, 8), 1);
  EXPECT_EQ(wide[0], u'\u65e5');
  // A source length of 0 is an error, not an empty result.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 0, wide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePageTest, Cp932RoundTripsAndNeverSplitsAPair) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  // "日本語ｶﾅA\" : three double-byte characters, two single-byte katakana, ASCII.
  const std::string sjis =
      "\x93\xfa\x96\x7b\x8c\xea\xb6\xc5"
      "A\\";
  // The bytes above are two literals because a hex escape takes in every hex digit after it, and
  // the A would join \xc5. Ten bytes there match seven UTF-16 units here.
  const std::u16string wide = u"\u65e5\u672c\u8a9e\uff76\uff85A\\";
  EXPECT_EQ(winsub::AnsiToUtf16(sjis), wide);
  EXPECT_EQ(winsub::Utf16ToAnsi(wide), sjis);

  // WideCharToMultiByte fails rather than cut a pair.
  char out[16] = {};
  // The two characters need four bytes; three would hold one and a half.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.data(), 2, out, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // The Rtl forms count bytes and stop before a pair that does not fit.
  ULONG written = 0;
  // Six source bytes are three characters, and five bytes of room hold two pairs. The status is
  // success all the same, so only the written count, 4, shows that text was left out.
  EXPECT_EQ(RtlUnicodeToMultiByteN(out, 5, &written, wide.data(), 6), STATUS_SUCCESS);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(std::string(out, 4), sjis.substr(0, 4));
  WCHAR back[16] = {};
  EXPECT_EQ(
      RtlMultiByteToUnicodeN(back, sizeof(back), &written, sjis.data(), static_cast<ULONG>(sjis.size())),
      STATUS_SUCCESS);
  EXPECT_EQ(written, wide.size() * 2);
  EXPECT_EQ(std::u16string(back, wide.size()), wide);
  // The size is in bytes here too: 4 is room for two WCHARs.
  EXPECT_EQ(RtlMultiByteToUnicodeN(back, 4, &written, sjis.data(), static_cast<ULONG>(sjis.size())),
            STATUS_SUCCESS);
  EXPECT_EQ(written, 4u);  // two characters from four bytes

  // A lead byte without its trail byte is invalid.
  WCHAR one[4];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\x93", 1, one, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST_F(CodePageTest, TranslateCharsetInfoFromCodePage) {
  // For a code page or charset source the number itself travels in the pointer argument, hence the
  // casts; only TCI_SRCFONTSIG takes a real address.
  CHARSETINFO info{};
  ASSERT_TRUE(
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(932)), &info, TCI_SRCCODEPAGE));
  EXPECT_EQ(info.ciCharset, static_cast<UINT>(SHIFTJIS_CHARSET));
  ASSERT_TRUE(
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(1252)), &info, TCI_SRCCODEPAGE));
  EXPECT_EQ(info.ciCharset, static_cast<UINT>(ANSI_CHARSET));
  EXPECT_FALSE(
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(12345)), &info, TCI_SRCCODEPAGE));
}

TEST_F(CodePageTest, JohabAndHangulAreTwoCharsets) {
  CHARSETINFO info{};
  ASSERT_TRUE(
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(1361)), &info, TCI_SRCCODEPAGE));
  EXPECT_EQ(info.ciCharset, static_cast<UINT>(JOHAB_CHARSET));
  EXPECT_EQ(info.ciACP, 1361u);
  // Bit 21 of the code page bits stands for Johab, and the same bit leads back to the charset in
  // the font signature lookup below.
  EXPECT_EQ(info.fs.fsCsb[0], 1u << 21);
  ASSERT_TRUE(
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(130)), &info, TCI_SRCCHARSET));
  EXPECT_EQ(info.ciACP, 1361u);
  DWORD johabSignature[2] = {1u << 21, 0};
  ASSERT_TRUE(TranslateCharsetInfo(johabSignature, &info, TCI_SRCFONTSIG));
  EXPECT_EQ(info.ciCharset, static_cast<UINT>(JOHAB_CHARSET));
  ASSERT_TRUE(
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(949)), &info, TCI_SRCCODEPAGE));
  EXPECT_EQ(info.ciCharset, static_cast<UINT>(HANGUL_CHARSET));
}
