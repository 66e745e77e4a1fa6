// winsub-rc: compiles a resource script into a data module (a resource DLL in winsub's
// container format).
//
//   # a comment, to the end of the line
//   LANGUAGE 0x0409            language of what follows (default 0, neutral)
//   STRINGTABLE                string id, then a quoted UTF-8 text; escapes \n \t \" \\ \uXXXX
//     101 "Hello"
//   END
//   BITMAP 200 "logo.bmp"      a file, relative to the script; the id may be a NAME instead
//   ICON 300 "app.ico"         (stored as it is)
//   DIALOG 1001 "page.dlg"     a dialog template in winsub's RT_DIALOG form, from a file
//   RCDATA 5 "table.bin"
//   CURSOR 7 "hand.cur"        (stored as it is)
//   INCLUDE "pages.rc"         another script, relative to this one, compiled here as if its
//                              lines stood in place of this one (its LANGUAGE carries on after)
//   DIALOG 1002 0 0 200 120    a dialog template written here: x y cx cy in dialog units
//     STYLE 0x80C800C0         numbers may be joined with |; EXSTYLE for the extended style
//     CAPTION "Page"
//     FONT 8 "MS Shell Dlg"
//     CONTROL "OK" 1 BUTTON 0x50010001 140 100 50 14           text, id, class, style, x y cx cy
//     CONTROL 3001 1003 STATIC 0x5000000E 7 7 20 20 0x20000    a string id for text; an extended style
//   END
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "winsub/host/user_host.h"
#include "winsub/resource_builder.h"
#include "winsub/wtext.h"

namespace fs = std::filesystem;
using winsub::host::ResourceId;

namespace {
struct Script {
  std::string file;
  int line = 0;
  std::string error;
};

bool Fail(Script& s, const std::string& message) {
  if (s.error.empty()) s.error = s.file + ":" + std::to_string(s.line) + ": " + message;
  return false;
}

// Splits a line into words and quoted texts (kept with a leading quote mark).
bool Tokenise(Script& s, const std::string& line, std::vector<std::string>* words) {
  for (size_t i = 0; i < line.size();) {
    char c = line[i];
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c != '"') {
      size_t end = line.find_first_of(" \t\r#", i);
      if (end == std::string::npos) end = line.size();
      words->push_back(line.substr(i, end - i));
      i = end;
      continue;
    }
    std::string text = "\"";
    for (++i;; ++i) {
      if (i >= line.size()) return Fail(s, "unterminated text");
      if (line[i] == '"') break;
      if (line[i] != '\\') {
        text += line[i];
        continue;
      }
      if (++i >= line.size()) return Fail(s, "unterminated text");
      switch (line[i]) {
        case 'n':
          text += '\n';
          break;
        case 't':
          text += '\t';
          break;
        case '"':
          text += '"';
          break;
        case '\\':
          text += '\\';
          break;
        case 'u': {
          if (i + 4 >= line.size()) return Fail(s, "bad \\u escape");
          unsigned long code = std::strtoul(line.substr(i + 1, 4).c_str(), nullptr, 16);
          text += winsub::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(code)));
          i += 4;
          break;
        }
        default:
          return Fail(s, std::string("unknown escape \\") + line[i]);
      }
    }
    ++i;
    words->push_back(text);
  }
  return true;
}

bool ParseNumber(const std::string& word, uint32_t* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(word.c_str(), &end, 0);
  if (*end != '\0' || v > 0xFFFF) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

bool IsText(const std::string& word) { return !word.empty() && word[0] == '"'; }

bool ReadFile(const fs::path& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *bytes = all.str();
  return true;
}

struct FileKind {
  const char* word;
  uint32_t type;
};
const FileKind kFileKinds[] = {{"CURSOR", 1}, {"BITMAP", 2}, {"ICON", 3}, {"DIALOG", 5}, {"RCDATA", 10}};
const uint32_t kDialogType = 5;

// A 32-bit number, or several joined with | (styles).
bool ParseBits(const std::string& word, uint32_t* value) {
  *value = 0;
  size_t start = 0;
  for (;;) {
    size_t bar = word.find('|', start);
    std::string part = word.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (part.empty()) return false;
    char* end = nullptr;
    unsigned long long v = std::strtoull(part.c_str(), &end, 0);
    if (*end != '\0' || part[0] == '-' || v > 0xFFFFFFFFull) return false;
    *value |= static_cast<uint32_t>(v);
    if (bar == std::string::npos) return true;
    start = bar + 1;
  }
}

bool ParseUnits(const std::string& word, int16_t* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 0);
  if (*end != '\0' || v < -32768 || v > 32767) return false;
  *value = static_cast<int16_t>(v);
  return true;
}

