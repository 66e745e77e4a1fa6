// The driver's DEVMODE layout: the stamped private header against its reviewed bytes, the
// header checks, the text limits, the model-text signature check and the environment bytes.
#include "settings/devmode/devmode_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "context/template_context.h"
#include "foundation/context_records.h"
#include "machine_fixture.h"
#include "winsub/unaligned.h"

namespace {

// Reads whitespace-separated hex numbers until the first token that is not one, keeping the low
// byte of each. A file that cannot be opened gives an empty vector, not an error, so the caller
// has to check the size.
std::vector<BYTE> ReadHexFile(const std::string& relative) {
  std::ifstream in(SourcePath(relative));
  std::vector<BYTE> bytes;
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<BYTE>(value));
  return bytes;
}

// A stamped image of the model: machine id and driver type as the model has them.
std::vector<BYTE> StampedImage(BYTE fill = 0) {
  // The fill comes before the stamp because the stamp overwrites only its own bytes. Machine id
  // and driver type are not among them, so they are set by hand afterwards; without them the
  // header checks would refuse the image.
  std::vector<BYTE> image(kSettingsImageBytes, fill);
  StampPrivateDevmode(image.data(), nullptr);
  image[kMachineIdAt] = 114;
  image[kDriverTypeAt] = 0;
  return image;
}

// The stamp writes the signature, the model words and the block offsets and nothing else of
// the header: the texts between them and the unused last byte keep what they held.
TEST(DevmodeLayoutTest, StampWritesTheReviewedHeaderBytes) {
  std::vector<BYTE> golden = ReadHexFile("tests/golden/private_header_stamp.hex");
  // Stops the test when the golden file is absent or short, before the comparison below could
  // mislead.
  ASSERT_EQ(golden.size(), kPrivateHeaderEnd - kPrivateSignatureAt);
  // The 0xAA fill makes skipped bytes visible: the golden bytes hold AA wherever the stamp must
  // not write, so one comparison covers both the written and the untouched parts.
  std::vector<BYTE> image(kSettingsImageBytes, 0xAA);
  EXPECT_EQ(StampPrivateDevmode(image.data(), nullptr), image.data());
  std::vector<BYTE> header(image.begin() + kPrivateSignatureAt, image.begin() + kPrivateHeaderEnd);
  EXPECT_EQ(header, golden);
  EXPECT_EQ(image[kPrivateSignatureAt - 1], 0xAA);
  EXPECT_EQ(image[kMachineIdAt], 0xAA);
  EXPECT_EQ(StampPrivateDevmode(nullptr, nullptr), nullptr);
}

