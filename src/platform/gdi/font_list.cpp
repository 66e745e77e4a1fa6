// The machine's font list: which file each face name is drawn with.
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "font_engine.h"
#include "kernel/machine_db.h"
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
// The value of "gdi.linked_fonts" that asks fontconfig, as it is without the setting.
const char kAskFontconfig[] = "fontconfig";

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
static bool LookForFontFile(const std::u16string& face, FontEntry* entry) {
  for (FontEntry& e : ReadFontLines())
    if (winsub::EqualNoCase(e.face, face)) {
      e.hostPath = FindFile(e.file);
      *entry = e;
      return true;
    }
  return false;
}

namespace {
// An answer of LookForFontFile, kept while nothing it read has changed: the machine, its two font
// settings, the machine's Fonts folder, whose files come first (a file added there changes the
// folder's time), and the file found. Every paint realises its fonts afresh, and each look walks the drive's
// folders.
struct FoundFace {
  bool found = false;
  FontEntry entry;
  bool folderExists = false;
  struct timespec folderTime {};
};
std::mutex gFoundLock;
std::map<std::string, FoundFace> gFound;
constexpr size_t kMaxFoundFaces = 256;

bool SameFolderState(const FoundFace& known, bool exists, const struct stat& st) {
  return known.folderExists == exists && (!exists || (known.folderTime.tv_sec == st.st_mtim.tv_sec &&
                                                      known.folderTime.tv_nsec == st.st_mtim.tv_nsec));
}
}  // namespace

bool FindFontFile(const std::u16string& face, FontEntry* entry) {
  std::string key = winsub::machine::Root();
  key.append(1, '\n').append(winsub::machine::GetSetting("gdi.fonts", kDefaultFonts));
  key.append(1, '\n').append(winsub::machine::GetSetting("gdi.font_dirs", kDefaultFontDirs));
  key.append(1, '\n').append(Utf16ToUtf8(face));
  std::string folder;
  struct stat st {};
  bool exists = false;
  if (!winsub::internal::ResolveHostPath(u"C:\\Windows\\Fonts", folder, &st, &exists)) exists = false;
  {
    std::lock_guard<std::mutex> guard(gFoundLock);
    auto known = gFound.find(key);
    struct stat file {};
    if (known != gFound.end() && SameFolderState(known->second, exists, st) &&
        (!known->second.found || ::stat(known->second.entry.hostPath.c_str(), &file) == 0)) {
      if (known->second.found) *entry = known->second.entry;
      return known->second.found;
    }
  }
  FoundFace answer;
  answer.found = LookForFontFile(face, &answer.entry);
  answer.folderExists = exists;
  if (exists) answer.folderTime = st.st_mtim;
  if (answer.found) *entry = answer.entry;
  // A face whose file is missing is looked for again next time: it may be copied in later.
  if (answer.found && answer.entry.hostPath.empty()) return true;
  std::lock_guard<std::mutex> guard(gFoundLock);
  if (gFound.size() >= kMaxFoundFaces) gFound.clear();
  gFound[key] = answer;
  return answer.found;
}

namespace {
// The machine's Japanese face of the kind asked, as fontconfig matches it; its own config is
// loaded for the one question and let go, so nothing of it outlives the answer.
bool AskFontconfig(bool serif, std::string* hostPath, int* index) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  bool found = false;
  FcPattern* pattern =
      FcNameParse(reinterpret_cast<const FcChar8*>(serif ? "serif:lang=ja" : "sans-serif:lang=ja"));
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    int at = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      if (FcPatternGetInteger(match, FC_INDEX, 0, &at) != FcResultMatch) at = 0;
      *hostPath = reinterpret_cast<const char*>(file);
      *index = at;
      found = true;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return found;
}

struct LinkedAnswer {
  bool found = false;
  std::string hostPath;
  int index = 0;
};
std::mutex gLinkedLock;
std::map<std::string, LinkedAnswer> gLinked;
}  // namespace

bool FindLinkedFace(bool serif, std::string* hostPath, int* index) {
  const std::string listed = winsub::machine::GetSetting("gdi.linked_fonts", kAskFontconfig);
  std::string key = winsub::machine::Root();
  key.append(1, '\n').append(listed).append(serif ? "\nserif" : "\nsans");
  {
    std::lock_guard<std::mutex> guard(gLinkedLock);
    auto known = gLinked.find(key);
    if (known != gLinked.end()) {
      *hostPath = known->second.hostPath;
      *index = known->second.index;
      return known->second.found;
    }
  }
  LinkedAnswer answer;
  if (listed == kAskFontconfig) {
    answer.found = AskFontconfig(serif, &answer.hostPath, &answer.index);
  } else {
    std::stringstream files(listed);
    std::string file;
    while (!answer.found && std::getline(files, file, ';')) {
      answer.hostPath = FindFile(file);
      answer.found = !answer.hostPath.empty();
    }
  }
  std::lock_guard<std::mutex> guard(gLinkedLock);
  if (gLinked.size() >= kMaxFoundFaces) gLinked.clear();
  gLinked[key] = answer;
  *hostPath = answer.hostPath;
  *index = answer.index;
  return answer.found;
}
}  // namespace winsub::gdi
