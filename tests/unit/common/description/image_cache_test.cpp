/*
 * Checks where a context's description image comes from: the list kept in the process, the BCS
 * file beside the data file, or a fresh compilation that writes that BCS file. Most tests put a
 * data file or a BCS file with a chosen time and content in place, empty the image list to imitate
 * a new process, acquire a context and read LastDescImageSource. That source is shared state
 * overwritten by later acquisitions, so it has to be read before the next one. File times, the
 * size field, the version and the links are varied separately, so that a single check decides each
 * outcome.
 */
#include "description/image_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "context_machine.h"
#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "tables/shared_tables.h"
#include "winsub/faults.h"
#include "winsub/unaligned.h"
#include "winsub/wtext.h"
#include "worker_client.h"

namespace image_cache_test {

namespace {
// Must equal the path the library derives from kDataFile, because the tests read, replace and look
// for the BCS file here while the library works out the name itself.
const std::u16string kBcsFile = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KOLTMODEL.BCS";
// One day in milliseconds: 24 * 60 * 60 * 1000.
constexpr long long kDay = 86400000LL;
// Lies in the past, so a BCS file the library writes during a test is newer than the data file.
constexpr long long kDataTime = 1600000000000LL;

// An unrelocated image as the writer stores it: FileVersion, size field and a name link.
std::string BcsBytes(const std::u16string& version, DWORD size, DWORD sizeField) {
  std::string bytes(size, '\0');
  // Two bytes a character, with no terminator copied because the zero fill supplies it. "9.01"
  // takes bytes 0 to 7, so its last digit is at byte 6.
  std::memcpy(bytes.data(), version.data(), version.size() * 2);
  winsub::StoreU32(bytes.data() + 32, sizeField);
  // The link points at offset 16288 and is stored only if 8 bytes fit there, that is from 16296
  // bytes up. The 16400-byte images get it, the ones of 16288 and 16289 bytes do not.
  if (size >= 16288 + 8) winsub::StoreU64(bytes.data() + 16200, 16288);
  return bytes;
}

long long ModifiedMs(const std::string& host) {
  struct stat st {};
  stat(host.c_str(), &st);
  return st.st_mtim.tv_sec * 1000LL + st.st_mtim.tv_nsec / 1000000;
}

struct Images : ContextTest {
  HANDLE printer = nullptr;
  void SetUp() override {
    ContextTest::SetUp();
    printer = AddPrinter(u"P1");
    WriteFileBytes(kDataFile, kDescription, kDataTime);
  }
  // Acquires and destroys a kind-0 context; answers where its image came from.
  DescImageSource Load() {
    PrinterContext* context = Acquire(printer);
    EXPECT_NE(context, nullptr);
    // Read before anything else can acquire a context and replace the recorded source.
    DescImageSource source = LastDescImageSource();
    DestroyPrinterContext(context, kDestroyNowReason);
    return source;
  }
  // A new process: the image list is empty again.
  DescImageSource LoadInNewProcess() {
    // With the list emptied, the next acquisition has to go to the BCS file or the compiler.
    FreeImageCache();
    return Load();
  }
};
}  // namespace

TEST(BcsPath, ReplacesTheExtensionOfTheLastComponentOnly) {
  struct Case {
    const char16_t* data;
    const char16_t* bcs;
  } cases[] = {
      {u"C:\\drivers\\MODEL001.DAT", u"C:\\drivers\\MODEL001.BCS"},
      {u"C:\\drivers\\MODEL.001.DAT", u"C:\\drivers\\MODEL.001.BCS"},
      {u"C:\\drivers\\MODEL", u"C:\\drivers\\MODEL.BCS"},
      {u"C:\\drv.x\\DATA", u"C:\\drv.x\\DATA.BCS"},  // never in the parent folder
      {u"C:\\drivers\\MODEL.", u"C:\\drivers\\MODEL.BCS"},
  };
  for (const Case& c : cases) {
    WCHAR out[MAX_PATH];
    ASSERT_EQ(MakeBcsPath(out, c.data), 1);
    EXPECT_EQ(std::u16string(out), c.bcs);
  }
  std::u16string fits = u"C:\\" + std::u16string(251, u'a') + u".RPD";  // 259 characters
  // With ".BCS" this makes 260 characters, and the terminator would be the 261st in a buffer of
  // MAX_PATH, which is 260.
  std::u16string tooLong = u"C:\\" + std::u16string(253, u'a');         // 256 + ".BCS"
  WCHAR out[MAX_PATH];
  EXPECT_EQ(MakeBcsPath(out, fits.c_str()), 1);
  EXPECT_EQ(MakeBcsPath(out, tooLong.c_str()), 0);
  // The buffer still held the path of the successful call, so this shows that a refusal empties
  // it.
  EXPECT_EQ(out[0], 0);
}

TEST(ImageList, IsKeyedByTheWholePathWithoutRegardToCase) {
  // This test runs without the fixture, so it sets up the library locks itself before touching the
  // list and ends them last.
  InitLibraryLocks();
  // Only the addresses are compared, so 16 bytes are enough for an image that is never read.
  auto* first = static_cast<DescImage*>(AllocMem(16));
  auto* second = static_cast<DescImage*>(AllocMem(16));
  // 416 characters, well over MAX_PATH: a key cut to a fixed path buffer would not find this
  // entry.
  std::u16string longPath = u"C:\\" + std::u16string(400, u'x') + u"\\MODEL001.DAT";
  ASSERT_EQ(AddCachedImage(first, u"C:\\a\\MODEL001.DAT"), 1);
  ASSERT_EQ(AddCachedImage(second, longPath.c_str()), 1);
  EXPECT_EQ(FindCachedImage(u"c:\\A\\model001.dat"), first);
  EXPECT_EQ(FindCachedImage(u"C:\\b\\MODEL001.DAT"), nullptr) << "eight shared characters are not a match";
  EXPECT_EQ(FindCachedImage(longPath.c_str()), second);
  EXPECT_EQ(CachedImageCount(), 2);
  FreeImageCache();
  EXPECT_EQ(CachedImageCount(), 0);
  EXPECT_EQ(FindCachedImage(u"C:\\a\\MODEL001.DAT"), nullptr);
  TermLibraryLocks();
}

TEST_F(Images, TwoContextsOfOneDataFileShareOneImage) {
  HANDLE other = AddPrinter(u"P2");
  PrinterContext* a = Acquire(printer);
  PrinterContext* b = Acquire(other);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->descImage, b->descImage);
  // Tells only about the second Acquire, the one for P2.
  EXPECT_EQ(LastDescImageSource(), kImageSourceProcessCache);
  EXPECT_EQ(CachedImageCount(), 1);
  EXPECT_EQ(std::u16string(GetImageUiResDllName(a)), u"QV48L8RS.DLL");
  DestroyPrinterContext(a, kDestroyNowReason);
  EXPECT_EQ(std::u16string(GetImageUiResDllName(b)), u"QV48L8RS.DLL") << "a context never frees its image";
  DestroyPrinterContext(b, kDestroyNowReason);
}

