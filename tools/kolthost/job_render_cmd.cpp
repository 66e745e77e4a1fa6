// kolthost job render: the pages of a job stream file drawn into PNG pictures.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "job_decoder.h"
#include "job_renderer.h"
#include "render_stream.h"
#include "winsub/ddi.h"
#include "winsub/host.h"
#include "winsub/host/gdi_host.h"
#include "winsub/wtext.h"

namespace {
// OUT with its one %d replaced by the page number.
bool PageFileName(const std::string& pattern, int page, std::string* out) {
  // A "%" after the first "%d" refuses the pattern, while one before it is kept as plain text,
  // because the name is pieced together and never used as a printf format. "p%d.png" with page 3
  // gives "p3.png".
  const size_t at = pattern.find("%d");
  if (at == std::string::npos || pattern.find('%', at + 2) != std::string::npos) return false;
  *out = pattern.substr(0, at) + std::to_string(page) + pattern.substr(at + 2);
  return true;
}

void PrintError(const jobstream::Error& e) {
  std::fprintf(stderr, "job render: page %d, offset %llu: %s\n", e.page,
               static_cast<unsigned long long>(e.offset), e.message.c_str());
}

// Digits only, so a sign, a blank or an empty word is refused. The limit of six digits also keeps
// std::stoi from overflowing and throwing. *out may already hold the rejected number when the
// range check fails, so a caller must not use it after false.
bool ParseNumber(const std::string& text, int low, int high, int* out) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *out = std::stoi(text);
  return *out >= low && *out <= high;
}
}  // namespace

// Arguments, name pattern, root and page number are all checked before anything is drawn, so a bad
// call leaves no picture behind.
int JobRenderCommand(const std::vector<std::string>& args) {
  std::string path, out, root;
  int page = 1, dpi = 150;
  bool all = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but stands last matches none of the value branches and ends in
    // the "-" branch, which is why that message also speaks of a missing value.
    const bool hasValue = i + 1 < args.size();
    if (a == "-o" && hasValue) {
      out = args[++i];
    } else if (a == "--page" && hasValue) {
      if (!ParseNumber(args[++i], 1, 999999, &page))
        return Fail("job render: --page takes a page number from 1");
    } else if (a == "--dpi" && hasValue) {
      if (!ParseNumber(args[++i], 1, 2400, &dpi)) return Fail("job render: --dpi takes 1 to 2400");
    } else if (a == "--root" && hasValue) {
      root = args[++i];
    } else if (a == "--all") {
      all = true;
    } else if (a.rfind('-', 0) == 0) {
      return Fail("job render: unknown option or missing value: " + a);
    } else if (!path.empty()) {
      return Fail(
          std::string("job render: more than one file (").append(path).append(", ").append(a).append(")"));
    } else {
      path = a;
    }
  }
  if (path.empty() || out.empty()) return Fail("job render: give the job file and -o OUT.png");
  std::string probe;
  // Trying the pattern once with page 1 settles it for every page, so the loop below can ignore
  // the result of PageFileName.
  if (all && !PageFileName(out, 1, &probe))
    return Fail("job render: with --all, OUT holds one %d for the page");
  if (!root.empty() && !AttachExisting(root)) return Fail("job render: " + NoMachine(root));
  // The file is read as its pages are drawn: a banded page is too large to hold whole.
  jobstream::JobFileReader reader;
  if (!reader.Open(path)) return Fail("job render: cannot read " + path);
  // Block errors are only reported: the pages found are still drawn, and the exit code does not
  // change.
  for (const jobstream::Error& e : reader.BlockErrors()) PrintError(e);
  // A face without a host file is left out, since the renderer is handed each font as a name and a
  // file path.
  jobstream::RenderOptions options;
  options.dpi = dpi;
  // The font list of the machine, or the default one.
  for (const winsub::ddi::FontFace& f : winsub::ddi::MachineFonts())
    if (!f.hostPath.empty()) options.fonts.push_back({winsub::Utf16ToUtf8(f.face), f.hostPath});
  if (!reader.Pages()) return Fail("job render: " + path + " holds no page");
  // Page numbers count from 1 here and in the messages, while the reader counts from 0. With --all
  // the value of --page plays no part.
  if (!all && page > static_cast<int>(reader.Pages()))
    return Fail("job render: " + path + " has " + std::to_string(reader.Pages()) + " pages, not " +
                std::to_string(page));
  // A page that fails is counted and the loop goes on, so one bad page does not cost the others; a
  // single failure is enough for exit code 1.
  int failed = 0;
  for (size_t i = 0; i < reader.Pages(); ++i) {
    if (!all && static_cast<int>(i) + 1 != page) continue;
    std::string file = out;
    if (all) PageFileName(out, static_cast<int>(i) + 1, &file);
    jobstream::Picture picture;
    std::string error;
    std::vector<std::string> notes;
    std::vector<jobstream::Error> errors;
    const bool drawn = reader.RenderPage(i, options, &picture, &error, &notes, &errors);
    // Errors are printed whether or not the page was drawn, and do not by themselves make it a
    // failure. Only a false result or an unwritten PNG does.
    for (const jobstream::Error& e : errors) PrintError(e);
    if (!drawn) {
      std::fprintf(stderr, "job render: page %zu: %s\n", i + 1, error.c_str());
      ++failed;
      continue;
    }
    for (const std::string& n : notes) std::fprintf(stderr, "job render: page %zu: %s\n", i + 1, n.c_str());
    if (!winsub::host::WritePng(file, picture.width, picture.height, picture.rgb.data())) {
      std::fprintf(stderr, "job render: cannot write %s\n", file.c_str());
      ++failed;
      continue;
    }
    std::printf("%s: page %zu, %u x %u pixels at %d dpi\n", file.c_str(), i + 1, picture.width,
                picture.height, dpi);
  }
  return failed ? 1 : 0;
}