bool ParseRect(const std::vector<std::string>& w, size_t at, int16_t* x, int16_t* y, int16_t* cx,
               int16_t* cy) {
  return w.size() >= at + 4 && ParseUnits(w[at], x) && ParseUnits(w[at + 1], y) &&
         ParseUnits(w[at + 2], cx) && ParseUnits(w[at + 3], cy);
}

// One line inside a DIALOG block.
bool DialogLine(Script& s, const std::vector<std::string>& w, winsub::user::DialogTemplate* d) {
  if (w[0] == "STYLE" || w[0] == "EXSTYLE") {
    uint32_t bits;
    if (w.size() != 2 || !ParseBits(w[1], &bits)) return Fail(s, "expected: " + w[0] + " number");
    (w[0] == "STYLE" ? d->style : d->exStyle) = bits;
    return true;
  }
  if (w[0] == "CAPTION") {
    if (w.size() != 2 || !IsText(w[1])) return Fail(s, "expected: CAPTION \"text\"");
    d->caption = winsub::Utf8ToUtf16(w[1].substr(1));
    return true;
  }
  if (w[0] == "FONT") {
    uint32_t size;
    if (w.size() != 3 || !ParseNumber(w[1], &size) || !IsText(w[2]))
      return Fail(s, "expected: FONT size \"face\"");
    d->pointSize = static_cast<uint16_t>(size);
    d->fontFace = winsub::Utf8ToUtf16(w[2].substr(1));
    return true;
  }
  if (w[0] != "CONTROL") return Fail(s, "unknown dialog statement '" + w[0] + "'");
  winsub::user::DialogControl c;
  if ((w.size() != 9 && w.size() != 10) || !ParseBits(w[2], &c.id) || !ParseBits(w[4], &c.style) ||
      !ParseRect(w, 5, &c.x, &c.y, &c.cx, &c.cy) || (w.size() == 10 && !ParseBits(w[9], &c.exStyle)))
    return Fail(s, "expected: CONTROL \"text\"-or-STRING-ID id class style x y cx cy [exstyle]");
  if (IsText(w[1])) {
    c.text = winsub::Utf8ToUtf16(w[1].substr(1));
  } else if (ParseBits(w[1], &c.textId)) {
    c.hasTextId = true;
  } else {
    return Fail(s, "a control's text is \"text\" or a string id");
  }
  c.className = winsub::Utf8ToUtf16(IsText(w[3]) ? w[3].substr(1) : w[3]);
  if (c.className.empty()) return Fail(s, "a control needs a class");
  d->controls.push_back(c);
  return true;
}

// Scripts include one another at most this deep, so that a loop of includes ends.
const int kMaxIncludeDepth = 8;

bool Compile(Script& s, std::istream& in, const fs::path& base, winsub::host::ResourceModuleBuilder* out,
             uint16_t& language, int depth);

// INCLUDE "file": the file's own errors name its lines; one that cannot be read names this one.
bool Include(Script& s, const std::vector<std::string>& w, const fs::path& base,
             winsub::host::ResourceModuleBuilder* out, uint16_t& language, int depth) {
  if (w.size() != 2 || !IsText(w[1])) return Fail(s, "expected: INCLUDE \"file\"");
  if (depth >= kMaxIncludeDepth) return Fail(s, "INCLUDE nested more than 8 deep");
  fs::path file = base / w[1].substr(1);
  std::ifstream in(file);
  if (!in) return Fail(s, "cannot read " + file.string());
  Script inner{file.string(), 0, {}};
  if (Compile(inner, in, file.parent_path(), out, language, depth + 1)) return true;
  s.error = inner.error;
  return false;
}

