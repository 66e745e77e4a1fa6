// The API's own stamp (item 16) and the copy of a stored stamp into it (item 50, sub-command
// 247) on the fuller sample model through the export functions: set → get round trips by kind,
// refusals with their codes leaving the settings as they were, the current settings left alone
// by a successful set, and the stamp slot read back through the per-user INI.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/api_exports.h"
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "full_model_fixture.h"
#include "kolt/koltdrv_items.h"
#include "persistence/lists/user_lists.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "winsub/profile.h"

namespace {

// A bitmap the image stamp accepts: a file header and a 40-byte info header.
std::string Bitmap() {
  std::string bitmap(54, '\0');
  bitmap[0] = 'B';
  bitmap[1] = 'M';
  bitmap[14] = 40;
  return bitmap;
}

const char kBitmap[] = "C:\\Stamps\\logo.bmp";
const char kOverlay[] = "C:\\Stamps\\form.RPO";
// The option codes of colour and black-and-white printing in the model.
constexpr INT_PTR kColorOption = 30045;
constexpr INT_PTR kMonoOption = 30046;
constexpr size_t kV1 = sizeof(KoltDrvStampV1);
constexpr size_t kV2 = sizeof(KoltDrvStampV2);
constexpr size_t kV3 = sizeof(KoltDrvStampV3);

// A long path inside the 260-byte field: 250 bytes with its terminator in the field.
std::string LongBitmapPath() {
  std::string path = "C:\\Stamps\\";
  path += std::string(236, 'p');
  path += ".bmp";
  return path;
}

KoltDrvStampV3 FileStamp(uint32_t version, uint32_t kind, const std::string& file) {
  KoltDrvStampV3 s = {};
  s.version = version;
  s.kind = kind;
  s.position = kind == 2 ? 4 : 0;
  s.opaque = kind == 3 ? 1 : 0;
  s.page = 0;
  s.size = kind == 2 ? 300 : 0;
  std::memcpy(s.file, file.c_str(), file.size() + 1);
  return s;
}

class StampItem : public FullModelFixture {
 protected:
  StampItem() : FullModelFixture(/*userIniFolder=*/true) {}

  void Prepare() override {
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\Stamps\\logo.bmp", Bitmap()));
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\Stamps\\form.RPO", "overlay"));
    std::string longPath = LongBitmapPath();
    ASSERT_TRUE(test_machine::WriteDriveFile(std::u16string(longPath.begin(), longPath.end()), Bitmap()));
    // Colour: both stamp kinds may print on two planes.
    SetMappedValue(context_, kSetting_dmColor, kColorOption);
  }

  // Every set first loads the stored settings into the current ones and ends with "no
  // preset"; a set of the copies as they are does both and changes nothing else, so what a
  // stamp set leaves can be compared with what it found.
  void Settle() {
    KoltDrvSimpleItem copies = {};
    ASSERT_EQ(ApiGetStatus(handle_, 9, &copies, 1), 32);
    ASSERT_EQ(ApiSetStatus(handle_, 9, &copies, nullptr, 0), 0) << ApiGetLastError(handle_);
  }

  int32_t Set(KoltDrvStampV3 stamp) { return ApiSetStatus(handle_, 16, &stamp, nullptr, 0); }

  KoltDrvStampV3 Get(uint32_t version) {
    KoltDrvStampV3 out;
    std::memset(&out, 0xAA, sizeof out);
    size_t size = version == 1 ? kV1 : version == 2 ? kV2 : kV3;
    EXPECT_EQ(ApiGetStatus(handle_, 16, &out, version), static_cast<int32_t>(size))
        << ApiGetLastError(handle_);
    return out;
  }

  // The capability's u32 list.
  std::vector<uint32_t> Capability(uint32_t id) {
    int32_t count = ApiGetCaps(handle_, id, nullptr);
    if (count <= 0) return {};
    std::vector<uint32_t> list(static_cast<size_t>(count));
    EXPECT_EQ(ApiGetCaps(handle_, id, list.data()), count);
    return list;
  }

