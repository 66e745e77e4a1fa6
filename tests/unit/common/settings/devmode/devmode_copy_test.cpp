// Copies of a DEVMODE between the public sizes: the exact byte counts, the destination's kept
// header, the rewritten block offsets, the refusals, and reads and writes that stay within
// the claimed sizes whatever the source claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "winsub/unaligned.h"

namespace {

constexpr DWORD kSpecAt = 64;
constexpr WORD kOurDriverVersion = 0x0901;
constexpr size_t kGuard = 64;

// A source in a buffer of exactly the bytes it claims (at least 72), each byte a pattern of its
// position so that a moved byte shows where it came from.
std::vector<BYTE> Source(WORD size, WORD extra, WORD specVersion, WORD driverVersion) {
  std::vector<BYTE> bytes(std::max<size_t>(72, size_t{size} + extra));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7 + 3);
  winsub::StoreU16(bytes.data() + kSpecAt, specVersion);
  winsub::StoreU16(bytes.data() + kDevmodeDriverVersionAt, driverVersion);
  winsub::StoreU16(bytes.data() + kDevmodeSizeAt, size);
  winsub::StoreU16(bytes.data() + kDevmodeExtraAt, extra);
  return bytes;
}

// A zeroed destination of the given sizes with the driver's version, then guard bytes.
std::vector<BYTE> Destination(WORD size, WORD extra = kPrivateDevmodeBytes) {
  std::vector<BYTE> bytes(size_t{size} + extra + kGuard, 0);
  std::fill(bytes.end() - kGuard, bytes.end(), 0xEE);
  winsub::StoreU16(bytes.data() + kDevmodeDriverVersionAt, kOurDriverVersion);
  winsub::StoreU16(bytes.data() + kDevmodeSizeAt, size);
  winsub::StoreU16(bytes.data() + kDevmodeExtraAt, extra);
  return bytes;
}

bool GuardIntact(const std::vector<BYTE>& destination) {
  return std::all_of(destination.end() - kGuard, destination.end(), [](BYTE b) { return b == 0xEE; });
}

enum Operation { kAcross, kToSize };

int Copy(Operation operation, const BYTE* source, BYTE* destination) {
  return operation == kAcross ? CopyDevmodeAcrossVersions(source, destination)
                              : CopyDevmodeToSize(source, destination);
}

