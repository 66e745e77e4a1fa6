// The record stream over a recording write callback: chunk sizes, the 1 MiB flush point,
// block framing, pieces of 4096 bytes, failed and short writes, raw mode, no module.
#include "stream/record_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pdev/pdev.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/memory.h"

namespace {
// Read straight from the output by an 8-byte copy, so the two fields must stay 32 bits wide and in
// the order of the block header: type, then length.
struct Block {
  uint32_t type, length;
  bool operator==(const Block&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Block& b) {
  return out << "{" << std::hex << b.type << std::dec << "," << b.length << "}";
}

// What reached the callback: every piece's size and the bytes of the pieces it took.
struct Recording {
  std::vector<BYTE> bytes;
  std::vector<DWORD> pieces;
  // Zero matches no piece, since the count is already 1 or more when it is compared.
  size_t shortPiece = 0;  // this piece (1 = the first) reports one byte fewer
  size_t failPiece = 0;   // this piece answers FALSE
};
// RecordWrite ignores its handle argument, so it finds the running test's recording here; SetUp
// sets the pointer and TearDown clears it.
Recording* gRecording = nullptr;

BOOL WINAPI RecordWrite(HANDLE, LPVOID bytes, DWORD size, LPDWORD written) {
  Recording& r = *gRecording;
  // Noted before the failure check, so a refused piece shows up in pieces but leaves nothing in
  // bytes.
  r.pieces.push_back(size);
  if (r.pieces.size() == r.failPiece) return FALSE;
  // A short piece still stores all its bytes; only the reported count is one lower.
  r.bytes.insert(r.bytes.end(), static_cast<BYTE*>(bytes), static_cast<BYTE*>(bytes) + size);
  *written = r.pieces.size() == r.shortPiece ? size - 1 : size;
  return TRUE;
}

std::vector<Block> BlocksOf(const std::vector<BYTE>& bytes) {
  std::vector<Block> blocks;
  // Only a whole header is needed. A block cut off in its payload is still listed with its full
  // length, because the jump past the end just stops the loop.
  for (size_t at = 0; at + 8 <= bytes.size();) {
    Block b;
    std::memcpy(&b, bytes.data() + at, 8);
    blocks.push_back(b);
    at += 8 + size_t{b.length};
  }
  return blocks;
}

std::vector<Block> Data(std::initializer_list<uint32_t> lengths) {
  std::vector<Block> blocks;
  for (uint32_t n : lengths) blocks.push_back(Block{kBlockData, n});
  return blocks;
}

std::vector<Block> operator+(std::vector<Block> a, const std::vector<Block>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Text builders of a given size, and ones that fail or fill short.
int NineThousand(PrinterContext*, uint32_t capacity, char* buffer, uint32_t* length) {
  *length = 9000;
  // The builder runs twice: with a null buffer to learn the length, then with a buffer to fill.
  if (buffer) std::memset(buffer, 'x', capacity);
  return 0;
}
int Refuses(PrinterContext*, uint32_t, char*, uint32_t*) { return -1; }
// Counts 20 bytes in the first pass but claims 10 in the second, so the two passes disagree.
int FillsShort(PrinterContext*, uint32_t, char* buffer, uint32_t* length) {
  *length = buffer ? 10 : 20;
  return 0;
}

class RecordStreamTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Taken before the heap exists, so TearDown's comparison covers the heap itself and everything
    // allocated afterwards.
    baseline_ = winsub::faults::LiveAllocations();
    heap_ = CreatePrivateHeap();
    pdev_ = static_cast<Pdev*>(PrivateAlloc(heap_, sizeof(Pdev)));
    std::memset(pdev_, 0, sizeof(Pdev));
    pdev_->magic = pdev_->magicEnd = kPdevMagic;
    pdev_->heap = heap_;
    pdev_->pageCount = 1;
    stream().owner = pdev_;
    stream().module = reinterpret_cast<HMODULE>(this);  // a loaded spool DLL
    stream().write = RecordWrite;
    ResetStream(&stream());
    gRecording = &recording_;
  }
  void TearDown() override {
    // Turns off a failure that a case armed, so it cannot hit the allocations of the next SetUp.
    winsub::faults::FailAllocationAt(0);
    // The Pdev lives on this heap, so pdev_ and stream() are invalid from here until SetUp runs
    // again.
    DestroyPrivateHeap(heap_);
    EXPECT_EQ(winsub::faults::LiveAllocations(), baseline_);
    gRecording = nullptr;
  }
  RecordStream& stream() { return pdev_->stream; }
  // Reserves and fills records of these sizes; false when one is refused.
  bool Records(const std::vector<uint32_t>& sizes, size_t repeat = 1) {
    for (size_t i = 0; i < repeat; ++i)
      for (uint32_t n : sizes) {
        BYTE* record = AllocRecord(&stream(), n);
        if (!record) return false;
        std::memset(record, 0x61, n);
      }
    return true;
  }