  std::string CurrentText(WORD setting) {
    const auto* text = reinterpret_cast<const char*>(GetItemValue(context_, setting));
    return text ? text : "";
  }
};

// The fields of the structure that a get fills for a kind, compared with what was set.
void ExpectSameStamp(const KoltDrvStampV3& got, const KoltDrvStampV3& set, size_t size) {
  EXPECT_EQ(got.kind, set.kind);
  EXPECT_EQ(got.position, set.position);
  EXPECT_EQ(got.opaque, set.opaque);
  EXPECT_EQ(got.page, set.page);
  EXPECT_EQ(got.fontStyle, set.fontStyle);
  EXPECT_EQ(got.effect, set.effect);
  EXPECT_EQ(got.color, set.color);
  EXPECT_EQ(got.density, set.density);
  EXPECT_EQ(got.size, set.size);
  EXPECT_EQ(got.angle, set.angle);
  EXPECT_STREQ(got.text, set.text);
  EXPECT_STREQ(got.fontName, set.fontName);
  EXPECT_STREQ(got.file, set.file);
  if (size >= kV2) {
    EXPECT_EQ(got.linePitch, 0u);
    EXPECT_EQ(got.secretPattern, 0u);
    for (uint8_t b : got.reserved2) EXPECT_EQ(b, 0);
  }
  if (size >= kV3) {
    // The stamp slot keeps the two-plane choice ("Both sides") with the stamp.
    EXPECT_EQ(got.twoPlanePrint, set.twoPlanePrint);
    EXPECT_EQ(got.order, set.order);
  } else {
    // Nothing past the version's size is written.
    const auto* bytes = reinterpret_cast<const BYTE*>(&got);
    for (size_t i = size; i < kV3; ++i) ASSERT_EQ(bytes[i], 0xAA) << i;
  }
}

TEST_F(StampItem, TwoPlanePrintIsOfferedInColourOnly) {
  // The round trips below rely on this: in colour both stamp kinds may print on two planes.
  EXPECT_EQ(Capability(77), (std::vector<uint32_t>{1, 2}));
  SetMappedValue(context_, kSetting_dmColor, kMonoOption);
  EXPECT_EQ(Capability(77), std::vector<uint32_t>{});
  // No description item of the model carries the order setting, so the order is never offered.
  EXPECT_EQ(ApiGetCaps(handle_, 78, nullptr), 0);
}

TEST_F(StampItem, SetThenGetRoundTripsByKind) {
  struct Case {
    const char* what;
    KoltDrvStampV3 stamp;
    size_t size;
  };
  KoltDrvStampV3 plainText = TextStamp(1);
  KoltDrvStampV3 repeated = TextStamp(2);
  repeated.angle = 0;
  repeated.position = 13;
  repeated.opaque = 0;
  repeated.size = 6;
  KoltDrvStampV3 twoPlaneImage = FileStamp(3, 2, kBitmap);
  twoPlaneImage.twoPlanePrint = 1;
  KoltDrvStampV3 off = {};
  off.version = 1;
  off.page = 1;
  KoltDrvStampV3 smallestImage = FileStamp(2, 2, kBitmap);
  smallestImage.size = 30;
  const Case cases[] = {
      {"text, version 1", plainText, kV1},
      {"text at its smallest size, version 2", repeated, kV2},
      {"image above the one-byte scale, version 2", FileStamp(2, 2, kBitmap), kV2},
      {"image at its smallest size", smallestImage, kV2},
      {"image with a long path", FileStamp(1, 2, LongBitmapPath()), kV1},
      {"image on two planes, version 3", twoPlaneImage, kV3},
      {"overlay", FileStamp(1, 3, kOverlay), kV1},
      {"off", off, kV1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Set(c.stamp), 0) << ApiGetLastError(handle_);
    ExpectSameStamp(Get(c.stamp.version), c.stamp, c.size);
  }
}

// A text stamp that may print on two planes takes no colour: the caller's structure reads 0
// after the set, and so does the stored stamp. Where it may not, or with an older structure,
// the colour stays.
TEST_F(StampItem, TwoPlaneTextStampReadsColourZero) {
  KoltDrvStampV3 stamp = TextStamp(3);
  stamp.color = 5;
  stamp.twoPlanePrint = 1;
  ASSERT_EQ(ApiSetStatus(handle_, 16, &stamp, nullptr, 0), 0) << ApiGetLastError(handle_);
  EXPECT_EQ(stamp.color, 0u);
  KoltDrvStampV3 got = Get(3);
  EXPECT_EQ(got.color, 0u);

  KoltDrvStampV3 older = TextStamp(2);
  older.color = 5;
  ASSERT_EQ(Set(older), 0) << ApiGetLastError(handle_);
  EXPECT_EQ(Get(2).color, 5u);

  SetMappedValue(context_, kSetting_dmColor, kMonoOption);
  stamp = TextStamp(3);
  stamp.color = 5;
  stamp.twoPlanePrint = 7;  // not read where two-plane print is not offered
  ASSERT_EQ(ApiSetStatus(handle_, 16, &stamp, nullptr, 0), 0) << ApiGetLastError(handle_);
  EXPECT_EQ(stamp.color, 5u);
  got = Get(3);
  EXPECT_EQ(got.color, 5u);
  EXPECT_EQ(got.twoPlanePrint, 0u);
}

// Without the order offered, the order field is neither checked nor kept.
TEST_F(StampItem, OrderIsIgnoredWhereTheModelLacksIt) {
  for (uint32_t order : {1u, 2u}) {
    SCOPED_TRACE(order);
    KoltDrvStampV3 stamp = FileStamp(3, 2, kBitmap);
    stamp.order = order;
    ASSERT_EQ(Set(stamp), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(Get(3).order, 0u);
  }
}

// A stamp that cannot be written to the per-user INI is refused, and the settings stay.
TEST_F(StampItem, StampThatCannotBeSavedIsRefused) {
  ASSERT_TRUE(DeleteFileW(ini_.c_str()));
  ASSERT_TRUE(CreateDirectoryW(ini_.c_str(), nullptr));
  const Settings before = Take();
  EXPECT_EQ(Set(TextStamp(1)), -1);
  EXPECT_EQ(ApiGetLastError(handle_), 100);
  EXPECT_TRUE(before == Take());
}

TEST_F(StampItem, RefusalsReportTheirCodeAndRollBack) {
  struct Case {
    const char* what;
    KoltDrvStampV3 stamp;
    int32_t code;
  };
  auto text = [](auto change) {
    KoltDrvStampV3 s = TextStamp(2);
    change(s);
    return s;
  };
  auto file = [](uint32_t kind, const char* path, auto change) {
    KoltDrvStampV3 s = FileStamp(2, kind, path);
    change(s);
    return s;
  };
  auto same = [](KoltDrvStampV3&) {};
  const Case cases[] = {
      {"a kind the model lacks", text([](auto& s) { s.kind = 5; }), 7},
      // The model's kinds stop at 4: the security pattern is not among them.
      {"a security pattern the model lacks", text([](auto& s) { s.kind = 128; }), 7},
      {"a position the model lacks", text([](auto& s) { s.position = 14; }), 7},
      {"the repeated position the model lacks", text([](auto& s) { s.position = 64; }), 7},
      {"opaque 2", text([](auto& s) { s.opaque = 2; }), 7},
      {"page 2", text([](auto& s) { s.page = 2; }), 7},
      {"a font style the model lacks", text([](auto& s) { s.fontStyle = 4; }), 7},
      {"an effect the model lacks", text([](auto& s) { s.effect = 5; }), 7},
      {"a colour the model lacks", text([](auto& s) { s.color = 8; }), 7},
      {"density 101", text([](auto& s) { s.density = 101; }), 7},
      {"text size 5", text([](auto& s) { s.size = 5; }), 7},
      {"text size 1000", text([](auto& s) { s.size = 1000; }), 7},
      {"angle 360", text([](auto& s) { s.angle = 360; }), 7},
      {"an empty text", text([](auto& s) { s.text[0] = '\0'; }), 7},
      {"an angle away from the centre", text([](auto& s) { s.position = 1; }), 7},
      {"no font", text([](auto& s) { s.fontName[0] = '\0'; }), 8},
      {"a font that is not installed", text([](auto& s) { std::strcpy(s.fontName, "No Such Face"); }), 8},
      {"image size 29", file(2, kBitmap, [](auto& s) { s.size = 29; }), 7},
      {"image size 1000", file(2, kBitmap, [](auto& s) { s.size = 1000; }), 7},
      {"image without a file", file(2, "", same), 10},
      {"image that is missing", file(2, "C:\\Stamps\\none.bmp", same), 10},
      {"image on a relative path", file(2, "Stamps\\logo.bmp", same), 10},
      {"image that is an overlay", file(2, kOverlay, same), 10},
      {"overlay that is a bitmap", file(3, kBitmap, same), 10},
      {"overlay with opaque 2", file(3, kOverlay, [](auto& s) { s.opaque = 2; }), 7},
      {"two-plane print 2", text([](auto& s) {
         s.version = 3;
         s.twoPlanePrint = 2;
       }),
       7},
  };
  SetItemValue(context_, kSetting_wdmWmChar, reinterpret_cast<INT_PTR>("CURRENT"));
  SetItemValue(context_, kSetting_wdmWmImage, reinterpret_cast<INT_PTR>(kBitmap));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings before = Take();
    KoltDrvStampV3 stamp = c.stamp;
    EXPECT_EQ(ApiSetStatus(handle_, 16, &stamp, nullptr, 0), -1);
    EXPECT_EQ(ApiGetLastError(handle_), c.code);
    EXPECT_TRUE(before == Take());
  }
}

// A set leaves the current settings as they were but for the two stamp texts, which it empties;
// the stamp lives in the slot, not in the settings.
TEST_F(StampItem, SetLeavesTheCurrentSettingsButTheTexts) {
  Settle();
  const Settings before = Take();
  const INT_PTR kind = GetItemValue(context_, kSetting_rdmWmKind);
  const KoltDrvStampV3 stamps[] = {TextStamp(3), FileStamp(2, 2, kBitmap), FileStamp(1, 3, kOverlay)};
  for (const KoltDrvStampV3& stamp : stamps) {
    SCOPED_TRACE(stamp.kind);
    ASSERT_EQ(Set(stamp), 0) << ApiGetLastError(handle_);
    EXPECT_EQ(CurrentText(kSetting_wdmWmChar), "");
    EXPECT_EQ(CurrentText(kSetting_wdmWmImage), "");
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmWmKind), kind);
    EXPECT_TRUE(before == Take());
  }
}