TEST_F(Images, TheFirstContextWritesTheBcsFileAndANewProcessLoadsIt) {
  EXPECT_EQ(Load(), kImageSourceCompiler);
  std::string bcs = ReadFileBytes(kBcsFile);
  ASSERT_GT(bcs.size(), 16288u);
  // The field at offset 32 holds the length of the whole file, which the loader compares with the
  // real size.
  EXPECT_EQ(winsub::LoadU32(bcs.data() + 32), bcs.size());
  EXPECT_EQ(LoadInNewProcess(), kImageSourceBcsFile);
  // A changed description that keeps an older time than the BCS file is not read at all.
  WriteFileBytes(kDataFile, std::string(kDescription) + "*UIResDLLName: \"OTHER.DLL\"\n", kDataTime);
  EXPECT_EQ(LoadInNewProcess(), kImageSourceBcsFile);
  PrinterContext* context = Acquire(printer);
  // The old name proves that the image came from the BCS file, since the data file now ends with
  // another one.
  EXPECT_EQ(std::u16string(GetImageUiResDllName(context)), u"QV48L8RS.DLL");
  DestroyPrinterContext(context, kDestroyNowReason);
}

// An Identity item's variant whose sub-key names a setting of another base type: every
// kind of context that needs an image opens, and another process loads the BCS file.
TEST_F(Images, AnIdentityVariantNamingAnotherTypeBreaksNoContext) {
  std::ifstream in(SourcePath("tests/corpus/desc_compile/identity-variant-of-another-type"),
                   std::ios::binary);
  std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A corpus file that cannot be opened reads as an empty string, and the test would then check a
  // blank description.
  ASSERT_FALSE(description.empty());
  WriteFileBytes(kDataFile, description, kDataTime);
  for (WORD kind = 0; kind <= 3; ++kind) {
    PrinterContext* context = Acquire(printer, kind);
    ASSERT_NE(context, nullptr) << "kind " << kind;
    EXPECT_NE(context->descImage, nullptr) << "kind " << kind;
    DestroyPrinterContext(context, kDestroyNowReason);
  }
  ASSERT_TRUE(FileExists(kBcsFile));
  EXPECT_EQ(RunWorker("load-bcs", root_, {winsub::Utf16ToUtf8(kDataFile)}), "loaded");
  EXPECT_EQ(LoadInNewProcess(), kImageSourceBcsFile);
}

