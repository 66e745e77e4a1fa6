// The BCS file of the sample model written with each file write failing in turn: the
// context still gets its image, and what is left on disk is either nothing or a whole file
// that a new process loads and relocates into the same image the compiler makes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "context_machine.h"
#include "description/desc_image.h"
#include "description/image_cache.h"
#include "diagnostics/desc_image_dump.h"
#include "faults.h"
#include "foundation/alloc.h"
#include "winsub/faults.h"

namespace bcs_write_failures_test {

namespace {
const std::u16string kBcsFile = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KOLTMODEL.BCS";

std::string SampleModel() {
  std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct BcsWriteFailures : ContextTest {
  void TearDown() override {
    winsub::faults::FailWriteAt(0);
    ContextTest::TearDown();
  }
  // Acquires and destroys a context in a "new process" (an empty image list).
  DescImageSource LoadInNewProcess(HANDLE printer) {
    FreeImageCache();
    PrinterContext* context = Acquire(printer);
    EXPECT_NE(context, nullptr);
    DescImageSource source = LastDescImageSource();
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    return source;
  }
  std::string DumpOfBcsFile() {
    BYTE* block = LoadBcsFile(kDataFile);
    if (!block) return "<refused>";
    DescImage* image = RelocateDescImage(block);
    std::string dump = image ? DumpDescImage(image) : "<does not relocate>";
    FreeMem(block);
    return dump;
  }
};

TEST_F(BcsWriteFailures, EachFailedWriteLeavesNothingOrAWholeFile) {
  const std::string model = SampleModel();
  ASSERT_FALSE(model.empty());
  WriteFileBytes(kDataFile, model, 1600000000000LL);
  HANDLE printer = AddPrinter(u"P1");
  DescImage* compiled = CompileDescriptionFile(nullptr, kDataFile, 0);
  ASSERT_NE(compiled, nullptr);
  const std::string reference = DumpDescImage(compiled);
  FreeMem(compiled);

  FaultLoopResult loop = FailEachWrite(
      [&] {
        if (FileExists(kBcsFile)) DeleteBcsFile(kDataFile);
        EXPECT_EQ(LoadInNewProcess(printer), kImageSourceCompiler);
        FreeImageCache();
        return FileExists(kBcsFile);
      },
      [&] {
        if (!FileExists(kBcsFile)) {
          // The next process compiles again, and writes the file this time.
          EXPECT_EQ(LoadInNewProcess(printer), kImageSourceCompiler);
          ASSERT_TRUE(FileExists(kBcsFile));
        }
        EXPECT_EQ(DumpOfBcsFile(), reference);
        EXPECT_EQ(LoadInNewProcess(printer), kImageSourceBcsFile);
      });
  EXPECT_TRUE(loop.succeeded);
  EXPECT_GT(loop.failures, 0u);
}

// A file cut short, as a process killed in its write leaves it, is never trusted.
TEST_F(BcsWriteFailures, ACutFileIsRefused) {
  WriteFileBytes(kDataFile, SampleModel(), 1600000000000LL);
  DescImage* image = CompileDescriptionFile(nullptr, kDataFile, 1);
  ASSERT_NE(image, nullptr);
  FreeMem(image);
  const std::string whole = ReadFileBytes(kBcsFile);
  ASSERT_GT(whole.size(), 16288u);
  for (size_t cut : {size_t{100}, size_t{16288}, whole.size() / 2, whole.size() - 1}) {
    WriteFileBytes(kBcsFile, whole.substr(0, cut), 1600000000000LL + 1000);
    EXPECT_EQ(LoadBcsFile(kDataFile), nullptr) << cut << " bytes";
  }
}

}  // namespace

}  // namespace bcs_write_failures_test