TEST_F(StampItem, GetCodes) {
  // Version 3 needs level 10, and a get of it below that level fails with code 6.
  Level(9);
  KoltDrvStampV3 out = {};
  EXPECT_EQ(ApiGetStatus(handle_, 16, &out, 3), -1);
  EXPECT_EQ(ApiGetLastError(handle_), 6);
  EXPECT_EQ(ApiGetStatus(handle_, 16, nullptr, 2), static_cast<int32_t>(kV2));
  KoltDrvStampV3 stamp = TextStamp(3);
  EXPECT_EQ(Set(stamp), -1);
  EXPECT_EQ(ApiGetLastError(handle_), 7);
  Level(20);
  // Enabling the handle made the slot; without it a get has no stamp to read.
  EXPECT_EQ(ApiGetStatus(handle_, 16, &out, 1), static_cast<int32_t>(kV1));
  WCHAR section[64];
  ASSERT_NE(StampKeyName(section, 64, kScratchStamp, context_), nullptr);
  ASSERT_TRUE(WritePrivateProfileStringW(section, nullptr, nullptr, ini_.c_str()));
  EXPECT_EQ(ApiGetStatus(handle_, 16, &out, 1), -1);
  EXPECT_EQ(ApiGetLastError(handle_), 9);
  // A null structure still answers the size.
  EXPECT_EQ(ApiGetStatus(handle_, 16, nullptr, 3), static_cast<int32_t>(kV3));
  // A set makes the slot again.
  ASSERT_EQ(Set(TextStamp(1)), 0) << ApiGetLastError(handle_);
  EXPECT_STREQ(Get(1).text, "CONFIDENTIAL");
}

