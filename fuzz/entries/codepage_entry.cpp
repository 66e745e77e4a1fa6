// Fuzz entry of the code-page converters: arbitrary bytes through both directions, both
// passes and the cut outputs, on the single-byte 1252 and the double-byte 932.
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"

namespace {

std::u16string Decode(UINT codePage, const char* bytes, int length) {
  int needed = MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
  FUZZ_CHECK(needed > 0);
  std::u16string text(static_cast<size_t>(needed), u'\0');
  FUZZ_CHECK(MultiByteToWideChar(codePage, 0, bytes, length, text.data(), needed) == needed);
  if (needed > 1) {
    std::vector<WCHAR> small(static_cast<size_t>(needed - 1));
    FUZZ_CHECK(MultiByteToWideChar(codePage, 0, bytes, length, small.data(), needed - 1) == 0);
    FUZZ_CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
  }
  int strict = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, nullptr, 0);
  FUZZ_CHECK(strict == 0 || strict == needed);
  return text;
}

std::string Encode(UINT codePage, const std::u16string& text, bool* usedDefault) {
  BOOL used = FALSE;
  int length = static_cast<int>(text.size());
  int needed = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, &used);
  FUZZ_CHECK(needed >= length);
  std::string bytes(static_cast<size_t>(needed), '\0');
  FUZZ_CHECK(WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), needed, nullptr, &used) ==
             needed);
  if (needed > 1) {
    std::string small(static_cast<size_t>(needed - 1), '\0');
    FUZZ_CHECK(WideCharToMultiByte(codePage, 0, text.data(), length, small.data(), needed - 1, nullptr,
                                   nullptr) == 0);
  }
  *usedDefault = used != FALSE;
  return bytes;
}

// The active code page's Rtl forms with an output cut to outBytes: never more than asked,
// whole characters only.
void CheckRtl(const char* bytes, ULONG length, const std::u16string& text, ULONG outBytes) {
  std::vector<WCHAR> wide(outBytes / 2 + 1);
  ULONG written = 0;
  FUZZ_CHECK(RtlMultiByteToUnicodeN(wide.data(), outBytes, &written, bytes, length) == STATUS_SUCCESS);
  FUZZ_CHECK(written <= outBytes && written % 2 == 0);
  std::vector<char> narrow(outBytes + 1);
  FUZZ_CHECK(RtlUnicodeToMultiByteN(narrow.data(), outBytes, &written, text.data(),
                                    static_cast<ULONG>(text.size() * 2)) == STATUS_SUCCESS);
  FUZZ_CHECK(written <= outBytes);
  for (ULONG i = 0; i < written; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(narrow[i]))) {
      FUZZ_CHECK(i + 1 < written);
      ++i;
    }
  }
}

}  // namespace

// The first byte chooses the code page and the cut of the Rtl outputs; the rest is text.
void RunCodePages(const uint8_t* data, size_t size) {
  if (size < 2) return;
  static const UINT kPages[] = {1252, 932, CP_ACP, CP_UTF8};
  const UINT codePage = kPages[data[0] & 3];
  const ULONG cut = data[0] >> 2;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);

  std::u16string text = Decode(codePage, bytes, length);
  if (codePage != CP_UTF8) {
    bool usedDefault = false;
    std::string encoded = Encode(codePage, text, &usedDefault);
    // What was decoded comes back the same through one more round trip.
    if (!usedDefault) FUZZ_CHECK(Decode(codePage, encoded.data(), static_cast<int>(encoded.size())) == text);
    // Every byte of a single-byte code page stands for one character and comes back as it was.
    if (codePage == 1252)
      FUZZ_CHECK(!usedDefault && encoded == std::string(bytes, static_cast<size_t>(length)));
  }

  // The same bytes read as UTF-16 units, lone surrogates and all.
  std::u16string units;
  for (int i = 0; i + 1 < length; i += 2) {
    units +=
        static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  }
  if (!units.empty() && codePage != CP_UTF8) {
    bool usedDefault = false;
    Encode(codePage, units, &usedDefault);
  }
  CheckRtl(bytes, static_cast<ULONG>(length), units, cut);
}