  long long baseline_ = 0;
  PrivateHeap* heap_ = nullptr;
  Pdev* pdev_ = nullptr;
  Recording recording_;
};

// Each row runs on a fresh instance. Its result, the blocks and pieces written, the output-failed
// flag and the stream's final state are then compared with the row.
TEST_F(RecordStreamTest, EdgeCases) {
  const uint32_t k = kChunkPayload;
  struct Case {
    const char* name;
    std::function<int(RecordStreamTest&)> run;
    int result;
    std::vector<Block> blocks;
    std::vector<DWORD> pieces = {};  // checked when given
    bool outputFailed = false;
  };
  // Sizes and repeat are captured by value because the returned function runs later, from the
  // table.
  auto flushAfter = [](std::vector<uint32_t> sizes, size_t repeat = 1) {
    return
        [sizes, repeat](RecordStreamTest& t) { return t.Records(sizes, repeat) && FlushStream(&t.stream()); };
  };
  // A record must be smaller than the free space to fit. After 4 bytes, 10236 of 10240 are free: a
  // record of 10236 opens a second chunk, while one of 10232 fits and gives a single block of
  // 10236.
  const Case kCases[] = {
      {"records share the embedded chunk", flushAfter({4, 24, 36}), 1, Data({64}), {8, 64}},
      {"a record of exactly the free size starts a new chunk", flushAfter({4, k - 4}), 1, Data({4, k - 4})},
      {"a record one byte shorter fits", flushAfter({4, k - 8}), 1, Data({k - 4})},
      {"30000 bytes: a chunk of 30720",
       [](RecordStreamTest& t) {
         // 30000 is rounded up to three payloads of 10240. The chunk's own header adds 24 bytes,
         // and the heap's block starts 8 bytes before the chunk, where GlobalSize must be asked.
         // The unused embedded chunk still goes out first, as the block of length 0.
         BYTE* record = AllocRecord(&t.stream(), 30000);
         StreamChunk* chunk = t.stream().tail;
         bool sized = record == chunk->Payload() && chunk->end - chunk->Payload() == 30720 &&
                      GlobalSize(reinterpret_cast<BYTE*>(chunk) - 8) == 8 + 30744;
         std::memset(record, 0, 30000);
         return sized && FlushStream(&t.stream());
       },
       1, Data({0, 30000})},
      // 4 + 102 x 10240 + 4096 = 1 MiB + 4 buffered when the next chunk is needed.
      {"beyond 1 MiB buffered the data goes out before a new chunk",
       [](RecordStreamTest& t) {
         // The 4096-byte record leaves 6144 free, so 8192 needs a new chunk while 1048580 bytes
         // are buffered, and that triggers the flush. The new chunk then follows the emptied
         // embedded one, hence the 0 before 8192.
         return t.Records({4}) && t.Records({kChunkPayload}, 102) && t.Records({4096}) &&
                t.recording_.pieces.empty() && t.Records({8192}) && !t.recording_.pieces.empty() &&
                FlushStream(&t.stream());
       },
       1, Data({4}) + std::vector<Block>(102, Block{kBlockData, k}) + Data({4096, 0, 8192})},
      {"at exactly 1 MiB nothing goes out yet",
       [](RecordStreamTest& t) {
         // With 4092 the total is 4 + 1044480 + 4092 = 1048576, which is not beyond the limit, so
         // the data waits for the explicit flush.
         return t.Records({4}) && t.Records({kChunkPayload}, 102) && t.Records({4092}) && t.Records({8192}) &&
                t.recording_.pieces.empty() && FlushStream(&t.stream());
       },
       1, Data({4}) + std::vector<Block>(102, Block{kBlockData, k}) + Data({4092, 8192})},
      {"a flush with nothing buffered writes nothing",
       [](RecordStreamTest& t) { return FlushStream(&t.stream()); },
       1,
       {},
       {}},
      {"a short write stops the data and fails the output",
       [](RecordStreamTest& t) {
         // The header is piece 1. Piece 2 reports 4095 of 4096, so the remaining 4904 bytes are
         // never offered.
         t.recording_.shortPiece = 2;  // the first piece of the record's payload
         return t.Records({9000}) && FlushStream(&t.stream());
       },
       0,
       Data({9000}),
       {8, 4096},
       true},
      {"a refused write stops the data and fails the output",
       [](RecordStreamTest& t) {
         // The refused piece is the 8-byte header, so the payload is not tried.
         t.recording_.failPiece = 1;
         return t.Records({24}) && FlushStream(&t.stream());
       },
       0,
       {},
       {8},
       true},
      {"9000 bytes of command text in pieces of 4096, 4096 and 816",
       [](RecordStreamTest& t) {
         // Header and text go out as one run, unlike data blocks, whose header is a piece of its
         // own: 8 + 9000 = 4096 + 4096 + 816.
         return WriteCommandBlock(&t.stream(), nullptr, kBlockJobStart, NineThousand);
       },
       1,
       {Block{kBlockJobStart, 9000}},
       {4096, 4096, 816}},
      {"a builder that fails writes nothing",
       [](RecordStreamTest& t) { return WriteCommandBlock(&t.stream(), nullptr, kBlockPageStart, Refuses); },
       0,
       {},
       {}},
      {"a fill pass shorter than its count writes nothing",
       [](RecordStreamTest& t) {
         return WriteCommandBlock(&t.stream(), nullptr, kBlockPageStart, FillsShort);
       },
       0,
       {},
       {}},
      {"a block that cannot be allocated writes nothing",
       [](RecordStreamTest& t) {
         // Armed after SetUp, so the next allocation is the one made for this block.
         winsub::faults::FailAllocationAt(1);
         return WriteCommandBlock(&t.stream(), nullptr, kBlockJobStart, NineThousand);
       },
       0,
       {},
       {}},
      {"job start, page start with its empty block, page end",
       [](RecordStreamTest& t) {
         // With a null context the blocks carry no text and consist of their headers alone.
         return WriteJobStartBlock(&t.stream(), nullptr) && WritePageStartBlock(&t.stream(), nullptr) &&
                WritePageEndBlock(&t.stream(), nullptr);
       },
       1,
       {Block{kBlockJobStart, 0}, Block{kBlockPageStart, 0}, Block{kBlockEmpty, 0}, Block{kBlockPageEnd, 0}}},
      {"without a module every write succeeds and nothing is emitted",
       [](RecordStreamTest& t) {
         t.stream().module = nullptr;
         return t.Records({4000}, 3) && FlushStream(&t.stream()) && WriteJobStartBlock(&t.stream(), nullptr);
       },
       1,
       {},
       {}},
      {"raw mode: the first page has no data blocks",
       [](RecordStreamTest& t) {
         // SetUp leaves pageCount at 1. The flush succeeds and empties the buffer, yet the records
         // are dropped.
         t.pdev_->rawMode = 1;
         return t.Records({k}, 3) && FlushStream(&t.stream()) && t.stream().buffered == 0;
       },
       1,
       {},
       {}},
      {"raw mode: the second page has its data blocks",
       [](RecordStreamTest& t) {
         t.pdev_->rawMode = 1;
         t.pdev_->pageCount = 2;
         return t.Records({8}) && FlushStream(&t.stream());
       },
       1, Data({8})},
      {"a trim gives back the record's unused end, rounded up to 4",
       [](RecordStreamTest& t) {
         // Ten used bytes round up to 12, so the next 4-byte record ends at 16. The buffered count
         // keeps the full 40 after the trim.
         BYTE* record = AllocRecord(&t.stream(), 40);
         std::memset(record, 0, 40);
         TrimRecord(&t.stream(), record + 10);
         return t.stream().buffered == 40 && t.Records({4}) && FlushStream(&t.stream());
       },
       1, Data({16})},
      {"a chunk that cannot be allocated refuses the record",
       [](RecordStreamTest& t) {
         // A full payload does not fit even the empty embedded chunk, so it needs the allocation
         // that fails. The stream stays usable, and the 8-byte record lands in the embedded chunk.
         winsub::faults::FailAllocationAt(1);
         return AllocRecord(&t.stream(), kChunkPayload) == nullptr && t.Records({8}) &&
                FlushStream(&t.stream());
       },
       1, Data({8})},
  };
  for (const Case& c : kCases) {
    // The framework has already run SetUp, and will run TearDown after the last row, so each round
    // tears down first. SetUp does not clear the recording, so that is done in between.
    TearDown();
    recording_ = Recording{};
    SetUp();
    EXPECT_EQ(c.run(*this), c.result) << c.name;
    EXPECT_EQ(BlocksOf(recording_.bytes), c.blocks) << c.name;
    // When no blocks are expected, an empty pieces list is itself checked: the callback must not
    // have been called.
    if (!c.pieces.empty() || c.blocks.empty()) EXPECT_EQ(recording_.pieces, c.pieces) << c.name;
    EXPECT_EQ((pdev_->flags & kPdevOutputFailed) != 0, c.outputFailed) << c.name;
    // After failures as well, the stream must be back on its embedded chunk.
    EXPECT_EQ(stream().tail, &stream().firstChunk) << c.name;
  }
}

TEST_F(RecordStreamTest, RecordSizesThatCannotBeRecordsAreRefused) {
  // Zero, three sizes that are not multiples of 4, one above the maximum, and a multiple of 4 so
  // large that adding to it could wrap around 32 bits.
  const uint32_t kSizes[] = {0, 2, 6, 1025, kMaxRecord + 4, 0xFFFFFFFCu};
  for (uint32_t n : kSizes) {
    // Cleared each time so that the error of the previous size cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(AllocRecord(&stream(), n), nullptr) << n;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << n;
  }
  EXPECT_EQ(stream().buffered, 0u);
  EXPECT_EQ(stream().firstChunk.next, nullptr);
}

TEST_F(RecordStreamTest, PayloadBytesAreTheRecordsInOrder) {
  for (uint32_t value : {1u, 2u, 3u}) {
    BYTE* record = AllocRecord(&stream(), 4);
    std::memcpy(record, &value, 4);
  }
  ASSERT_TRUE(FlushStream(&stream()));
  // Type and length come first, both little-endian, then the three 4-byte records with nothing
  // between them: 12 bytes of payload.
  const std::vector<BYTE> kExpected = {0xF5, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(recording_.bytes, kExpected);
}

TEST(PrivateHeapTest, FreesWhatItHoldsAndIgnoresForeignPointers) {
  long long baseline = winsub::faults::LiveAllocations();
  PrivateHeap* heap = CreatePrivateHeap();
  void* a = PrivateAlloc(heap, 16);
  void* b = PrivateAlloc(heap, 32);
  int foreign = 0;
  // The address of a local variable, which the heap must recognise as not its own and leave alone.
  PrivateFree(heap, &foreign);
  PrivateFree(heap, a);
  EXPECT_EQ(winsub::faults::LiveAllocations(), baseline + 2);  // the head and b
  ASSERT_NE(b, nullptr);
  DestroyPrivateHeap(heap);
  EXPECT_EQ(winsub::faults::LiveAllocations(), baseline);
}
}  // namespace