// The stamp's texts come from outside: an unterminated text is read within its field and cut
// to what the setting holds.
TEST_F(StampItem, UnterminatedTextIsCutToTheSetting) {
  KoltDrvStampV3 stamp = TextStamp(1);
  std::memset(stamp.text, 'T', sizeof stamp.text);
  ASSERT_EQ(Set(stamp), 0) << ApiGetLastError(handle_);
  EXPECT_EQ(std::string(Get(1).text), std::string(32, 'T'));
}

// Sub-command 247 copies a stored stamp into the API's stamp and leaves the current settings
// as they were.
TEST_F(StampItem, StoredStampCopiedIntoTheApisStamp) {
  PushDevmodeSnapshot(context_);
  SetItemValue(context_, kSetting_rdmWmKind, 1);
  SetItemValue(context_, kSetting_wdmWmChar, reinterpret_cast<INT_PTR>("FIRST"));
  ASSERT_NE(SaveStamp(context_, 0), 0);
  SetItemValue(context_, kSetting_rdmWmKind, 2);
  SetItemValue(context_, kSetting_wdmWmChar, reinterpret_cast<INT_PTR>(""));
  SetItemValue(context_, kSetting_wdmWmImage, reinterpret_cast<INT_PTR>(kBitmap));
  SetItemValue(context_, kSetting_wdmWmFontScale, 250);
  ASSERT_NE(SaveStamp(context_, 1), 0);
  PopDevmodeSnapshot(context_, 1);
  EXPECT_EQ(Capability(32), (std::vector<uint32_t>{256, 1, 2}));

  Settle();
  const Settings before = Take();
  KoltDrvDriverInfo info = {};
  info.version = 1;
  info.subCommand = 247;
  info.u.fields.value = 2;
  ASSERT_EQ(ApiSetStatus(handle_, 50, &info, nullptr, 0), 0) << ApiGetLastError(handle_);
  EXPECT_TRUE(before == Take());
  KoltDrvStampV3 got = Get(2);
  EXPECT_EQ(got.kind, 2u);
  EXPECT_STREQ(got.file, kBitmap);
  EXPECT_EQ(got.size, 250u);
  info.u.fields.value = 1;
  ASSERT_EQ(ApiSetStatus(handle_, 50, &info, nullptr, 0), 0) << ApiGetLastError(handle_);
  got = Get(1);
  EXPECT_EQ(got.kind, 1u);
  EXPECT_STREQ(got.text, "FIRST");
  EXPECT_STREQ(got.file, "");

  // Neither the API's own stamp nor a number beyond the list can be copied.
  for (uint32_t number : {256u, 3u, 0u}) {
    SCOPED_TRACE(number);
    info.u.fields.value = number;
    EXPECT_EQ(ApiSetStatus(handle_, 50, &info, nullptr, 0), -1);
    EXPECT_EQ(ApiGetLastError(handle_), 7);
  }
  EXPECT_STREQ(Get(1).text, "FIRST");
}

}  // namespace
