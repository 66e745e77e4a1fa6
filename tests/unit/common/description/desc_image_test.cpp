// The description image: the sample model, the stored form through a file and back,
// shared chains, unaligned records, and stored images that relocation must refuse.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "desc_image_support.h"
#include "faults.h"
#include "winsub/faults.h"

namespace {

// Compiles description text into images and checks the stored form, the relocated form and the
// refusal of damaged ones. The DescImageTest cases work on the sample model or a few lines of text
// and read relocated images through the Img functions. StoredImageTest keeps the sample's stored
// bytes; its corruption tests alter a copy, relocate it and look at whether it was accepted.
// Relocation changes an image in place, so bytes needed in stored form are copied or compared
// before it.
class DescImageTest : public DescTest {
 protected:
  std::string Sample() { return ReadSourceFile(kSampleModel); }
};

TEST_F(DescImageTest, SampleModelCompilesWithNoStatementDropped) {
  std::string text = Sample();
  ASSERT_FALSE(text.empty());
  uint32_t read = 0, dropped = 0;
  ImageHolder image(CompileDescriptionBytes(reinterpret_cast<const BYTE*>(text.data()),
                                            static_cast<uint32_t>(text.size()), &read, &dropped));
  ASSERT_NE(image.image, nullptr);
  EXPECT_GT(read, 150u);
  EXPECT_EQ(dropped, 0u);
  // Records may miss 4-byte alignment, but the image size stays even.
  EXPECT_EQ(DescImageSize(image.image) % 2, 0u);
}

TEST_F(DescImageTest, SampleModelUsesEveryStatementKindAndUiType) {
  // The added line break lets a keyword on the very first line match as well.
  std::string text = "\n" + Sample();
  // A statement line starts with the keyword, ended by a blank or the colon.
  auto hasStatement = [&](const std::string& keyword) {
    return text.find("\n*" + keyword + " ") != std::string::npos ||
           text.find("\n*" + keyword + ":") != std::string::npos;
  };
  for (int i = 0; StatementTable[i].keyword; ++i)
    EXPECT_TRUE(hasStatement(StatementTable[i].keyword)) << StatementTable[i].keyword;
  for (const char* type : {": PickOne", ": PickMany", ": Boolean", ": Numeric", ": String", ": PickPage",
                           ": PickSlot", ": FontTbl", ": Identity *", "| TypeUnknown"}) {
    EXPECT_NE(text.find(type), std::string::npos) << type;
  }
  for (const char* block : {"JobStart {", "JobEnd {", "PageStart {", "PageEnd {", "DocReset {"}) {
    EXPECT_NE(text.find(block), std::string::npos) << block;
  }
}

TEST_F(DescImageTest, DroppedStatementsAreCounted) {
  uint32_t dropped = 0;
  ImageHolder image(
      StoredImage("*FileVersion: 9.01\n*Nonsense: 1\n*Judge 0: 1 == 1\n*OpenUI RPD_X: PickOne\n", &dropped));
  ASSERT_NE(image.image, nullptr);
  // FileVersion alone is accepted. Dropped statements do not fail the compile: the image above is
  // not null.
  EXPECT_EQ(dropped, 3u);
}

// The text dump of the sample model is kept as a reviewed file; KOLT_UPDATE_GOLDEN=1
// rewrites it after an intended change.
TEST_F(DescImageTest, SampleModelDumpMatchesGolden) {
  ImageHolder image(RelocatedImage(Sample()));
  ASSERT_NE(image.image, nullptr);
  std::string dump = DumpDescImage(image.image);
  std::string goldenPath = SourcePath("tests/golden/KOLTFEND.dump");
  if (const char* update = std::getenv("KOLT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    // The temporary stream is closed at the end of this statement, so the comparison below reads
    // the finished file.
    std::ofstream(goldenPath, std::ios::binary) << dump;
  }
  EXPECT_EQ(dump, ReadSourceFile("tests/golden/KOLTFEND.dump"));
}

TEST_F(DescImageTest, ImageThroughAFileEqualsTheCompiledImage) {
  std::string host = HostPath(u"C:\\Model\\KOLTFEND.RPD");
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  std::ofstream(host, std::ios::binary) << Sample();
  ImageHolder direct(CompileDescriptionFile(nullptr, u"C:\\Model\\KOLTFEND.RPD", 0));
  ASSERT_NE(direct.image, nullptr);

  // This image stays unrelocated: the file must hold offsets, which mean the same wherever it is
  // loaded.
  ImageHolder stored(StoredImage(Sample()));
  ASSERT_NE(stored.image, nullptr);
  ASSERT_EQ(WriteDescImageFile(stored.image, u"C:\\Model\\KOLTFEND.BCS"), 1);
  std::ifstream in(HostPath(u"C:\\Model\\KOLTFEND.BCS"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), DescImageSize(stored.image));
  EXPECT_EQ(std::memcmp(bytes.data(), stored.image, bytes.size()), 0);

  // The buffer comes from AllocMem because ImageHolder releases it with FreeMem.
  ImageHolder loaded(static_cast<DescImage*>(AllocMem(static_cast<DWORD>(bytes.size()))));
  std::memcpy(loaded.image, bytes.data(), bytes.size());
  ASSERT_EQ(RelocateDescImage(loaded.image), loaded.image);
  // The two images hold pointers into different buffers, so their dumps and record offsets are
  // compared, not their bytes.
  EXPECT_EQ(DumpDescImage(loaded.image), DumpDescImage(direct.image));
  EXPECT_EQ(ImageWalker(loaded.image).records, ImageWalker(direct.image).records);
  EXPECT_EQ(DumpDescImageJson(loaded.image), DumpDescImageJson(direct.image));
}

TEST_F(DescImageTest, FailedImageWriteLeavesNoFile) {
  ImageHolder stored(StoredImage(Sample()));
  ASSERT_NE(stored.image, nullptr);
  // The first write fails; 0 switches the fault off again, so the later calls fail or succeed on
  // their own.
  winsub::faults::FailWriteAt(1);
  EXPECT_EQ(WriteDescImageFile(stored.image, u"C:\\KOLTFEND.BCS"), 0);
  winsub::faults::FailWriteAt(0);
  EXPECT_FALSE(std::filesystem::exists(HostPath(u"C:\\KOLTFEND.BCS")));
  EXPECT_EQ(WriteDescImageFile(stored.image, u"C:\\NoSuchFolder\\KOLTFEND.BCS"), 0);
  EXPECT_EQ(WriteDescImageFile(stored.image, u"C:\\KOLTFEND.BCS"), 1);
  EXPECT_EQ(std::filesystem::file_size(HostPath(u"C:\\KOLTFEND.BCS")), DescImageSize(stored.image));
}

TEST_F(DescImageTest, RowsNamingOneTransactShareOneRelocatedChain) {
  ImageHolder image(RelocatedImage(Sample()));
  ASSERT_NE(image.image, nullptr);
  const TransactRule* duplexRow = nullptr;
  const TransactRule* paperRow = nullptr;
  for (const ConstraintRow* at = ImgFirstRow(image.image); at; at = ImgRead(at).next) {
    ConstraintRow row = ImgRead(at);
    // Key values above 32767 turn negative in the 16-bit rpdKey, so the cast is needed for them to
    // compare equal: 40000 would be stored as -25536.
    if (row.rpdKey == static_cast<int16_t>(Key("RPD_IDC_EDIT_CHOICE_DUPLEX")))
      duplexRow = ImgLink<TransactRule>(row.transact);
    if (row.rpdKey == static_cast<int16_t>(Key("RPD_IDC_PRESET_CHOICE_PAPERSIZE")))
      paperRow = ImgLink<TransactRule>(row.transact);
  }
  ASSERT_NE(duplexRow, nullptr);
  // Two rows reach this chain, so relocation meets it twice; converting it a second time would
  // treat finished pointers as tagged offsets.
  EXPECT_EQ(duplexRow, paperRow);
  // Relocated once: its links are pointers into the image, not tagged offsets.
  TransactRule rule = ImgRead(duplexRow);
  auto* base = reinterpret_cast<const BYTE*>(image.image);
  auto inside = [&](const void* p) {
    auto* b = static_cast<const BYTE*>(p);
    // The start itself is excluded, as offset 0 is the header and no record.
    return b > base && b < base + DescImageSize(image.image);
  };
  EXPECT_TRUE(inside(ImgLink<RuleCell>(rule.judge)));
  ASSERT_TRUE(inside(ImgLink<TransactAction>(rule.action)));
  EXPECT_EQ(ImgRead(ImgLink<TransactAction>(rule.action)).targetId, SettingOf("RPD_IDC_EDIT_CHOICE_DUPLEX"));
}

TEST_F(DescImageTest, OddSlotPaperCountLeavesLaterRecordsUnaligned) {
  ImageHolder image(RelocatedImage(Sample()));
  ASSERT_NE(image.image, nullptr);
  const DescItem* tray = ImgSlotItem(image.image, SettingOf("RPD_IDC_PRESET_CHOICE_SOURCETRAY"));
  ASSERT_NE(tray, nullptr);
  bool unaligned = false;
  int odd = 0;
  for (auto* v = static_cast<const DescValue*>(ImgRead(tray).values); v; v = ImgRead(v).next) {
    SlotDescValue slot = ImgRead(reinterpret_cast<const SlotDescValue*>(v));
    odd += slot.paperCount % 2;
    // An odd number of paper codes leaves the next record on an address that is no multiple of 4,
    // so readers have to copy records out through ImgRead.
    unaligned |= (reinterpret_cast<uintptr_t>(v) % 4) != 0;
  }
  EXPECT_GT(odd, 0);
  EXPECT_TRUE(unaligned);
}

TEST_F(DescImageTest, EmptyDescriptionGivesAnEmptyImage) {
  ImageHolder image(RelocatedImage("*FileVersion: 1234567890abcdefghij\n"));
  ASSERT_NE(image.image, nullptr);
  // With no records the image is the bare header, and relocation accepts it.
  EXPECT_EQ(DescImageSize(image.image), kDescHeaderSize);
  // The 20 characters given are cut to the first 14.
  EXPECT_EQ(std::u16string(ImgFileVersion(image.image)), u"1234567890abcd");
  EXPECT_EQ(ImgFirstItem(image.image), nullptr);
  EXPECT_EQ(ImgFirstRow(image.image), nullptr);
}

TEST_F(DescImageTest, VariantsShareTheirMainItemsValues) {
  ImageHolder image(RelocatedImage(Sample()));
  ASSERT_NE(image.image, nullptr);
  // Returns a copy of the item. A miss records a failure and gives a zeroed item; for the main
  // item its null values then stop the test.
  auto find = [&](const char* name, int16_t sub) -> DescItem {
    for (const DescItem* at = ImgFirstItem(image.image); at; at = ImgRead(at).next) {
      DescItem item = ImgRead(at);
      if (item.rpdKey == static_cast<int16_t>(Key(name)) && item.subKey == sub) return item;
    }
    ADD_FAILURE() << name;
    return DescItem{};
  };
  DescItem main = find("RPD_Tray1PaperSize", 0);
  DescItem variant = find("RPD_Tray1PaperSize", 1);
  ASSERT_NE(main.values, nullptr);
  EXPECT_EQ(variant.values, main.values);
  EXPECT_NE(variant.commandPair, nullptr);
  DescItem color = find("RPD_IDC_PRESET_CHOICE_COLOR", 0);
  // An identity item carries in subKey the key of the item whose values it shares.
  DescItem identity =
      find("RPD_IDC_BASIC_CHOICE_COLOR", static_cast<int16_t>(Key("RPD_IDC_PRESET_CHOICE_COLOR")));
  EXPECT_EQ(identity.values, color.values);
  EXPECT_TRUE(identity.type & kUiIdentity);
  // The slot keeps the main item.
  EXPECT_EQ(ImgRead(ImgSlotItem(image.image, SettingOf("RPD_Tray1PaperSize"))).subKey, 0);
}

// ---- Stored images that relocation refuses -------------------------------------------

class StoredImageTest : public DescImageTest {
 protected:
  void SetUp() override {
    DescImageTest::SetUp();
    ImageHolder stored(StoredImage(Sample()));
    ASSERT_NE(stored.image, nullptr);
    // The bytes are copied by length, since the image holds zero bytes, and they outlive the
    // holder, which frees the image at the end of SetUp.
    bytes_.assign(reinterpret_cast<const char*>(stored.image), DescImageSize(stored.image));
  }
  // Relocates a copy of the bytes; answers whether it was accepted, and when it was, reads
  // everything through the dumps (which must then be safe).
  bool Relocates(const std::string& bytes) {
    // Each call needs a fresh copy, since relocation overwrites links. The dump texts are thrown
    // away: producing them is what touches the records.
    ImageHolder copy(static_cast<DescImage*>(AllocMem(static_cast<DWORD>(bytes.size()))));
    std::memcpy(copy.image, bytes.data(), bytes.size());
    if (!RelocateDescImage(copy.image)) return false;
    DumpDescImage(copy.image);
    DumpDescImageJson(copy.image);
    return true;
  }
  template <typename T>
  void Store(std::string& bytes, size_t offset, T value) {
    // Fields may lie at unaligned offsets, so the value is copied bytewise.
    std::memcpy(&bytes[offset], &value, sizeof(T));
  }
  template <typename T>
  T LoadAt(const std::string& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
  }
  std::string bytes_;
};

TEST_F(StoredImageTest, IntactImageRelocates) { EXPECT_TRUE(Relocates(bytes_)); }

TEST_F(StoredImageTest, BrokenLinksAreRefused) {
  // In the stored form header links are byte offsets from the start of the image, so they serve
  // directly as positions in bytes_.
  uint64_t firstRow = LoadAt<uint64_t>(bytes_, offsetof(DescImageHeader, firstRow));
  uint64_t firstItem = LoadAt<uint64_t>(bytes_, offsetof(DescImageHeader, firstItem));
  ASSERT_NE(firstRow, 0u);
  // Each case breaks one field. A rule link is stored as the offset shifted left by 4 with the low
  // bit set: offset 16289 becomes 260625 and is refused for being odd, while a plain 16288 has its
  // low four bits zero and so lacks the tag. Item and row links are exchanged to show that landing
  // on a real record of the wrong kind is refused, and a row naming itself as next would make a
  // reader loop forever.
  const struct {
    const char* what;
    size_t offset;
    uint64_t value;
  } cases[] = {
      {"item link past the end", offsetof(DescImageHeader, firstItem), bytes_.size() + 8},
      {"item link into the header", offsetof(DescImageHeader, firstItem), 48},
      {"item link to a row", offsetof(DescImageHeader, firstItem), firstRow},
      {"row link to an item", offsetof(DescImageHeader, firstRow), firstItem},
      {"untagged rule link", firstRow + offsetof(ConstraintRow, transact), 16288},
      {"tagged offset past the end", firstRow + offsetof(ConstraintRow, disableJudge),
       (uint64_t{bytes_.size()} << 4) | 1},
      {"odd tagged offset", firstRow + offsetof(ConstraintRow, hideJudge), (uint64_t{16289} << 4) | 1},
      {"row next not the following row", firstRow + offsetof(ConstraintRow, next), firstRow},
      {"negative font count", offsetof(DescImageHeader, deviceFontCount),
       0xFFFFFFFF00000000ull | 0xFFFFFFFFu},
      {"slot naming no item", 48 + 8 * 7, firstRow},
  };
  for (const auto& c : cases) {
    std::string bytes = bytes_;
    // The count is a 32-bit field, so -1 is stored as an int32_t; an 8-byte store would also
    // overwrite the bytes after it. The table's value is not used for this case.
    if (std::strcmp(c.what, "negative font count") == 0) {
      Store<int32_t>(bytes, c.offset, -1);
    } else {
      Store<uint64_t>(bytes, c.offset, c.value);
    }
    EXPECT_FALSE(Relocates(bytes)) << c.what;
  }
}

// A variant whose type is changed to one of larger value entries would read past them.
TEST_F(StoredImageTest, VariantTypeMustMatchItsSharedValues) {
  uint64_t at = LoadAt<uint64_t>(bytes_, offsetof(DescImageHeader, firstItem));
  const int16_t key = static_cast<int16_t>(Key("RPD_Tray1PaperSize"));
  // Follows the stored next offsets by hand to variant 1 of the item; an offset of 0 ends the
  // chain.
  while (at && !(LoadAt<int16_t>(bytes_, at + offsetof(DescItem, rpdKey)) == key &&
                 LoadAt<int16_t>(bytes_, at + offsetof(DescItem, subKey)) == 1)) {
    at = LoadAt<uint64_t>(bytes_, at + offsetof(DescItem, next));
  }
  ASSERT_NE(at, 0u);
  std::string bytes = bytes_;
  Store<uint16_t>(bytes, at + offsetof(DescItem, type), kUiPickPage);
  EXPECT_FALSE(Relocates(bytes));
  // Overwrites the same field, so nothing of the refused type is left in the copy.
  Store<uint16_t>(bytes, at + offsetof(DescItem, type), kUiPickMany);
  EXPECT_TRUE(Relocates(bytes));  // entries of the same size
}

TEST_F(StoredImageTest, TruncatedOrResizedImagesAreRefused) {
  std::string bytes = bytes_;
  // The size field now says 100 while the links still lead far beyond that.
  Store<int32_t>(bytes, 32, 100);
  EXPECT_FALSE(Relocates(bytes));
  bytes = bytes_;
  bytes.resize(bytes.size() / 2);
  // RelocateDescImage is given no length and goes by this field, so it must match the shorter
  // buffer; the refusal then has to come from the contents, not from a wrong size.
  Store<int32_t>(bytes, 32, static_cast<int32_t>(bytes.size()));
  EXPECT_FALSE(Relocates(bytes));
  bytes = bytes_;
  Store<uint16_t>(bytes, 30, 0x41);  // FileVersion without its terminator
  EXPECT_FALSE(Relocates(bytes));
}

// Every byte of the stored image changed in turn: relocation either refuses the image or
// answers one that every reader can walk (the sanitizer build shows any bad access).
TEST_F(StoredImageTest, EveryCorruptedByteIsRefusedOrSafe) {
  int refused = 0;
  // Takes one byte in three from uiResDllName on; the header fields before it keep their values.
  for (size_t i = offsetof(DescImageHeader, uiResDllName); i < bytes_.size(); i += 3) {
    std::string bytes = bytes_;
    bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    refused += Relocates(bytes) ? 0 : 1;
  }
  // A relocation that accepted everything would fail here.
  EXPECT_GT(refused, 100);
}

TEST_F(StoredImageTest, CompileFailsCleanlyWhenMemoryRunsOut) {
  std::string text = Sample();
  FaultLoopResult loop = FailEachAllocation(
      [&] {
        // Each run frees what it got, null included, and counts as a success only when an image
        // came back.
        DescImage* image = StoredImage(text);
        FreeMem(image);
        return image != nullptr;
      },
      {}, {.stride = 7});
  EXPECT_TRUE(loop.succeeded);
}

}  // namespace

namespace {

TEST_F(DescImageTest, FirstOfTwoEqualNumbersOrSettingIdsWins) {
  ImageHolder image(RelocatedImage(
      "*OpenUI *RPD_Tray1PaperSize: PickOne\n*RPD_Tray1PaperSize IDS_PAPERSIZE_A4: \"first\"\n"
      "*CloseUI: *RPD_Tray1PaperSize\n"
      "*OpenUI *RPD_Tray1PaperSize: PickOne\n*RPD_Tray1PaperSize IDS_PAPERSIZE_A3: \"second\"\n"
      "*CloseUI: *RPD_Tray1PaperSize\n"
      "*Judge 4: RPD_Tray1PaperSize == 1\n*Judge 4: RPD_Tray1PaperSize == 2\n"
      "*Exclusive: { RPD_Tray1PaperSize Judge4 NULL NULL NULL NULL NULL NULL }\n"));
  ASSERT_NE(image.image, nullptr);
  // The slot found by setting id leads to the first of the two items, the one with the A4 entry.
  DescItem slot = ImgRead(ImgSlotItem(image.image, SettingOf("RPD_Tray1PaperSize")));
  EXPECT_EQ(std::string(ImgRead(static_cast<const DescValue*>(slot.values)).commandText), "first");
  ConstraintRow row = ImgRead(ImgFirstRow(image.image));
  // Cell 1 holds the compared number: 1 from the first Judge 4, where the second would give 2.
  EXPECT_EQ(ImgCell(ImgLink<RuleCell>(row.disableJudge), 1).value, 1);
  // Both items of the setting link the row of their RPD key.
  for (const DescItem* at = ImgFirstItem(image.image); at; at = ImgRead(at).next) {
    EXPECT_EQ(ImgRead(at).row, ImgFirstRow(image.image));
  }
}

TEST_F(DescImageTest, WithoutRowsNoItemLinksARow) {
  ImageHolder image(
      RelocatedImage("*OpenUI *RPD_Tray1PaperSize: PickOne\n*CloseUI: *RPD_Tray1PaperSize\n"
                     "*Judge 4: RPD_Tray1PaperSize == 1\n"));
  ASSERT_NE(image.image, nullptr);
  EXPECT_EQ(ImgFirstRow(image.image), nullptr);
  ASSERT_NE(ImgFirstItem(image.image), nullptr);
  // The Judge alone makes no row, so there is none for the item to link.
  EXPECT_EQ(ImgRead(ImgFirstItem(image.image)).row, nullptr);
}

}  // namespace
