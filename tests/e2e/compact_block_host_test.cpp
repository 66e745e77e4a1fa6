// An application asks the fuller model's printer for settings by the compact request block of
// the DEVMODE it passes to DocumentPropertiesW; a DEVMODE that carries no valid block changes
// nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "full_model_host.h"

namespace {

constexpr size_t kCompactMemberAt = 285;  // the request block in the private part
constexpr size_t kCompactMemberBytes = 32;
constexpr size_t kCompactSignatureAt = 220;
constexpr size_t kCompactDriverExtraAt = 70;
// Setting ids of the report.
constexpr int kCompactOutPaperSizeId = 46;
constexpr int kCompactSheaferId = 724;

class CompactBlockHostTest : public FullModelHost {
 protected:
  CompactBlockHostTest() : FullModelHost("compact") {}

  std::string Printer() const { return " --root " + root + " --printer Full --json"; }
  std::vector<unsigned char> ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) const {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The printer's DEVMODE as an application first gets it.
  std::vector<unsigned char> Stored() {
    std::string file = dir + "/stored.dm";
    HostResult r = Run("spooler docprops" + Printer() + " --mode out --out " + file);
    EXPECT_EQ(r.exit, 0) << r.err;
    return ReadFile(file);
  }
  // DocumentPropertiesW with the DEVMODE in and out: the report and the bytes handed back.
  HostResult Exchange(const std::vector<unsigned char>& in, std::vector<unsigned char>* out) {
    WriteFile(dir + "/in.dm", in);
    HostResult r = Run("spooler docprops" + Printer() + " --mode in,out --in " + dir + "/in.dm --out " + dir +
                       "/out.dm");
    EXPECT_EQ(r.exit, 0) << r.err;
    *out = ReadFile(dir + "/out.dm");
    return r;
  }
  // A private setting's value in the report, by id.
  static double Setting(const HostResult& r, int id) {
    for (const JsonValue& setting : r.json["devmode"]["settings"].items)
      if (setting["id"].number == id) return setting["value"].number;
    ADD_FAILURE() << "no setting " << id << " in the report";
    return -1;
  }
  // The printer's DEVMODE brought to A3 output paper by a first request (paper code 1), so that
  // a later request for A4 shows.
  std::vector<unsigned char> A3Devmode() {
    std::vector<unsigned char> stored = Stored();
    EXPECT_EQ(stored.size(), 1236u);
    std::vector<unsigned char> out;
    HostResult r = Exchange(WithRequest(stored, 1, 1), &out);
    EXPECT_EQ(Setting(r, kCompactOutPaperSizeId), 8);
    return out;
  }
  static std::vector<unsigned char> WithRequest(std::vector<unsigned char> devmode, unsigned char valid,
                                                unsigned char paperCode) {
    for (size_t i = 0; i < kCompactMemberBytes; ++i) devmode[kCompactMemberAt + i] = 0;
    devmode[kCompactMemberAt + 1] = valid;
    devmode[kCompactMemberAt + 13] = paperCode;
    return devmode;
  }
  // The bytes outside the request block.
  static std::vector<unsigned char> OutsideBlock(std::vector<unsigned char> devmode) {
    if (devmode.size() >= kCompactMemberAt + kCompactMemberBytes)
      devmode.erase(devmode.begin() + kCompactMemberAt,
                    devmode.begin() + kCompactMemberAt + kCompactMemberBytes);
    return devmode;
  }
};

TEST_F(CompactBlockHostTest, APaperCodeComesBackAsTheOutputPaper) {
  std::vector<unsigned char> a3 = A3Devmode();
  ASSERT_EQ(a3.size(), 1236u);
  std::vector<unsigned char> out;
  HostResult r = Exchange(WithRequest(a3, 1, 2), &out);
  EXPECT_EQ(r.json["answer"].number, 1);
  EXPECT_EQ(Setting(r, kCompactOutPaperSizeId), 9);
  EXPECT_EQ(Setting(r, kCompactSheaferId), 0);
}

// Byte 1 other than 1, a DEVMODE without the private signature, or one whose private part ends
// before the capability block: each comes back as its twin without a request does.
TEST_F(CompactBlockHostTest, DevmodesWithoutAValidBlockChangeNothing) {
  std::vector<unsigned char> a3 = A3Devmode();
  ASSERT_EQ(a3.size(), 1236u);
  auto unsigned_ = [](std::vector<unsigned char> d) {
    d[kCompactSignatureAt] ^= 0x20;
    return d;
  };
  auto shortened = [](std::vector<unsigned char> d) {
    d.resize(348);
    d[kCompactDriverExtraAt] = 128;
    d[kCompactDriverExtraAt + 1] = 0;
    return d;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> in, twin;
  };
  const Case cases[] = {
      {"byte 1 is 0", WithRequest(a3, 0, 2), WithRequest(a3, 0, 0)},
      {"byte 1 is 2", WithRequest(a3, 2, 2), WithRequest(a3, 0, 0)},
      {"no private signature", unsigned_(WithRequest(a3, 1, 2)), unsigned_(WithRequest(a3, 0, 0))},
      {"a private part of 128 bytes", shortened(WithRequest(a3, 1, 2)), shortened(WithRequest(a3, 0, 0))},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> out, twinOut;
    HostResult r = Exchange(c.in, &out);
    HostResult twin = Exchange(c.twin, &twinOut);
    EXPECT_EQ(Setting(r, kCompactOutPaperSizeId), Setting(twin, kCompactOutPaperSizeId)) << c.name;
    EXPECT_EQ(OutsideBlock(out), OutsideBlock(twinOut)) << c.name;
  }
  // The twin of a valid DEVMODE keeps its own paper.
  std::vector<unsigned char> out;
  EXPECT_EQ(Setting(Exchange(WithRequest(a3, 0, 2), &out), kCompactOutPaperSizeId), 8);
}

}  // namespace
