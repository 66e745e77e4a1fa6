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
//   DIALOG 1001 "page.dlg"     a dialog template blob
//   RCDATA 5 "table.bin"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
const FileKind kFileKinds[] = {{"BITMAP", 2}, {"ICON", 3}, {"DIALOG", 5}, {"RCDATA", 10}};

bool Compile(Script& s, std::istream& in, const fs::path& base, winsub::host::ResourceModuleBuilder* out) {
  uint16_t language = 0;
  bool inStrings = false;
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
    winsub::host::AddResource(*out, ResourceId{kind->type, {}}, name, bytes, language);
  }
  if (inStrings) return Fail(s, "STRINGTABLE without END");
  return true;
}

int Usage(int code) {
  std::fprintf(code ? stderr : stdout,
               "usage: winsub-rc SCRIPT -o OUTPUT\n"
               "Compiles a resource script (STRINGTABLE, BITMAP, ICON, DIALOG, RCDATA, LANGUAGE)\n"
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
  if (!Compile(s, in, fs::path(script).parent_path(), &builder)) {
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
