// The parse with its 1st, 2nd, ... allocation failing, until it succeeds: each run either
// fails whole (null) or gives the very state of a parse with memory to spare, and nothing
// is left allocated.
#include <fstream>
#include <iterator>
#include <string>

#include "desc_test_support.h"
#include "description/desc_image.h"
#include "diagnostics/desc_dump.h"
#include "diagnostics/desc_image_dump.h"
#include "foundation/alloc.h"
#include "winsub/faults.h"
#include "winsub/host.h"

namespace {

std::string ReadSource(const std::string& relative) {
  std::ifstream in(SourcePath(relative), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DescAllocationFailures : public DescTest {
 protected:
  void TearDown() override {
    winsub::faults::FailAllocationAt(0);
    DescTest::TearDown();
  }
};

TEST_F(DescAllocationFailures, EachFailureFailsTheParseWhole) {
  const std::string text = ReadSource("tests/corpus/desc_compile/seed-small-model");
  ASSERT_FALSE(text.empty());
  ASSERT_NE(Compile(text), nullptr);
  const std::string reference = DumpDescCompilerState(state_);
  FreeDescCompilerState(state_);
  state_ = nullptr;

  const long long live = winsub::faults::LiveAllocations();
  unsigned long long n = 1;
  for (; n < 100000; ++n) {
    winsub::faults::FailAllocationAt(n);
    DescCompilerState* state =
        ParseDescriptionBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()));
    winsub::faults::FailAllocationAt(0);
    if (state) {
      EXPECT_EQ(DumpDescCompilerState(state), reference) << "failing allocation " << n;
      FreeDescCompilerState(state);
      EXPECT_EQ(winsub::faults::LiveAllocations(), live);
      break;
    }
    ASSERT_EQ(winsub::faults::LiveAllocations(), live) << "failing allocation " << n;
  }
  // The model makes many allocations; every one of them was failed once.
  EXPECT_GT(n, 50u);
}

// The whole compile of the sample model from its file: parse, image writer, relocation.
TEST_F(DescAllocationFailures, EachFailureFailsTheCompileOfTheSampleModel) {
  const char16_t path[] = u"C:\\drivers\\KOLTFEND.RPD";
  ASSERT_TRUE(winsub::host::InstallFile(SourcePath("samples/KOLTFEND.RPD"), path));
  DescImage* image = CompileDescriptionFile(nullptr, path, 0);
  ASSERT_NE(image, nullptr);
  const std::string reference = DumpDescImage(image);
  FreeMem(image);

  const long long live = winsub::faults::LiveAllocations();
  unsigned long long n = 1;
  for (; n < 100000; ++n) {
    winsub::faults::FailAllocationAt(n);
    image = CompileDescriptionFile(nullptr, path, 0);
    winsub::faults::FailAllocationAt(0);
    if (image) {
      EXPECT_EQ(DumpDescImage(image), reference) << "failing allocation " << n;
      FreeMem(image);
      EXPECT_EQ(winsub::faults::LiveAllocations(), live);
      break;
    }
    ASSERT_EQ(winsub::faults::LiveAllocations(), live) << "failing allocation " << n;
  }
  EXPECT_GT(n, 100u);
  EXPECT_LT(n, 100000u);
}

}  // namespace
