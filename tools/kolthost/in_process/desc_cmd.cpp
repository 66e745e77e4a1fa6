// kolthost's description commands: compile a model description file into its image (the
// BCS form), and print an image or a description file's image as text or JSON.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli.h"
#include "description/desc_image.h"
#include "diagnostics/desc_image_dump.h"
#include "foundation/alloc.h"

namespace {

bool ReadHostFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// A stored image is recognised by its size field, as the cache recognises a BCS file.
bool LooksLikeImage(const std::string& bytes) {
  if (bytes.size() <= kDescHeaderSize) return false;
  uint32_t size = 0;
  std::memcpy(&size, bytes.data() + offsetof(DescImageHeader, totalSize), 4);
  return size == bytes.size();
}

std::string PositionalArg(const std::vector<std::string>& args, const char* valued) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == valued) {
      ++i;
    } else if (args[i].rfind("--", 0) != 0) {
      return args[i];
    }
  }
  return std::string();
}

// The unrelocated image of a description file, with its statement counts.
DescImage* CompileHostFile(const std::string& bytes, uint32_t* read, uint32_t* dropped) {
  return CompileDescriptionBytes(reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<uint32_t>(bytes.size()), read, dropped);
}

std::string DefaultBcsPath(const std::string& file) {
  size_t slash = file.find_last_of('/');
  size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + ".BCS";
  return file.substr(0, dot + 1) + "BCS";
}

}  // namespace

int DescCompile(const std::vector<std::string>& args) {
  std::string file = PositionalArg(args, "--bcs");
  if (file.empty()) return Fail("desc compile: expected FILE");
  std::string bytes;
  if (!ReadHostFile(file, &bytes) || bytes.empty()) return Fail("desc compile: cannot read " + file);
  DescCompileReport report;
  DescImage* image = CompileDescriptionBytesReported(reinterpret_cast<const BYTE*>(bytes.data()),
                                                     static_cast<uint32_t>(bytes.size()), &report);
  if (!image) return Fail("desc compile: " + file + " did not compile");
  // A repeated rule number is the author's mistake the printer would only hide: no image.
  if (report.repeatedRules) {
    FreeMem(image);
    return Fail(
        "desc compile: " + file + ": " + report.firstProblem +
        (report.repeatedRules > 1 ? " (" + std::to_string(report.repeatedRules) + " repeated rules)" : ""));
  }
  uint32_t read = report.statementsRead, dropped = report.statementsDropped;
  std::string bcs = Option(args, "--bcs");
  if (bcs.empty()) bcs = DefaultBcsPath(file);
  uint32_t size = DescImageSize(image);
  std::ofstream out(bcs, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image), size);
  bool written = static_cast<bool>(out);
  FreeMem(image);
  if (!written) return Fail("desc compile: cannot write " + bcs);
  std::printf("%s: %u statements, %u dropped; image of %u bytes written to %s\n", file.c_str(), read, dropped,
              size, bcs.c_str());
  return 0;
}

int DescDump(const std::vector<std::string>& args) {
  std::string file = PositionalArg(args, "");
  if (file.empty()) return Fail("desc dump: expected FILE or BCS");
  std::string bytes;
  if (!ReadHostFile(file, &bytes) || bytes.empty()) return Fail("desc dump: cannot read " + file);
  void* block = nullptr;
  if (LooksLikeImage(bytes)) {
    block = AllocMem(static_cast<DWORD>(bytes.size()));
    if (block) std::memcpy(block, bytes.data(), bytes.size());
  } else {
    block = CompileHostFile(bytes, nullptr, nullptr);
    if (!block) return Fail("desc dump: " + file + " did not compile");
  }
  DescImage* image = block ? RelocateDescImage(block) : nullptr;
  if (!image) {
    FreeMem(block);
    return Fail("desc dump: " + file + " is not a valid description image");
  }
  std::string text = HasFlag(args, "--json") ? DumpDescImageJson(image) + "\n" : DumpDescImage(image);
  std::fwrite(text.data(), 1, text.size(), stdout);
  FreeMem(image);
  return 0;
}
