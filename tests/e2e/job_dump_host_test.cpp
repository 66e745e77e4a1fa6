// kolthost job dump over job files: exit 0 with the kolt-job/1 document, the bits beside
// each crc32 with --data, exit 1 with errors and the JSON still whole, exit 2 unreadable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host_run.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Low byte first, whatever the host's byte order: U32(0x12345678) gives 78 56 34 12.
Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The size field counts the payload alone, not the 8 header bytes before it, so a one-byte payload
// makes a 9-byte block.
Bytes Block(uint32_t type, const Bytes& payload) {
  return Join({U32(type), U32(uint32_t(payload.size())), payload});
}

class JobDumpHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kolt-jobdump-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string Write(const std::string& name, const Bytes& bytes) {
    std::string path = dir_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is handed to a command.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
  }
  std::string dir_;
};

// A glyph download of two bytes of bits, 12 x 1 pixels.
const Bytes kDownload =
    Join({{0x54, 0, 8, 0}, U32(32), U32(2), U32(12), U32(1), U32(0), {0x41, 0, 0, 0}, {0xF0, 0x0F, 0, 0}});

TEST_F(JobDumpHostTest, DataAddsTheBitsBesideTheCrc) {
  std::string job = Write("good.prn", Join({Block(0xF4, {'P'}), Block(0xF5, kDownload)}));
  HostResult r = RunKolthost("job dump " + job + " --json --data", dir_ + "/err");
  EXPECT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json.type, JsonValue::kObject) << r.out;
  EXPECT_EQ(r.json["schema"].text, "kolt-job/1");
  // 9 bytes for the first block, then 8 of header and 32 of payload for the second: 49.
  EXPECT_EQ(r.json["bytes"].number, 49);
  const JsonValue& record = r.json["pages"][0]["records"][0];
  EXPECT_EQ(record["name"].text, "glyph-download");
  EXPECT_EQ(record["crc32"].text, "c5daeed3");
  // Only the two bytes of bits appear; the two zero bytes that pad them to four do not.
  EXPECT_EQ(record["bits"].text, "f00f");
  HostResult plain = RunKolthost("job dump " + job + " --json", dir_ + "/err");
  EXPECT_FALSE(plain.json["pages"][0]["records"][0].Has("bits"));
}

TEST_F(JobDumpHostTest, ErrorsExitOneWithTheDocumentWhole) {
  // The blocks start at 0, 9 and 25. The second's payload starts at 17 with a four-byte 0x61
  // record, which puts the 0x99 opcode at 21. The last block announces 64 bytes of payload but the
  // file ends after its header, so its error is given at the block's own start, 25.
  std::string job = Write(
      "bad.prn",
      Join({Block(0xF4, {'P'}), Block(0xF5, {0x61, 0, 0, 0, 0x99, 0, 0, 0}), {0xF5, 0, 0, 0, 64, 0, 0, 0}}));
  HostResult r = RunKolthost("job dump " + job + " --json", dir_ + "/err");
  EXPECT_EQ(r.exit, 1);
  ASSERT_EQ(r.json.type, JsonValue::kObject) << r.out;
  // A fatal check, since the lines below index both errors.
  ASSERT_EQ(r.json["errors"].items.size(), 2u);
  EXPECT_EQ(r.json["errors"][0]["offset"].number, 21);
  EXPECT_EQ(r.json["errors"][0]["page"].number, 1);
  EXPECT_EQ(r.json["errors"][1]["offset"].number, 25);
  HostResult text = RunKolthost("job dump " + job, dir_ + "/err");
  EXPECT_EQ(text.exit, 1);
  EXPECT_NE(text.out.find("error 21 page 1: unknown opcode 0x99"), std::string::npos) << text.out;
}

TEST_F(JobDumpHostTest, UnreadableFileExitsTwo) {
  HostResult missing = RunKolthost("job dump " + dir_ + "/none.prn", dir_ + "/err");
  EXPECT_EQ(missing.exit, 2);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
  // Unlike a missing file, a directory exists and on Linux can even be opened for reading; only
  // the read itself fails.
  EXPECT_EQ(RunKolthost("job dump " + dir_, dir_ + "/err").exit, 2);  // a directory
  EXPECT_EQ(RunKolthost("job dump", dir_ + "/err").exit, 2);
}
}  // namespace
