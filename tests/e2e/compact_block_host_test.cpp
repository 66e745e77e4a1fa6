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

constexpr size_t kMemberAt = 285;  // the request block in the private part
constexpr size_t kMemberBytes = 32;
constexpr size_t kSignatureAt = 220;
constexpr size_t kDriverExtraAt = 70;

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
  static double Setting(const HostResult& r, const std::string& name) {
    for (const JsonValue& setting : r.json["devmode"]["settings"].items)
      if (setting["name"].text == name) return setting["value"].number;
    ADD_FAILURE() << "no setting " << name << " in " << r.out;
    return -1;
  }
  static std::vector<unsigned char> WithRequest(std::vector<unsigned char> devmode, unsigned char valid,
                                                unsigned char paperCode) {
    for (size_t i = 0; i < kMemberBytes; ++i) devmode[kMemberAt + i] = 0;
    devmode[kMemberAt + 1] = valid;
    devmode[kMemberAt + 13] = paperCode;
    return devmode;
  }
  // The bytes outside the request block.
  static std::vector<unsigned char> OutsideBlock(std::vector<unsigned char> devmode) {
    if (devmode.size() >= kMemberAt + kMemberBytes)
      devmode.erase(devmode.begin() + kMemberAt, devmode.begin() + kMemberAt + kMemberBytes);
    return devmode;
  }
};

TEST_F(CompactBlockHostTest, APaperCodeComesBackAsTheOutputPaper) {
  std::vector<unsigned char> stored = Stored();
  ASSERT_EQ(stored.size(), 1236u);
  std::vector<unsigned char> out;
  HostResult r = Exchange(WithRequest(stored, 1, 2), &out);
  EXPECT_EQ(r.json["answer"].number, 1) << r.out;
  EXPECT_EQ(Setting(r, "rdmOutPaperSize"), 9);
  EXPECT_EQ(Setting(r, "rdmSheafer"), 0);
}

// Byte 1 other than 1, a DEVMODE without the private signature, or one whose private part ends
// before the capability block: the DEVMODE merges as if it carried no request.
TEST_F(CompactBlockHostTest, DevmodesWithoutAValidBlockChangeNothing) {
  std::vector<unsigned char> stored = Stored();
  ASSERT_EQ(stored.size(), 1236u);
  std::vector<unsigned char> plain;
  HostResult base = Exchange(WithRequest(stored, 0, 0), &plain);
  double paper = Setting(base, "rdmOutPaperSize");
  ASSERT_NE(paper, 9);

  std::vector<unsigned char> unsigned_ = WithRequest(stored, 1, 2);
  unsigned_[kSignatureAt] ^= 0x20;
  std::vector<unsigned char> shortened = WithRequest(stored, 1, 2);
  shortened.resize(348);
  shortened[kDriverExtraAt] = 128;
  shortened[kDriverExtraAt + 1] = 0;
  struct Case {
    const char* name;
    std::vector<unsigned char> in;
  };
  const Case cases[] = {{"byte 1 is 0", WithRequest(stored, 0, 2)},
                        {"byte 1 is 2", WithRequest(stored, 2, 2)},
                        {"no private signature", unsigned_},
                        {"a private part of 128 bytes", shortened}};
  for (const Case& c : cases) {
    std::vector<unsigned char> out;
    HostResult r = Exchange(c.in, &out);
    EXPECT_EQ(Setting(r, "rdmOutPaperSize"), paper) << c.name;
    if (c.in.size() == stored.size() && c.in[kSignatureAt] == stored[kSignatureAt])
      EXPECT_EQ(OutsideBlock(out), OutsideBlock(plain)) << c.name;
  }
}

}  // namespace
