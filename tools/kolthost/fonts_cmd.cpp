// kolthost fonts: the machine's font list, the file each face is drawn with and whether
// FreeType opens it.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "winsub/ddi.h"
#include "winsub/host/gdi_host.h"
#include "winsub/wtext.h"

// Fails before anything is printed, so a missing machine never leaves a half-written JSON array on
// stdout. After that the answer is 0 even when some fonts do not open; the caller has to read that
// from each entry.
int FontsCommand(const std::vector<std::string>& args) {
  std::string root = Option(args, "--root");
  if (!AttachExisting(root))
    return Fail("fonts: no machine at " + (root.empty() ? std::string("(give --root DIR)") : root));
  bool json = HasFlag(args, "--json");
  std::vector<winsub::ddi::FontFace> fonts = winsub::ddi::MachineFonts();
  if (json) std::printf("[");
  for (size_t i = 0; i < fonts.size(); ++i) {
    const winsub::ddi::FontFace& f = fonts[i];
    std::string face = winsub::Utf16ToUtf8(f.face);
    if (json) {
      // The placeholders carry no quotes because JsonString supplies them, which lets an empty
      // path or the family of an unopened font appear as a bare null.
      std::printf("%s{\"face\": %s, \"file\": %s, \"path\": %s, \"opens\": %s, \"family\": %s}",
                  i ? ", " : "", JsonString(face).c_str(), JsonString(f.file).c_str(),
                  f.hostPath.empty() ? "null" : JsonString(f.hostPath).c_str(), f.opens ? "true" : "false",
                  f.opens ? JsonString(f.family).c_str() : "null");
      continue;
    }
    // The joined "yes (...)" string is a temporary that lives until printf returns, so its c_str()
    // stays valid for the call.
    std::printf("%s\n  file    %s\n  path    %s\n  opens   %s\n", face.c_str(), f.file.c_str(),
                f.hostPath.empty() ? "(not found)" : f.hostPath.c_str(),
                f.opens ? ("yes (" + f.family + ")").c_str() : "no");
  }
  if (json) std::printf("]\n");
  return 0;
}