bool Compile(Script& s, std::istream& in, const fs::path& base, winsub::host::ResourceModuleBuilder* out,
             uint16_t& language, int depth) {
  bool inStrings = false;
  bool inDialog = false;
  ResourceId dialogName;
  winsub::user::DialogTemplate dialog;
  for (std::string line; std::getline(in, line);) {
    ++s.line;
    std::vector<std::string> w;
    if (!Tokenise(s, line, &w)) return false;
    if (w.empty()) continue;
    if (inStrings) {
      if (w[0] == "END" && w.size() == 1) {
        inStrings = false;
        continue;
      }
      uint32_t id;
      if (w.size() != 2 || !ParseNumber(w[0], &id) || !IsText(w[1]))
        return Fail(s, "expected: ID \"text\" or END");
      if (!winsub::host::AddString(*out, id, winsub::Utf8ToUtf16(w[1].substr(1)), language))
        return Fail(s, "string " + w[0] + " is defined twice");
      continue;
    }
    if (inDialog) {
      if (w[0] == "END" && w.size() == 1) {
        inDialog = false;
        winsub::host::AddDialog(*out, dialogName, dialog, language);
        continue;
      }
      if (!DialogLine(s, w, &dialog)) return false;
      continue;
    }
    if (w[0] == "DIALOG" && w.size() == 6) {
      dialog = winsub::user::DialogTemplate{};
      dialogName = ResourceId{};
      if (!ParseNumber(w[1], &dialogName.id)) dialogName.text = winsub::Utf8ToUtf16(w[1]);
      if (IsText(w[1]) || !ParseRect(w, 2, &dialog.x, &dialog.y, &dialog.cx, &dialog.cy))
        return Fail(s, "expected: DIALOG ID-or-NAME x y cx cy");
      inDialog = true;
      continue;
    }
    if (w[0] == "INCLUDE") {
      if (!Include(s, w, base, out, language, depth)) return false;
      continue;
    }
    if (w[0] == "LANGUAGE") {
      uint32_t id;
      if (w.size() != 2 || !ParseNumber(w[1], &id)) return Fail(s, "expected: LANGUAGE number");
      language = static_cast<uint16_t>(id);
      continue;
    }
    if (w[0] == "STRINGTABLE") {
      if (w.size() != 1) return Fail(s, "STRINGTABLE stands alone on its line");
      inStrings = true;
      continue;
    }
    const FileKind* kind = nullptr;
    for (const FileKind& k : kFileKinds)
      if (w[0] == k.word) kind = &k;
    if (kind == nullptr) return Fail(s, "unknown statement '" + w[0] + "'");
    if (w.size() != 3 || !IsText(w[2]) || IsText(w[1]))
      return Fail(s, "expected: " + w[0] + " ID-or-NAME \"file\"");
    ResourceId name;
    if (!ParseNumber(w[1], &name.id)) name.text = winsub::Utf8ToUtf16(w[1]);
    std::string bytes;
    fs::path file = base / w[2].substr(1);
    if (!ReadFile(file, &bytes)) return Fail(s, "cannot read " + file.string());
    winsub::user::DialogTemplate check;
    if (kind->type == kDialogType && !winsub::user::ReadDialogTemplate(bytes.data(), bytes.size(), &check))
      return Fail(s, file.string() + " is not a dialog template");
    winsub::host::AddResource(*out, ResourceId{kind->type, {}}, name, bytes, language);
  }
  if (inStrings) return Fail(s, "STRINGTABLE without END");
  if (inDialog) return Fail(s, "DIALOG without END");
  return true;
}

int Usage(int code) {
  std::fprintf(code ? stderr : stdout,
               "usage: winsub-rc SCRIPT -o OUTPUT\n"
               "Compiles a resource script (STRINGTABLE, BITMAP, ICON, CURSOR, DIALOG, RCDATA, LANGUAGE,\n"
               "INCLUDE)\n"
               "into a resource DLL that winsub's LoadLibraryW loads as a data module.\n");
  return code;
}
}  // namespace

int main(int argc, char** argv) {
  std::string script, output;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return Usage(0);
    if (a == "-o" && i + 1 < argc)
      output = argv[++i];
    else if (script.empty() && a.rfind('-', 0) != 0)
      script = a;
    else
      return Usage(2);
  }
  if (script.empty() || output.empty()) return Usage(2);
  std::ifstream in(script);
  if (!in) {
    std::fprintf(stderr, "winsub-rc: cannot read %s\n", script.c_str());
    return 2;
  }
  Script s{script, 0, {}};
  winsub::host::ResourceModuleBuilder builder;
  uint16_t language = 0;
  if (!Compile(s, in, fs::path(script).parent_path(), &builder, language, 0)) {
    std::fprintf(stderr, "winsub-rc: %s\n", s.error.c_str());
    return 2;
  }
  std::string bytes = winsub::host::BuildResourceModule(builder);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    std::fprintf(stderr, "winsub-rc: cannot write %s\n", output.c_str());
    return 2;
  }
  return 0;
}
