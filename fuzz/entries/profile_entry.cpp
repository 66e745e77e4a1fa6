// Fuzz entry of the profile functions: arbitrary text as an INI file, read back with every
// read call at full and at cut buffer sizes, then changed and read again.
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "winsub/codepage.h"
#include "winsub/profile.h"

namespace {

const char16_t kIniPath[] = u"C:\\Windows\\FUZZ.INI";
constexpr size_t kMaxNames = 12;

// A buffer of exactly the size asked, so that a write past it is caught by the sanitizer.
struct Buffer {
  explicit Buffer(DWORD units) : size(units), data(new WCHAR[units ? units : 1]) {}
  ~Buffer() { delete[] data; }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  DWORD size;
  WCHAR* data;
};

// The truncation contract: a value answers at most size - 1 and is terminated. A list that
// fits answers its length without the final NUL (at most size - 1, its last string ended
// by a NUL before the final one); one cut short answers size - 2 and ends with two NULs.
void CheckAnswer(const Buffer& buffer, DWORD answer, bool list) {
  if (buffer.size == 0) {
    FUZZ_CHECK(answer == 0);
    return;
  }
  FUZZ_CHECK(answer <= buffer.size - 1);
  FUZZ_CHECK(buffer.data[answer] == 0);
  if (!list) return;
  if (buffer.size < 2) {
    FUZZ_CHECK(answer == 0);
    return;
  }
  // An empty answer is one NUL: a key list of a missing section is the empty default.
  if (answer > 0) {
    FUZZ_CHECK(buffer.data[answer - 1] == 0 || (answer == buffer.size - 2 && buffer.data[answer + 1] == 0));
  }
}

// Splits a NUL-separated list; names holding a NUL of their own cannot be asked for again.
std::vector<std::u16string> SplitList(const WCHAR* text, DWORD count) {
  std::vector<std::u16string> names;
  std::u16string name;
  for (DWORD i = 0; i < count; ++i) {
    if (text[i] == 0) {
      names.push_back(name);
      name.clear();
    } else {
      name += text[i];
    }
  }
  if (!name.empty()) names.push_back(name);
  if (names.size() > kMaxNames) names.resize(kMaxNames);
  return names;
}

std::vector<std::u16string> ReadList(const char16_t* section, DWORD cut) {
  Buffer full(1 << 16);
  DWORD n = GetPrivateProfileStringW(section, nullptr, u"", full.data, full.size, kIniPath);
  CheckAnswer(full, n, true);
  Buffer small(cut);
  CheckAnswer(small, GetPrivateProfileStringW(section, nullptr, u"", small.data, small.size, kIniPath), true);
  return SplitList(full.data, n);
}

std::u16string ReadValue(const char16_t* section, const char16_t* key, DWORD cut) {
  Buffer full(1 << 16);
  DWORD n = GetPrivateProfileStringW(section, key, u"<none>", full.data, full.size, kIniPath);
  CheckAnswer(full, n, false);
  Buffer small(cut);
  CheckAnswer(small, GetPrivateProfileStringW(section, key, u"<none>", small.data, small.size, kIniPath),
              false);
  GetPrivateProfileIntW(section, key, -1, kIniPath);
  return std::u16string(full.data, n);
}

void ReadSection(const char16_t* section, DWORD cut) {
  Buffer full(1 << 16);
  CheckAnswer(full, GetPrivateProfileSectionW(section, full.data, full.size, kIniPath), true);
  Buffer small(cut);
  CheckAnswer(small, GetPrivateProfileSectionW(section, small.data, small.size, kIniPath), true);
}

// The ANSI read cuts on whole characters of the active code page.
void ReadValueAnsi(const std::u16string& section, const std::u16string& key, DWORD cut) {
  std::string s = winsub::Utf16ToAnsi(section), k = winsub::Utf16ToAnsi(key);
  std::vector<char> small(cut ? cut : 1);
  DWORD n = GetPrivateProfileStringA(s.c_str(), k.c_str(), "", small.data(), cut, "C:\\Windows\\FUZZ.INI");
  if (cut > 0) {
    FUZZ_CHECK(n <= cut - 1);
    FUZZ_CHECK(small[n] == 0);
  }
  std::vector<char> list(cut ? cut : 1);
  n = GetPrivateProfileStringA(s.c_str(), nullptr, "", list.data(), cut, "C:\\Windows\\FUZZ.INI");
  if (cut >= 2) FUZZ_CHECK(n <= cut - 1 && list[n] == 0);
}

bool HasNul(const std::u16string& text) { return text.find(u'\0') != std::u16string::npos; }

// A name that reads back as written: the list may show only part of a name that holds a
// NUL, blanks at its ends are trimmed off when the file is read, and a key line that
// starts like a section or a comment is none.
bool IsPlainName(const std::u16string& name) {
  if (name.empty() || name.front() == u' ' || name.back() == u' ') return false;
  if (name.front() == u'[' || name.front() == u';') return false;
  for (char16_t c : name) {
    if (c < 0x20 || c == u'=' || c == u']') return false;
  }
  return true;
}

}  // namespace

// The first byte chooses the cut buffer size and the change; the rest is the file.
void RunProfile(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const DWORD cut = data[0] & 0x1F;
  const int change = data[0] >> 5;
  FUZZ_CHECK(WriteMachineFile(kIniPath, data + 1, size - 1));

  Buffer names(1 << 16);
  DWORD n = GetPrivateProfileSectionNamesW(names.data, names.size, kIniPath);
  CheckAnswer(names, n, true);
  Buffer smallNames(cut);
  CheckAnswer(smallNames, GetPrivateProfileSectionNamesW(smallNames.data, smallNames.size, kIniPath), true);

  std::u16string firstSection, firstKey;
  for (const std::u16string& section : SplitList(names.data, n)) {
    if (HasNul(section)) continue;
    ReadSection(section.c_str(), cut);
    for (const std::u16string& key : ReadList(section.c_str(), cut)) {
      if (HasNul(key)) continue;
      ReadValue(section.c_str(), key.c_str(), cut);
      ReadValueAnsi(section, key, cut);
      if (firstSection.empty() && IsPlainName(section) && IsPlainName(key)) {
        firstSection = section;
        firstKey = key;
      }
    }
  }
  if (firstSection.empty()) {
    firstSection = u"fuzz";
    firstKey = u"key";
  }

  const char16_t* s = firstSection.c_str();
  const char16_t* k = firstKey.c_str();
  switch (change) {
    case 0:
    case 1:
      // A value written is the value read, whatever the file held before.
      FUZZ_CHECK(WritePrivateProfileStringW(s, k, u"written", kIniPath));
      FUZZ_CHECK(ReadValue(s, k, cut) == u"written");
      break;
    case 2:
      FUZZ_CHECK(WritePrivateProfileStringW(s, k, nullptr, kIniPath));
      break;
    case 3:
      FUZZ_CHECK(WritePrivateProfileStringW(s, nullptr, nullptr, kIniPath));
      break;
    case 4:
      FUZZ_CHECK(WritePrivateProfileSectionW(s, u"a=1\0b=2\0", kIniPath));
      FUZZ_CHECK(ReadValue(s, u"b", cut) == u"2");
      break;
    default:
      FUZZ_CHECK(WritePrivateProfileSectionW(s, nullptr, kIniPath));
      break;
  }
  Buffer after(1 << 16);
  CheckAnswer(after, GetPrivateProfileSectionNamesW(after.data, after.size, kIniPath), true);
}
