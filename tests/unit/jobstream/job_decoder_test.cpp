// The job-stream decoder: blocks, unframed bytes, pages joined across data blocks, the JSON
// and text forms, and bad input as errors with their offsets in the input.
#include "job_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kolt/job_stream.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Takes the left side by value and appends to that copy, so constants such as kRop can be joined
// into jobs without changing.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Least significant byte first: 300 is 0x012C and becomes 2C 01 00 00.
Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// Type, payload length, payload. The length leaves out the 8 header bytes: a payload of 10 takes
// 18 bytes, so the next block starts at offset 18.
Bytes Block(uint32_t type, const Bytes& payload) {
  return U32(type) + U32(uint32_t(payload.size())) + payload;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Opcode 0x60, then width 100, length 200 and two 16-bit resolutions of 0x012C, or 300: 16 bytes
// in all.
const Bytes kPageBegin = {0x60, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 0x2C, 1, 0x2C, 1};
const Bytes kPageEnd = {0x61, 0, 0, 0};
// The second byte is the operation, 0xCC or 204; the last two are padding and must be 0.
const Bytes kRop = {0x31, 0xCC, 0, 0};

TEST(JobDecoderTest, BlocksPagesAndExactJson) {
  // 220 bytes of public DEVMODE and 10 of driver data. The signature stands at offset 220, where
  // the driver data begins.
  Bytes devmode(230, 0);
  devmode[68] = 220;  // dmSize
  devmode[70] = 10;   // dmDriverExtra
  std::memcpy(devmode.data() + 220, "KOLT", 4);
  // Block offsets count bytes of the whole job, headers included, while record offsets count the
  // page's joined data. The first data block holds the 16-byte page-begin and half of the rop, the
  // second the other half and page-end. The rop is thus reported whole at 16 and page-end at 20.
  // The raw bytes between blocks get an entry of their own at 313.
  const Bytes job = Block(kBlockJobStart, Text("@PJL \"x\"\r\n")) + Block(kBlockJobDevmode, devmode) +
                    Block(kBlockPageStart, Text("P")) + Block(kBlockEmpty, {}) +
                    // the rop record is cut by the block boundary
                    Block(kBlockData, kPageBegin + Bytes{0x31, 0xCC}) +
                    Block(kBlockData, Bytes{0, 0} + kPageEnd) + Text("\x1b%raw") +
                    Block(kBlockPageEnd, Text("E"));
  const jobstream::Job decoded = jobstream::DecodeJob(job.data(), job.size());
  EXPECT_EQ(
      jobstream::WriteJobJson(decoded),
      "{\"schema\":\"kolt-job/1\",\"bytes\":327,\"blocks\":[\n"
      "{\"offset\":0,\"type\":\"F3\",\"length\":10,\"page\":0,\"text\":\"@PJL \\\"x\\\"\\u000D\\u000A\"},\n"
      "{\"offset\":18,\"type\":\"F7\",\"length\":230,\"page\":0,\"devmode\":{\"dmSize\":220,"
      "\"dmDriverExtra\":10,\"signature\":\"KOLT\",\"crc32\":\"df2262e8\"}},\n"
      "{\"offset\":256,\"type\":\"F4\",\"length\":1,\"page\":1,\"text\":\"P\"},\n"
      "{\"offset\":265,\"type\":\"F0\",\"length\":0,\"page\":1},\n"
      "{\"offset\":273,\"type\":\"F5\",\"length\":18,\"page\":1},\n"
      "{\"offset\":299,\"type\":\"F5\",\"length\":6,\"page\":1},\n"
      "{\"offset\":313,\"type\":\"raw\",\"length\":5,\"page\":1,\"text\":\"\\u001B%raw\"},\n"
      "{\"offset\":318,\"type\":\"F1\",\"length\":1,\"page\":1,\"text\":\"E\"}],\"pages\":[\n"
      "{\"index\":1,\"records\":[\n"
      "{\"offset\":0,\"op\":96,\"name\":\"page-begin\",\"size\":16,\"width\":100,\"length\":200,\"xdpi\":300,"
      "\"ydpi\":300},\n"
      "{\"offset\":16,\"op\":49,\"name\":\"rop\",\"size\":4,\"rop3\":204},\n"
      "{\"offset\":20,\"op\":97,\"name\":\"page-end\",\"size\":4}]}],\"errors\":[]}\n")
      << jobstream::WriteJobJson(decoded);
}

TEST(JobDecoderTest, TextFormHasALinePerBlockAndRecord) {
  // 9 bytes for the page start and 16 for the data block make the 25 of the first line.
  const Bytes job = Block(kBlockPageStart, Text("P")) + Block(kBlockData, kRop + kPageEnd);
  const jobstream::Job decoded = jobstream::DecodeJob(job.data(), job.size());
  EXPECT_EQ(jobstream::WriteJobText(decoded),
            "job 25 bytes\n"
            "block 0 F4 length 1 page 1 \"P\"\n"
            "block 9 F5 length 8 page 1\n"
            "page 1\n"
            "  0 0x31 rop size 4 rop3=204\n"
            "  4 0x61 page-end size 4\n");
}

TEST(JobDecoderTest, BadInputGivesErrorsAtTheirOffsets) {
  const Bytes start = Block(kBlockPageStart, {});  // 8 bytes: data blocks below start at 8
  struct Case {
    const char* name;
    Bytes job;
    uint64_t offset;
    const char* message;
  };
  // Faults in a block's framing are reported at the block's header, offset 8. Faults in records
  // count from 16, where the payload starts: the unknown opcode follows a 4-byte rop and is at 20,
  // and the bad padding is byte 2 of a record at 20, hence 22.
  const Case kCases[] = {
      {"header cut off", start + Bytes{0xF5, 0, 0, 0, 4}, 8, "block header cut off after 5 bytes"},
      {"length past the end", start + U32(kBlockData) + U32(9) + kRop, 8,
       "block length 9 runs past the end of the input (4 bytes left)"},
      {"unknown block type", start + Block(0xF2, {}), 8, "unknown block type 0xF2"},
      {"empty block with a payload", start + Block(kBlockEmpty, kRop), 8, "empty block with a length of 4"},
      {"unknown opcode", start + Block(kBlockData, kRop + Bytes{0x99, 0, 0, 0}), 20,
       "unknown opcode 0x99; the rest of the page is not decoded"},
      {"record cut off", start + Block(kBlockData, Bytes{0x33, 0, 1, 0}), 16,
       "line record cut off: 4 bytes left"},
      {"size not a multiple of 4", start + Block(kBlockData, Bytes{0x30, 9, 1, 0, 1, 2, 3, 0, 0, 0, 0, 0}),
       16, "colors record claims 9 bytes, not a multiple of 4"},
      {"size below the fields", start + Block(kBlockData, U32(0x10) + U32(16) + Bytes(16, 0)), 16,
       "rect record claims 16 bytes, shorter than its fields"},
      {"record past the page's data", start + Block(kBlockData, U32(0x10) + U32(40) + Bytes(16, 0)), 16,
       "rect record of 40 bytes runs past the end of the page's data (24 left)"},
      {"oversized record", start + Block(kBlockData, Bytes{0x30, 12, 1, 0} + Bytes(8, 0)), 20,
       "colors record of 12 bytes, its fields take 8"},
      {"non-zero padding", start + Block(kBlockData, kRop + Bytes{0x61, 0, 7, 0}), 22,
       "page-end record: non-zero padding at byte 2"},
      {"raw glyph bits overrun their bitmap",
       start + Block(kBlockData, Bytes{0x54, 0, 0, 0} + U32(32) + U32(2) + U32(8) + U32(1) + U32(0) +
                                     Bytes{0x41, 0, 0, 0, 1, 2, 0, 0}),
       44, "glyph bits of 2 bytes overrun its 8 x 1 bitmap"},
      {"DEVMODE block without a header", Block(kBlockJobDevmode, Bytes(8, 0)), 0,
       "job DEVMODE block of 8 bytes holds no DEVMODE header"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const jobstream::Job decoded = jobstream::DecodeJob(c.job.data(), c.job.size());
    // Exactly one error: the damage must not set off further messages from the bytes behind it.
    ASSERT_EQ(decoded.errors.size(), 1u) << jobstream::WriteJobText(decoded);
    EXPECT_EQ(decoded.errors[0].offset, c.offset);
    EXPECT_EQ(decoded.errors[0].message, c.message);
    // The JSON stays whole.
    EXPECT_EQ(jobstream::WriteJobJson(decoded).substr(0, 10), "{\"schema\":");
  }
}

// Records no encoder of the graphics DLL's record layer makes alone: paths as the path
// encoder lays them out, decoded to their fields.
TEST(JobDecoderTest, PathRecordsDecodeToTheirSubpaths) {
  // The 24 bytes before the body are the opcode word, the size and the four bounds. The size
  // counts them too: a body of 28 bytes gives 52.
  auto path = [](uint8_t op, uint8_t operation, const Bytes& body) {
    return Bytes{op, 0, operation, 0} + U32(uint32_t(24 + body.size())) + U32(1) + U32(2) + U32(30) +
           U32(40) + body;
  };
  // The estimate 7, then one subpath: an element count of 1, the start (16, 32), element kind 0
  // for a line, and its end point.
  const Bytes lines = U32(7) + U32(1) + U32(16) + U32(32) + U32(0) + U32(48) + U32(64);
  // Two subpaths behind one estimate. The first has an element of kind 1, a curve with three
  // points; the second starts at (160, 160) and holds one line. 17 values make 68 bytes, so the
  // record's size is 92.
  const Bytes curves = U32(20) + U32(1) + U32(0) + U32(0) + U32(1) + U32(1) + U32(2) + U32(3) + U32(4) +
                       U32(5) + U32(6) + U32(1) + U32(160) + U32(160) + U32(0) + U32(16) + U32(32);
  struct Row {
    Bytes record;
    const char* json;
  };
  const Row kRows[] = {
      {path(0x12, 0x08, lines),
       "{\"offset\":0,\"op\":18,\"name\":\"path\",\"size\":52,\"operation\":8,\"closed\":true,"
       "\"multi\":false,\"bounds\":[1,2,30,40],\"estimate\":7,"
       "\"subpaths\":[{\"start\":[16,32],\"elements\":[[48,64]]}]}"},
      {path(0x11, 0x12, curves),
       "{\"offset\":0,\"op\":17,\"name\":\"path\",\"size\":92,\"operation\":18,\"closed\":false,"
       "\"multi\":true,\"bounds\":[1,2,30,40],\"estimate\":20,\"subpaths\":[{\"start\":[0,0],"
       "\"elements\":[[[1,2],[3,4],[5,6]]]},{\"start\":[160,160],\"elements\":[[16,32]]}]}"},
  };
  for (const Row& row : kRows) {
    const Bytes job = Block(kBlockPageStart, {}) + Block(kBlockData, row.record);
    const jobstream::Job decoded = jobstream::DecodeJob(job.data(), job.size());
    EXPECT_TRUE(decoded.errors.empty()) << jobstream::WriteJobText(decoded);
    const std::string json = jobstream::WriteJobJson(decoded);
    // Only the record is looked for, so the block and page parts of the JSON do not matter here.
    EXPECT_NE(json.find(row.json), std::string::npos) << json;
  }
}

// Every prefix of a good job decodes without reading past it (the sanitizers watch).
TEST(JobDecoderTest, EveryPrefixDecodes) {
  const Bytes job = Block(kBlockJobStart, Text("J")) + Block(kBlockPageStart, Text("P")) +
                    Block(kBlockData, kPageBegin + kRop + kPageEnd) + Block(kBlockPageEnd, Text("E"));
  // Starts at 0, so empty input is covered, as is every cut inside a header, a payload or a
  // record.
  for (size_t n = 0; n <= job.size(); ++n) {
    // A copy of exactly n bytes, so a read past the prefix leaves the allocation and is noticed.
    // Passing the whole job with a smaller size would hide it.
    std::vector<uint8_t> prefix(job.begin(), job.begin() + static_cast<long>(n));
    const jobstream::Job decoded = jobstream::DecodeJob(prefix.data(), prefix.size());
    EXPECT_EQ(decoded.bytes, n);
    // Shorter prefixes may end inside a block or record, so only the whole job must be free of
    // errors.
    if (n == job.size()) {
      EXPECT_TRUE(decoded.errors.empty());
    }
  }
}
}  // namespace
