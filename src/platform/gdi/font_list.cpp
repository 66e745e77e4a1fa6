// The machine's font list: which file each face name is drawn with.
#include <filesystem>
#include <sstream>

#include "font_engine.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace winsub::gdi {
namespace {
// The faces the driver and its samples name, drawn with the DejaVu faces; the "@" forms
// are the same files set vertically. Dialogs and the stock fonts use the two UI faces; the
// Japanese interface face stands in for the Japanese resource DLL's dialogs, and one raster
// face (never drawn: no such file is shipped) is listed as a machine lists them.
const char kDefaultFonts[] =
    "MS Shell Dlg=DejaVuSans.ttf\n"
    "MS Sans Serif=DejaVuSans.ttf\n"
    "Arial=DejaVuSans.ttf\n"
    "@Arial=DejaVuSans.ttf\n"
    "Courier New=DejaVuSansMono.ttf\n"
    "@Courier New=DejaVuSansMono.ttf\n"
    "Times New Roman=DejaVuSerif.ttf\n"
    "@Times New Roman=DejaVuSerif.ttf\n"
    "\xE6\x98\x8E\xE6\x9C\x9D=DejaVuSerif.ttf\n"
    "@\xE6\x98\x8E\xE6\x9C\x9D=DejaVuSerif.ttf\n"
    "\xEF\xBD\xBA\xEF\xBE\x9E\xEF\xBD\xBC\xEF\xBD\xAF\xEF\xBD\xB8=DejaVuSans.ttf\n"
    "@\xEF\xBD\xBA\xEF\xBE\x9E\xEF\xBD\xBC\xEF\xBD\xAF\xEF\xBD\xB8=DejaVuSans.ttf\n"
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF=DejaVuSans.ttf\n"
    "Small Fonts=SMALLE.FON\n"
    "DejaVu Sans=DejaVuSans.ttf\n"
    "DejaVu Sans Mono=DejaVuSansMono.ttf\n"
    "DejaVu Serif=DejaVuSerif.ttf\n";
// Where Debian's fonts-dejavu-core puts them.
const char kDefaultFontDirs[] = "/usr/share/fonts/truetype/dejavu";

std::string FindFile(const std::string& file) {
  std::error_code ec;
  if (file.empty()) return std::string();
  if (file[0] == '/') return std::filesystem::exists(file, ec) ? file : std::string();
  std::string host;
  if (file.size() > 2 && file[1] == ':') {
    if (winsub::machine::ToHostPath(Utf8ToUtf16(file), host) && std::filesystem::exists(host, ec))
      return host;
    return std::string();
  }
  if (winsub::machine::ToHostPath(u"C:\\Windows\\Fonts\\" + Utf8ToUtf16(file), host) &&
      std::filesystem::exists(host, ec))
    return host;
  std::stringstream dirs(winsub::machine::GetSetting("gdi.font_dirs", kDefaultFontDirs));
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir + "/").append(file);
    if (!dir.empty() && std::filesystem::exists(candidate, ec)) return candidate;
  }
  return std::string();
}
}  // namespace

// The list's lines as (face, file) pairs, in order; files not yet looked for.
static std::vector<FontEntry> ReadFontLines() {
  std::vector<FontEntry> out;
  std::stringstream lines(winsub::machine::GetSetting("gdi.fonts", kDefaultFonts));
  std::string line;
  while (std::getline(lines, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    out.push_back(FontEntry{Utf8ToUtf16(line.substr(0, eq)), line.substr(eq + 1), std::string()});
  }
  return out;
}

std::vector<FontEntry> ReadFontList() {
  std::vector<FontEntry> out = ReadFontLines();
  for (FontEntry& e : out) e.hostPath = FindFile(e.file);
  return out;
}

// Only the named face's file is looked for: every font a DC realises comes through here, and
// each look walks the drive's folders.
bool FindFontFile(const std::u16string& face, FontEntry* entry) {
  for (FontEntry& e : ReadFontLines())
    if (winsub::EqualNoCase(e.face, face)) {
      e.hostPath = FindFile(e.file);
      *entry = e;
      return true;
    }
  return false;
}
}  // namespace winsub::gdi