TEST_F(Images, AStaleBcsFileIsIgnoredAndRewritten) {
  EXPECT_EQ(Load(), kImageSourceCompiler);
  // The same bytes are written back with a time one day before the data file's, so age alone makes
  // the file stale.
  WriteFileBytes(kBcsFile, ReadFileBytes(kBcsFile), kDataTime - kDay);
  EXPECT_EQ(LoadInNewProcess(), kImageSourceCompiler);
  EXPECT_GT(ModifiedMs(HostPath(kBcsFile)), kDataTime);
  EXPECT_EQ(LoadInNewProcess(), kImageSourceBcsFile);
}

// The boundary of the age check: equal times count as up to date, only an older BCS file is passed
// over.
TEST_F(Images, ABcsFileOfTheDataFilesOwnTimeIsUsed) {
  EXPECT_EQ(Load(), kImageSourceCompiler);
  WriteFileBytes(kBcsFile, ReadFileBytes(kBcsFile), kDataTime);
  EXPECT_EQ(LoadInNewProcess(), kImageSourceBcsFile);
}

TEST_F(Images, SizesThatDoNotAgreeAreRefused) {
  struct Case {
    DWORD size, field;
    bool loads;
  } cases[] = {{16288, 16288, false}, {16400, 16399, false}, {16400, 0, false}, {16289, 16289, true}};
  for (const Case& c : cases) {
    WriteFileBytes(kBcsFile, BcsBytes(u"9.01", c.size, c.field), kDataTime);
    BYTE* buffer = LoadBcsFile(kDataFile);
    EXPECT_EQ(buffer != nullptr, c.loads) << c.size << " bytes, size field " << c.field;
    FreeMem(buffer);
  }
  WriteFileBytes(kBcsFile, BcsBytes(u"9.01", 16288, 16288), kDataTime);
  EXPECT_EQ(LoadInNewProcess(), kImageSourceCompiler);
}

TEST_F(Images, ADescriptionOfAnotherVersionDeletesTheBcsFileAndNeverWritesOne) {
  WriteFileBytes(kDataFile, "*FileVersion: 9.02\n", kDataTime);
  // Dated a day after the data file, so the age check passes and the version has to decide.
  WriteFileBytes(kBcsFile, BcsBytes(u"9.02", 16400, 16400), kDataTime + kDay);
  EXPECT_EQ(LoadInNewProcess(), kImageSourceCompiler);
  EXPECT_FALSE(FileExists(kBcsFile));
  // The second round would find a BCS file here if the first compilation had written one.
  EXPECT_EQ(LoadInNewProcess(), kImageSourceCompiler);
  EXPECT_FALSE(FileExists(kBcsFile));
}

