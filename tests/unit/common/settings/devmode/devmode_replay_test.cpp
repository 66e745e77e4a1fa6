// Corruption replay: seeded corruptions of valid DEVMODEs (the sample's default, one with
// changed settings, its version-329, 188- and 212-byte forms), each in a heap buffer of exactly
// the size it claims, through the merge with a seed-chosen flag set or through the copies. Every
// merge must leave an image that validates; a copy answers -1 or its byte count. Under the
// sanitizer build a read or write outside a buffer fails the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "../sample_context.h"
#include "foundation/context_records.h"
#include "fuzz_entries.h"
#include "loop_counts.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace devmode_replay_test {

namespace {

const int kCases = LoopCount(100000, 20000);
// Least size of a source buffer, whatever the DEVMODE claims, so that the size words can still be
// read from it.
constexpr DWORD kSmallestDevmode = 72;
constexpr DWORD kFlagSets[] = {0x10008,   0x20008,   0x400000A, 0x8000008, 0x1000008,
                               0x4000008, 0xC220004, 0x8,       0x2000000};
// 0 and 65535 are the ends of a 16-bit size word; 220 is the size of a DEVMODEW and 221 one byte
// past it.
constexpr WORD kEdgeSizes[] = {0, 72, 188, 212, 220, 221, 1016, 1024, 65535};

using Bytes = std::vector<BYTE>;

class DevmodeReplayTest : public SampleSettingsTest {
 protected:
  // The seeds, each a DEVMODE as its own bytes.
  std::vector<Bytes> Seeds() {
    // Needs an opened sample, since the seeds are cut from the context's image.
    std::vector<Bytes> seeds;
    BYTE* image = context_->settingsImage;
    seeds.emplace_back(image, image + kDevmodeBytes);
    const std::pair<WORD, INT_PTR> changes[] = {{kSetting_dmOrientation, 2},
                                                {kSetting_dmPaperSize, 8},
                                                {kSetting_dmPrintQuality, 1200},
                                                {kSetting_rdmFuncSelectSort, 1},
                                                {kSetting_rdmFuncSelectDuplex, 1}};
    // The changes go into the live image, so it is saved here and put back once the second seed is
    // taken. The test later copies that image as its starting state.
    Bytes kept(image, image + kDevmodeBytes);
    for (const auto& [id, value] : changes) SetItemValue(context_, id, value);
    seeds.emplace_back(image, image + kDevmodeBytes);
    std::memcpy(image, kept.data(), kDevmodeBytes);
    Bytes older = seeds[0];
    winsub::StoreU32(older.data() + kPrivateVersionAt, 329);
    seeds.push_back(older);
    for (WORD size : {WORD{188}, WORD{212}}) {
      Bytes smaller(size_t{size} + kPrivateDevmodeBytes, 0);
      // Only the bytes ahead of the size words are copied by hand. Both size words must be in
      // place before the call, because the copy gets two bare pointers and no length.
      std::memcpy(smaller.data(), seeds[1].data(), kDevmodeSizeAt);
      winsub::StoreU16(smaller.data() + kDevmodeSizeAt, size);
      winsub::StoreU16(smaller.data() + kDevmodeExtraAt, static_cast<WORD>(kPrivateDevmodeBytes));
      EXPECT_GT(CopyDevmodeAcrossVersions(seeds[1].data(), smaller.data()), 0) << size;
      seeds.push_back(smaller);
    }
    return seeds;
  }
};

// The size a DEVMODE claims, read as the driver reads it: from its first 72 bytes, zero past
// the bytes given.
DWORD Claimed(const Bytes& devmode) {
  BYTE head[kSmallestDevmode] = {};
  std::memcpy(head, devmode.data(), std::min<size_t>(devmode.size(), sizeof(head)));
  // Added as DWORD because two words of 65535 make 131070, which a WORD cannot hold. A DEVMODE cut
  // to 10 bytes reads as 0 + 0 from the zeroed head and is raised to 72.
  DWORD claimed = DWORD{winsub::LoadU16(head + kDevmodeSizeAt)} + winsub::LoadU16(head + kDevmodeExtraAt);
  return std::max(claimed, kSmallestDevmode);
}

// Applies 1 to 16 mutations, drawing from the caller's generator so that the whole case follows
// from one seed. Truncation is the only one that changes the length; the size is therefore read
// again each round, and the others skip a DEVMODE too short for them.
void Mutate(Bytes* devmode, std::mt19937* random) {
  auto pick = [&](size_t n) { return static_cast<size_t>((*random)() % n); };
  int mutations = 1 + static_cast<int>(pick(16));
  for (int m = 0; m < mutations; ++m) {
    size_t size = devmode->size();
    switch (pick(8)) {
      case 0:  // a flipped byte
        if (size) (*devmode)[pick(size)] ^= static_cast<BYTE>(1u << pick(8));
        break;
      case 1: {  // a random run
        if (!size) break;
        size_t at = pick(size);
        // Clipped to the bytes left: starting 6 bytes before the end, a run of 64 becomes 6.
        size_t run = std::min(size - at, 1 + pick(64));
        for (size_t i = 0; i < run; ++i) (*devmode)[at + i] = static_cast<BYTE>((*random)());
        break;
      }
      case 2:  // truncated
        devmode->resize(pick(size + 1));
        break;
      case 3:
      case 4: {  // a size word at an edge value
        if (size < kDevmodeExtraAt + 2) break;
        static constexpr DWORD kWords[] = {kDevmodeSizeAt, kDevmodeExtraAt, 64};
        // Changes the claim but not the vector, so claim and content may disagree; the test pads
        // or cuts the content when it builds the buffer.
        winsub::StoreU16(devmode->data() + kWords[pick(3)], kEdgeSizes[pick(std::size(kEdgeSizes))]);
        break;
      }
      case 5: {  // private version, signature or block offsets rewritten at the claimed place
        if (size < kDevmodeExtraAt + 2) break;
        size_t base = winsub::LoadU16(devmode->data() + kDevmodeSizeAt);
        static constexpr DWORD kAt[] = {kPrivateVersionAt, kPrivateSignatureAt, kImageBlockOffsetAt[0],
                                        kImageBlockOffsetAt[1], kImageBlockOffsetAt[2]};
        // The offsets are those of the full-size layout. Taking off the public size and adding the
        // claimed one finds the same field in a 188- or 212-byte form. A corrupted size word can
        // put it past the end, which the next check skips.
        size_t at = base + kAt[pick(std::size(kAt))] - kPublicDevmodeBytes;
        if (at + 2 <= size) winsub::StoreU16(devmode->data() + at, static_cast<WORD>((*random)()));
        break;
      }
      case 6:  // dmFields all set
        if (size >= 76) winsub::StoreU32(devmode->data() + 72, 0xFFFFFFFF);
        break;
      default:  // a random public field value
        if (size >= kPublicDevmodeBytes)
          winsub::StoreU16(devmode->data() + 76 + 2 * pick(12), static_cast<WORD>((*random)()));
        break;
    }
  }
}

::testing::AssertionResult ImageValidates(PrinterContext* context) {
  std::string why;
  if (DevmodeImageValidates(context, &why)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << why;
}

TEST_F(DevmodeReplayTest, EveryCorruptedDevmodeLeavesAValidImage) {
  ASSERT_TRUE(OpenSample());
  std::vector<Bytes> seeds = Seeds();
  Bytes image(context_->settingsImage, context_->settingsImage + kSettingsImageBytes);
  ASSERT_TRUE(ImageValidates(context_));
  int merges = 0, copies = 0, failures = 0;
  for (int n = 0; n < kCases && failures < 10; ++n) {
    // Seeding with the case number makes a reported case repeatable on its own. Adding, removing
    // or reordering draws changes what each number stands for.
    std::mt19937 random(static_cast<unsigned>(n));
    Bytes devmode = seeds[random() % seeds.size()];
    Mutate(&devmode, &random);
    DWORD claimed = Claimed(devmode);
    // Allocated at exactly the claimed size, so that a sanitizer build catches an access even one
    // byte beyond it.
    std::unique_ptr<BYTE[]> buffer(new BYTE[claimed]);
    std::memset(buffer.get(), 0, claimed);
    std::memcpy(buffer.get(), devmode.data(), std::min<size_t>(claimed, devmode.size()));
    unsigned operation = random() % 10;
    if (operation < 8) {
      // Every merge starts from the same image; otherwise a result would depend on the cases
      // before it.
      std::memcpy(context_->settingsImage, image.data(), image.size());
      DWORD flags = kFlagSets[random() % std::size(kFlagSets)];
      int answer = MergeDevmode(context_, buffer.get(), flags);
      ++merges;
      if (answer != 1 || !ImageValidates(context_)) {
        ADD_FAILURE() << "case " << n << " flags " << std::hex << flags << ": "
                      << ImageValidates(context_).message();
        ++failures;
      }
      continue;
    }
    // Operation 8 copies to the current public size, operation 9 to a randomly chosen 188, 212 or
    // 220 bytes.
    WORD size = operation == 8 ? WORD{kPublicDevmodeBytes} : std::array<WORD, 3>{188, 212, 220}[random() % 3];
    DWORD destinationBytes = DWORD{size} + kPrivateDevmodeBytes;
    std::unique_ptr<BYTE[]> destination(new BYTE[destinationBytes]);
    std::memcpy(destination.get(), image.data(), kDevmodeSizeAt);
    std::memset(destination.get() + kDevmodeSizeAt, 0, destinationBytes - kDevmodeSizeAt);
    winsub::StoreU16(destination.get() + kDevmodeSizeAt, size);
    winsub::StoreU16(destination.get() + kDevmodeExtraAt, static_cast<WORD>(kPrivateDevmodeBytes));
    int copied = operation == 8 ? CopyDevmodeToSize(buffer.get(), destination.get())
                                : CopyDevmodeAcrossVersions(buffer.get(), destination.get());
    ++copies;
    if (copied < -1 || copied > static_cast<int>(destinationBytes)) {
      ADD_FAILURE() << "case " << n << ": copy answered " << copied;
      ++failures;
    }
  }
  // Also fails when the loop gave up after ten failures, because fewer than kCases cases were then
  // counted.
  EXPECT_EQ(merges + copies, kCases);
}

}  // namespace

}  // namespace devmode_replay_test
