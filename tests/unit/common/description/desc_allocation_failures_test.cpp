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
#include "faults.h"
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

  FaultLoopResult loop = FailEachAllocation([&] {
    DescCompilerState* state =
        ParseDescriptionBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()));
    if (!state) return false;
    EXPECT_EQ(DumpDescCompilerState(state), reference);
    FreeDescCompilerState(state);
    return true;
  });
  EXPECT_TRUE(loop.succeeded);
  // The model makes many allocations; every one of them was failed once.
  EXPECT_GT(loop.runs, 50u);
}

// The whole compile of the sample model from its file: parse, image writer, relocation.
TEST_F(DescAllocationFailures, EachFailureFailsTheCompileOfTheSampleModel) {
  const char16_t path[] = u"C:\\drivers\\KOLTFEND.RPD";
  ASSERT_TRUE(winsub::host::InstallFile(SourcePath("samples/KOLTFEND.RPD"), path));
  DescImage* image = CompileDescriptionFile(nullptr, path, 0);
  ASSERT_NE(image, nullptr);
  const std::string reference = DumpDescImage(image);
  FreeMem(image);

  FaultLoopResult loop = FailEachAllocation([&] {
    DescImage* compiled = CompileDescriptionFile(nullptr, path, 0);
    if (!compiled) return false;
    EXPECT_EQ(DumpDescImage(compiled), reference);
    FreeMem(compiled);
    return true;
  });
  EXPECT_TRUE(loop.succeeded);
  EXPECT_GT(loop.runs, 100u);
}

}  // namespace