TEST_F(Images, ABcsFileOfAnotherVersionIsDeletedAndCompiledAgain) {
  WriteFileBytes(kBcsFile, BcsBytes(u"9.00", 16400, 16400), kDataTime + kDay);
  EXPECT_EQ(LoadInNewProcess(), kImageSourceCompiler);
  // Byte 6 is the fourth UTF-16 character: '0' in the "9.00" file put there, '1' after the
  // rewrite.
  EXPECT_EQ(winsub::LoadU16(ReadFileBytes(kBcsFile).data() + 6), u'1')
      << "rewritten with the description's version";
}

TEST_F(Images, ABcsFileThatDoesNotRelocateIsTreatedLikeAnotherVersion) {
  EXPECT_EQ(Load(), kImageSourceCompiler);
  std::string bcs = ReadFileBytes(kBcsFile);
  // The size field and the version stay valid, so only the relocation of this link can fail.
  winsub::StoreU64(bcs.data() + 40, bcs.size() + 4096);  // the first item lies outside the image
  WriteFileBytes(kBcsFile, bcs, kDataTime + kDay);
  EXPECT_EQ(LoadInNewProcess(), kImageSourceCompiler);
  EXPECT_EQ(LoadInNewProcess(), kImageSourceBcsFile) << "the compilation wrote a sound one again";
}

TEST_F(Images, AFileVersionDifferingOnlyInCaseIsAccepted) {
  // A model whose expected version has letters, so that case can differ.
  ModelSlot model[kModelRecordSlots];
  // The model record is copied so that the changed version stays out of the shared one.
  std::memcpy(model, GetModelRecord(), sizeof model);
  model[kModelSlotDescriptionVersion].text = "9.01B";
  ContextWorkArea area{};
  area.mutexUseFlag = 1;
  PrinterContext context{};
  context.printerHandle = context.secondPrinterHandle = printer;
  context.modelRecord = model;
  context.workArea = &area;
  WriteFileBytes(kDataFile, "*FileVersion: 9.01b\n*UIResDLLName: \"QV48L8RS.DLL\"\n", kDataTime);
  FreeMem(CompileDescriptionFile(nullptr, kDataFile, 1));  // the BCS file of version "9.01b"
  std::string bcs = ReadFileBytes(kBcsFile);
  ASSERT_EQ(winsub::LoadU16(bcs.data() + 8), u'b');
  winsub::StoreU16(bcs.data() + 8, u'B');
  WriteFileBytes(kBcsFile, bcs, kDataTime);
  EXPECT_NE(GetDescriptionImage(&context), nullptr);
  EXPECT_EQ(LastDescImageSource(), kImageSourceBcsFile);
}

TEST_F(Images, ACutWriteLeavesNoBcsFile) {
  winsub::faults::FailWriteAt(1);
  EXPECT_EQ(Load(), kImageSourceCompiler);
  winsub::faults::FailWriteAt(0);
  EXPECT_FALSE(FileExists(kBcsFile));
}

TEST_F(Images, NoDataFileGivesNoImage) {
  // This first context leaves the BCS file behind that is looked for at the end.
  PrinterContext* context = Acquire(printer);
  DestroyPrinterContext(context, kDestroyNowReason);
  FreeImageCache();
  std::string host = HostPath(kDataFile);
  ASSERT_EQ(std::remove(host.c_str()), 0);
  // Counted after the list is emptied, so that memory kept by the failing Acquire shows up as a
  // difference.
  long long live = winsub::faults::LiveAllocations();
  EXPECT_EQ(Acquire(printer), nullptr);
  EXPECT_EQ(LastDescImageSource(), kImageSourceNone);
  EXPECT_EQ(CachedImageCount(), 0);
  EXPECT_TRUE(FileExists(kBcsFile)) << "a BCS file without its data file is left alone";
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
}

}  // namespace image_cache_test
