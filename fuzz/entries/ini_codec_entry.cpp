// Fuzz entry of the in-memory INI codec: arbitrary bytes as a settings file on a
// double-byte machine, every key of every section looked up in file order, backwards and
// at a cut buffer size, then written again through the output buffer and read back.
#include <cstring>
#include <string>
#include <vector>

#include "foundation/alloc.h"
#include "fuzz_entries.h"
#include "persistence/settings_files/ini_codec.h"
#include "winsub/codepage.h"

namespace {

const char16_t kIniPath[] = u"C:\\Windows\\CODEC.RST";
constexpr size_t kMaxNames = 16;
constexpr DWORD kFullChars = 4096;

std::u16string FromAnsi(const std::string& text) {
  if (text.empty()) return std::u16string();
  const int length = static_cast<int>(text.size());
  int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::u16string wide(static_cast<size_t>(needed > 0 ? needed : 0), u'\0');
  if (needed > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), needed);
  return wide;
}

// The names before ']' of lines that begin with '[', and the names before '=' of the
// other lines up to the next section: what a lookup may be asked for.
void CollectNames(const CHAR* text, std::vector<std::u16string>& names, bool sections) {
  for (const CHAR* line = text; *line && names.size() < kMaxNames;) {
    const size_t length = std::strcspn(line, "\n");
    std::string whole(line, length);
    if (!sections && whole[0] == '[') break;
    const char stop = sections ? ']' : '=';
    const size_t end = whole.find(stop);
    if (end != std::string::npos && (sections ? whole[0] == '[' : end > 0)) {
      std::string name = sections ? whole.substr(1, end - 1) : whole.substr(0, end);
      if (name.find('\r') == std::string::npos) names.push_back(FromAnsi(name));
    }
    line += length;
    if (*line) ++line;
  }
}

// The invariants of one lookup: the answer fits and is terminated, the position stays
// inside the section's text.
std::u16string CheckedLookup(const std::u16string& key, const CHAR* section, DWORD* position, DWORD chars) {
  std::vector<WCHAR> dst(chars + 1, u'#');
  DWORD n = FindIniKey(key.c_str(), u"<none>", dst.data(), chars, section, position);
  FUZZ_CHECK(n <= chars - 1);
  FUZZ_CHECK(dst[n] == 0);
  FUZZ_CHECK(dst[chars] == u'#');
  FUZZ_CHECK(*position <= std::strlen(section));
  std::u16string value(dst.data(), n);
  for (WCHAR c : value) FUZZ_CHECK(c != u'\r' && c != u'\n');
  return value;
}

bool EncodesExactly(const std::u16string& text) {
  if (text.empty()) return true;
  BOOL used = FALSE;
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, &used);
  return used == FALSE;
}

// The values found, written under fresh key names, come back as they were (when the code
// page can encode them) from the section block the settings-file save would write.
void CheckRoundTrip(const std::vector<std::u16string>& values) {
  IniOutputBuffer out = {};
  DWORD fill = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    std::u16string key = u"K" + FromAnsi(std::to_string(i));
    FUZZ_CHECK(AppendIniKey(&fill, key.c_str(), values[i].c_str(), &out) == 1);
  }
  std::string text = "[R]\r\n" + std::string(out.bytes ? out.bytes : "", fill);
  FreeIniOutputBuffer(&out);

  std::u16string wide = FromAnsi(text);
  std::vector<WCHAR> block(wide.begin(), wide.end());
  block.push_back(0);
  DWORD n = ToProfileSectionBlock(block.data(), static_cast<DWORD>(wide.size()));
  FUZZ_CHECK(n <= wide.size());
  for (DWORD i = 1; i < n; ++i) FUZZ_CHECK(block[i] != 0 || block[i - 1] != 0);

  CHAR* image = static_cast<CHAR*>(AllocMem(static_cast<DWORD>(text.size() + 1)));
  FUZZ_CHECK(image != nullptr);
  std::memcpy(image, text.data(), text.size());
  const CHAR* section = SeekIniSection(u"R", image);
  FUZZ_CHECK(section != nullptr);
  DWORD position = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    std::u16string key = u"K" + FromAnsi(std::to_string(i));
    std::u16string back = CheckedLookup(key, section, &position, kFullChars);
    if (EncodesExactly(values[i])) FUZZ_CHECK(back == values[i]);
  }
  FreeIniImage(image);
}

}  // namespace

// The first byte chooses the cut buffer size; the rest is the file.
void RunIniCodec(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const DWORD cut = (data[0] & 0x1F) + 1u;
  FUZZ_CHECK(WriteMachineFile(kIniPath, data + 1, size - 1));
  CHAR* image = IniImageFromPath(kIniPath);
  FUZZ_CHECK(image != nullptr);

  std::vector<std::u16string> sections;
  CollectNames(image, sections, true);
  sections.push_back(u"S");
  std::vector<std::u16string> found;
  for (const std::u16string& name : sections) {
    const CHAR* section = SeekIniSection(name.c_str(), image);
    if (!section) continue;
    std::vector<std::u16string> keys;
    CollectNames(section, keys, false);
    keys.push_back(u"Missing");
    DWORD position = 0;
    for (const std::u16string& key : keys) {
      std::u16string value = CheckedLookup(key, section, &position, kFullChars);
      if (key != u"Missing" && found.size() < kMaxNames) found.push_back(value);
    }
    for (size_t i = keys.size(); i-- > 0;) CheckedLookup(keys[i], section, &position, cut);
    FindIniInt(keys[0].c_str(), -1, section, &position);
  }
  FreeIniImage(image);
  CheckRoundTrip(found);
}
