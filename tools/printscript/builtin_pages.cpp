// The built-in pages: scripts in the drawing-script format, kept here so that kolthost prints
// them without a file. samples/jobs/ holds the same texts.
#include <string>

#include "print_script.h"

namespace printscript {
namespace {
struct BuiltinPage {
  const char* name;
  const char* text;
};
const BuiltinPage kBuiltinPages[] = {
    {"blank", "# One blank page.\npage\n"},
};
}  // namespace

bool BuiltinScript(const std::string& name, std::string* text) {
  for (const BuiltinPage& page : kBuiltinPages) {
    if (name != page.name) continue;
    *text = page.text;
    return true;
  }
  return false;
}

}  // namespace printscript