TEST(DevmodeCopyTest, CopiesBetweenThePublicSizes) {
  struct Case {
    const char* name;
    Operation operation;
    WORD size, extra, spec, driverVersion;
    WORD destinationSize;
    int expected;         // the answer
    DWORD publicCopied;   // bytes of the public part that came from the source
    DWORD privateCopied;  // bytes of the private part that came from the source
  };
  const Case cases[] = {
      {"188 into 220", kAcross, 188, 1016, 0x320, 0x0800, 220, 1204, 188, 1016},
      {"188 into 220 by size", kToSize, 188, 1016, 0x320, 0x0800, 220, 1204, 188, 1016},
      {"220 into 220", kAcross, 220, 1016, 0x401, 0x0800, 220, 1236, 220, 1016},
      {"220 into 188", kAcross, 220, 1016, 0x401, 0x0800, 188, 1204, 188, 1016},
      {"220 with a short private part", kAcross, 220, 500, 0x401, 0x0800, 220, 720, 220, 500},
      {"212 refused across versions", kAcross, 212, 1016, 0x400, kOurDriverVersion, 220, -1, 0, 0},
      {"212 by size", kToSize, 212, 1016, 0x400, kOurDriverVersion, 220, 1228, 212, 1016},
      {"212 of another driver version", kToSize, 212, 1016, 0x400, 0x0800, 220, -1, 212, 0},
      {"212 with 1024 private bytes", kToSize, 212, 1024, 0x400, kOurDriverVersion, 220, -1, 212, 0},
      {"220 by size", kToSize, 220, 1016, 0x401, kOurDriverVersion, 220, 1236, 220, 1016},
      {"220 of another driver version by size", kToSize, 220, 1016, 0x401, 0x0800, 220, -1, 220, 0},
      {"another size of version 0x320", kAcross, 100, 1016, 0x320, 0x0800, 220, 1116, 100, 1016},
      {"another size of dmSpecVersion 0", kAcross, 100, 1016, 0, 0x0800, 220, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> source = Source(c.size, c.extra, c.spec, c.driverVersion);
    std::vector<BYTE> destination = Destination(c.destinationSize);
    EXPECT_EQ(Copy(c.operation, source.data(), destination.data()), c.expected);
    const BYTE* to = destination.data();
    // The destination keeps its header words and takes the dmSpecVersion of its own size.
    EXPECT_EQ(winsub::LoadU16(to + kDevmodeSizeAt), c.destinationSize);
    EXPECT_EQ(winsub::LoadU16(to + kDevmodeExtraAt), kPrivateDevmodeBytes);
    EXPECT_EQ(winsub::LoadU16(to + kDevmodeDriverVersionAt), kOurDriverVersion);
    if (c.publicCopied) EXPECT_EQ(winsub::LoadU16(to + kSpecAt), c.destinationSize == 188 ? 0x320 : 0x401);
    for (DWORD i = 0; i < c.destinationSize; ++i) {
      if (i >= kSpecAt && i < 72) continue;
      BYTE expected = i < c.publicCopied ? source[i] : 0;
      ASSERT_EQ(to[i], expected) << "public byte " << i;
    }
    const BYTE* part = to + c.destinationSize;
    const BYTE* from = source.data() + c.size;
    for (DWORD i = 0; i < kPrivateDevmodeBytes; ++i) {
      if (c.privateCopied > 141 && i >= 141 && i < 147) continue;
      BYTE expected = i < c.privateCopied ? from[i] : 0;
      ASSERT_EQ(part[i], expected) << "private byte " << i;
    }
    if (c.privateCopied > 141) {
      EXPECT_EQ(winsub::LoadU16(part + 141), 0);
      EXPECT_EQ(winsub::LoadU16(part + 143), 1236);
      EXPECT_EQ(winsub::LoadU16(part + 145), 6500);
    }
    EXPECT_TRUE(GuardIntact(destination));
  }
}

TEST(DevmodeCopyTest, MissingDevmodesAreRefused) {
  std::vector<BYTE> source = Source(220, 1016, 0x401, kOurDriverVersion);
  std::vector<BYTE> destination = Destination(220);
  for (Operation operation : {kAcross, kToSize}) {
    EXPECT_EQ(Copy(operation, nullptr, destination.data()), -1);
    EXPECT_EQ(Copy(operation, source.data(), nullptr), -1);
  }
  // A destination whose own size gives no dmSpecVersion.
  std::vector<BYTE> odd = Destination(100);
  EXPECT_EQ(CopyDevmodeAcrossVersions(source.data(), odd.data()), -1);
}

// Whatever sizes a source claims, the copy reads only what it claims (the buffer is exactly
// that long, so the sanitizer build sees any byte beyond), writes only within the destination,
// and answers -1 or the bytes it copied.
TEST(DevmodeCopyTest, ClaimedSizesBoundEveryReadAndWrite) {
  const WORD sizes[] = {0, 72, 188, 212, 220, 221, 1016, 1024, 65535};
  const WORD specs[] = {0, 0x320, 0x400, 0x401};
  for (WORD destinationSize : {188, 220}) {
    for (WORD size : sizes)
      for (WORD extra : sizes)
        for (WORD spec : specs)
          for (WORD driverVersion : {kOurDriverVersion, WORD{0x0800}})
            for (Operation operation : {kAcross, kToSize}) {
              std::vector<BYTE> source = Source(size, extra, spec, driverVersion);
              std::vector<BYTE> destination = Destination(destinationSize);
              int copied = Copy(operation, source.data(), destination.data());
              SCOPED_TRACE(testing::Message() << size << "/" << extra << " spec " << spec << " into "
                                              << destinationSize << " by " << operation);
              ASSERT_TRUE(GuardIntact(destination));
              if (copied < 0) {
                EXPECT_EQ(copied, -1);
                continue;
              }
              EXPECT_EQ(copied, static_cast<int>(std::min<DWORD>(size, destinationSize) +
                                                 std::min<DWORD>(extra, kPrivateDevmodeBytes)));
              EXPECT_EQ(winsub::LoadU16(destination.data() + kDevmodeSizeAt), destinationSize);
              EXPECT_EQ(winsub::LoadU16(destination.data() + kDevmodeExtraAt), kPrivateDevmodeBytes);
            }
  }
}

}  // namespace