TEST(DevmodeLayoutTest, HeaderChecksCompareTheirPartsWithTheModel) {
  struct Case {
    const char* name;
    DWORD at;
    DWORD width;
    DWORD value;
    // Expected answers run from the strictest check to the loosest. A version difference fails
    // only the first, a size difference the first two, and a signature word, machine id or driver
    // type difference fails all three.
    int current, sameModelAndSize, sameModel;
  };
  static const Case kCases[] = {
      {"as stamped", kPrivateVersionAt, 4, 330, 1, 1, 1},
      {"previous version", kPrivateVersionAt, 4, 329, 0, 1, 1},
      {"other size", kPrivateSizeAt, 4, 1000, 0, 0, 1},
      {"other signature word", kModelSignatureAt, 4, 0x76697271, 0, 0, 0},
      {"other machine", kMachineIdAt, 1, 115, 0, 0, 0},
      {"driver type 1 under a type-0 model", kDriverTypeAt, 1, 1, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> image = StampedImage();
    // One-byte fields are stored directly, since a 32-bit store would also overwrite the three
    // bytes after them and the row would no longer test a single difference.
    if (c.width == 1)
      image[c.at] = static_cast<BYTE>(c.value);
    else
      winsub::StoreU32(image.data() + c.at, c.value);
    EXPECT_EQ(IsDevmodeHeaderCurrent(image.data()), c.current);
    EXPECT_EQ(IsDevmodeSameModelAndSize(image.data()), c.sameModelAndSize);
    EXPECT_EQ(IsDevmodeSameModel(image.data()), c.sameModel);
  }
  EXPECT_EQ(IsDevmodeHeaderCurrent(nullptr), 0);
  EXPECT_EQ(IsDevmodeSameModel(nullptr), 0);
}

// Model driver types 0 and 1 demand the same type in the DEVMODE; any other accepts any.
TEST(DevmodeLayoutTest, DriverTypeRuleFollowsTheModelType) {
  struct Case {
    uint64_t modelType;
    int accepts[3];  // DEVMODE driver types 0, 1, 2
  };
  static const Case kCases[] = {{0, {1, 0, 0}}, {1, {0, 1, 0}}, {7, {1, 1, 1}}};
  // The slots are copied so that changing the driver type in slot 37 stays inside this test and
  // does not reach the shared template context.
  std::vector<ModelSlot> model(GetTemplateContext()->modelRecord, GetTemplateContext()->modelRecord + 67);
  for (const Case& c : kCases) {
    model[37].value = c.modelType;
    for (BYTE type = 0; type < 3; ++type) {
      std::vector<BYTE> image = StampedImage();
      image[kDriverTypeAt] = type;
      EXPECT_EQ(DevmodeHeaderMatches(image.data(), model.data(), kHeaderDriverType), c.accepts[type])
          << "model type " << c.modelType << ", DEVMODE type " << int(type);
    }
  }
}

TEST(DevmodeLayoutTest, TextChecksAllowTheirLimitAndNoMore) {
  struct Case {
    DmTextField field;
    DWORD at;
    DWORD limit;
  };
  // The limit counts characters without a terminator, so a text may fill its field completely. The
  // header text starts at 469 and may hold 33 characters, up to byte 501; a 34th would land on
  // 502, the first byte of the font name.
  static const Case kCases[] = {
      {kDmHfString, 469, 33},   {kDmHfFontName, 502, 32},  {kDmCopyProtectFontName, 975, 32},
      {kDmTrackId, 1040, 21},   {kDmIniFileName, 228, 16}, {kDmCdcVerStr, 244, 16},
      {kDmZpjlVerStr, 260, 16},
  };
  for (const Case& c : kCases) {
    // The zeroed image supplies the terminator right after the text, so the measured length is
    // exactly the limit, then one more once the next byte is set.
    std::vector<BYTE> image(kDevmodeBytes, 0);
    std::memset(image.data() + c.at, 'x', c.limit);
    EXPECT_EQ(IsDmTextValid(image.data(), nullptr, c.field), 1) << c.at;
    image[c.at + c.limit] = 'x';
    EXPECT_EQ(IsDmTextValid(image.data(), nullptr, c.field), 0) << c.at;
  }
}

TEST(DevmodeLayoutTest, SignatureCheckWantsTerminatedTextsEqualToTheContexts) {
  std::vector<BYTE> current = StampedImage();
  // The copies leave out the terminator and rely on the zero fill of the stamped image: 12
  // characters in a 16-byte field leave four zero bytes.
  std::memcpy(current.data() + kIniFileNameAt, "QV48L856.ini", 12);
  std::memcpy(current.data() + kCdcVersionAt, "01.00", 5);
  std::memcpy(current.data() + kZpjlVersionAt, "01.00", 5);
  PrinterContext context{};
  context.settingsImage = current.data();
  std::vector<BYTE> incoming = current;
  EXPECT_EQ(IsPrivateSignatureValid(incoming.data(), &context), 1);
  EXPECT_EQ(ValidatePrivateDevmode(incoming.data(), &context), 1);

  // Turns the version text into "01.01": still terminated and of valid length, but different from
  // the context's text.
  incoming[kCdcVersionAt + 4] = '1';
  EXPECT_EQ(IsPrivateSignatureValid(incoming.data(), &context), 0);
  incoming = current;
  incoming[kPrivateSignatureAt + 3] = 'X';
  EXPECT_EQ(IsPrivateSignatureValid(incoming.data(), &context), 0);
  // Sixteen characters pass the length check but leave no terminator in the field.
  incoming = current;
  std::memset(incoming.data() + kZpjlVersionAt, 'x', kModelTextBytes);
  EXPECT_EQ(IsDmZpjlVerStrValid(incoming.data(), nullptr), 1);
  EXPECT_EQ(IsPrivateSignatureValid(incoming.data(), &context), 0);
  // A 34-character header text makes the whole private part untrusted.
  incoming = current;
  std::memset(incoming.data() + kHfStringAt, 'x', 34);
  EXPECT_EQ(ValidatePrivateDevmode(incoming.data(), &context), 0);
  EXPECT_EQ(IsTerminatedWithin(nullptr, 16), 0);
}

TEST(DevmodeLayoutTest, EachEnvironmentAccessorChangesOnlyItsByte) {
  using Setter = void (*)(PrinterContext*, BYTE);
  // Order matters: entry i must be the setter of byte 1218 + i and of setting id
  // kSetting_rdmMGInstalled + i, so SetCallSrc at index 1 belongs to byte 1219. An array with too
  // few entries would end in null pointers, which the loop would call.
  static const Setter kSetters[kEnvironmentBytes] = {
      SetPreviewToolInstalled,
      SetCallSrc,
      SetOsKind,
      SetBatchInst,
      SetPrintLog,
      SetBiDirect,
      SetNoPermission,
      SetPresentUIMode,
      SetBidiSupport,
      SetServerClientMode,
      SetUserCodeFix,
      SetUserCodeGet,
      SetSheaferInstalled,
      SetPropertyType,
      SetUserCodeDll,
      SetTse,
      SetAdmin,
      SetBidiFunc,
  };
  for (DWORD i = 0; i < kEnvironmentBytes; ++i) {
    std::vector<BYTE> image(kDevmodeBytes, 0x55);
    PrinterContext context{};
    context.settingsImage = image.data();
    // 0xA1 is neither 0 nor 1, so a setter that reduced its value to a flag would be noticed.
    kSetters[i](&context, 0xA1);
    for (DWORD at = 0; at < kDevmodeBytes; ++at)
      ASSERT_EQ(image[at], at == 1218 + i ? 0xA1 : 0x55) << "setter " << i << ", byte " << at;
    WORD id = static_cast<WORD>(kSetting_rdmMGInstalled + i);
    EXPECT_EQ(GetDmEnvironmentByte(image.data(), id), 0xA1);
    EXPECT_EQ(SetDmEnvironmentByte(image.data(), id, 0x0F), image.data());
    // The context points at the same image, so this reads back through the context what was just
    // stored through the DEVMODE.
    EXPECT_EQ(GetEnvironmentByte(&context, id), 0x0F);
  }
  std::vector<BYTE> image(kDevmodeBytes, 0x55);
  // An id outside the environment bytes is refused with null on a store and 0 on a read. As the
  // image is filled with 0x55, that 0 cannot have come from one of its bytes.
  EXPECT_EQ(SetDmEnvironmentByte(image.data(), kSetting_rdmSheafer, 1), nullptr);
  EXPECT_EQ(GetDmEnvironmentByte(image.data(), kSetting_rdmSheafer), 0);
  EXPECT_EQ(GetDmCallSrc(nullptr), 0);
}

TEST(DevmodeLayoutTest, SupportSettersTouchOnlyTheirBit) {
  std::vector<BYTE> image(kDevmodeBytes, 0);
  winsub::StoreU32(image.data() + 1020, 0xF0F0F0F0);
  // The value is masked with the setter's own bit, not treated as true or false. The word goes
  // from F0F0F0F0 to F0F0F0F1 here, to F0F0F0F3 when the error setter gets 2, and to F0F0F0F2 when
  // the complete setter gets 2, which lacks bit 0 and so clears it.
  SetDmJobCompleteSupport(image.data(), nullptr, 0xFFFFFFFF);
  EXPECT_EQ(GetDmSupportFunc2Bits(image.data(), nullptr), 0xF0F0F0F1u);
  SetDmJobErrSupport(image.data(), nullptr, 0x2);
  SetDmJobCompleteSupport(image.data(), nullptr, 0x2);
  EXPECT_EQ(GetDmSupportFunc2Bits(image.data(), nullptr), 0xF0F0F0F2u);
  // Without an image the accessors work on the context's current one.
  PrinterContext context{};
  context.settingsImage = image.data();
  SetDmHidden2FuncBits(nullptr, &context, 0x80);
  EXPECT_EQ(winsub::LoadU32(image.data() + 896), 0x80u);
  EXPECT_EQ(GetDmHidden2FuncBits(nullptr, nullptr), 0u);
  EXPECT_EQ(SetDmFrontFunc(nullptr, nullptr, 1), nullptr);
}

}  // namespace
