// A per-user INI whose printer section has grown past what the driver reads back whole (hundreds
// of thousands of junk keys): the saves that rewrite that section refuse in words, and the file
// keeps what it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sample_printer_host.h"

namespace {

struct HostLargeIni : SamplePrinterHost {
  HostLargeIni() : SamplePrinterHost("large-ini") {}
  void Prepare() override {
    HostResult r = Save("wdmChapterMax=10 --raw wdmChapterTrayMax=8");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  HostResult Save(const std::string& assignment) {
    return Run("settings --root " + root + " --printer P --raw " + assignment + " --save --json");
  }
  // The per-user INI on the host: the file that holds the chapter list's capacity.
  std::filesystem::path UserIni() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/drives/c/")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".ini") continue;
      if (Read(entry.path()).find("\r\nChapterMax=") != std::string::npos) return entry.path();
    }
    return {};
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // 300,000 junk keys in the section that holds the chapter capacity: about 19 MB.
  void GrowPrinterSection() {
    std::filesystem::path ini = UserIni();
    ASSERT_FALSE(ini.empty());
    std::string text = Read(ini);
    size_t key = text.find("\r\nChapterMax=");
    size_t header = text.rfind("\r\n[", key);
    size_t lineEnd = text.find("\r\n", header == std::string::npos ? 0 : header + 2);
    ASSERT_NE(lineEnd, std::string::npos);
    std::string junk;
    junk.reserve(20u << 20);
    for (int i = 0; i < 300000; ++i) junk += "Junk" + std::to_string(i) + "=" + std::string(56, 'x') + "\r\n";
    text.insert(lineEnd + 2, junk);
    std::ofstream(ini, std::ios::binary) << text;
  }
};

TEST_F(HostLargeIni, SavesOfAPrinterSectionTooLargeToReadBackRefuseInWords) {
  Step("grow the printer section", [&] { GrowPrinterSection(); });
  std::uintmax_t grown = std::filesystem::file_size(UserIni());
  const std::string words = "the printer's section of the per-user INI is too large";

  HostResult chapters = Run("chapters --root " + root + " --printer P --insert 3 --json");
  EXPECT_EQ(chapters.exit, 1);
  EXPECT_NE(chapters.err.find(words), std::string::npos) << chapters.err;

  HostResult saved = Save("wdmChapterMax=9");
  EXPECT_EQ(saved.exit, 1);
  EXPECT_NE(saved.err.find(words), std::string::npos) << saved.err;

  std::string text = Read(UserIni());
  EXPECT_EQ(std::filesystem::file_size(UserIni()), grown);
  EXPECT_NE(text.find("\r\nChapterMax=10\r\n"), std::string::npos);
  EXPECT_NE(text.find("Junk299999="), std::string::npos);
}

}  // namespace
