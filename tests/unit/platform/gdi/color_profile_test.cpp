// Colour profiles are judged by their content; handles are counted.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <vector>

#include "machine_fixture.h"
#include "srgb_profile.h"
#include "winsub/errors.h"
#include "winsub/icm.h"

namespace {
class ColorProfileTest : public MachineTest {};

TEST_F(ColorProfileTest, ProfileMadeByLittleCmsOpensRandomBytesDoNot) {
  std::vector<BYTE> good = SrgbProfileBytes();
  std::vector<BYTE> noise(good.size());
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (BYTE& b : noise) b = static_cast<BYTE>(random());
  // 200 bytes keep the whole 128-byte ICC header but cut off what follows, so a check of the
  // header alone would not be enough to refuse it.
  std::vector<BYTE> truncated(good.begin(), good.begin() + 200);
  struct Case {
    const char* name;
    std::vector<BYTE>* bytes;
    bool opens;
  };
  const Case kCases[] = {{"sRGB", &good, true}, {"random", &noise, false}, {"truncated", &truncated, false}};
  for (const Case& c : kCases) {
    PROFILE profile = {PROFILE_MEMBUFFER, c.bytes->data(), static_cast<DWORD>(c.bytes->size())};
    // A value no call here sets shows that the failing open itself stores the error.
    SetLastError(0xDEADBEEF);
    HPROFILE h = OpenColorProfileW(&profile, PROFILE_READ, 1u, 3u);
    EXPECT_EQ(h != nullptr, c.opens) << c.name;
    if (!h) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << c.name;
    } else {
      EXPECT_TRUE(CloseColorProfile(h));
    }
  }
  // Refused profiles must not be counted either, since the loop closes only the handles it got.
  EXPECT_EQ(winsub::icm::LiveProfiles(), 0);
}

TEST_F(ColorProfileTest, FileOfTheVirtualDriveAndATransformToIt) {
  std::vector<BYTE> good = SrgbProfileBytes();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the profile is opened.
  std::ofstream(HostPath(u"C:\\srgb.icm"), std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
  // The file was written as srgb.icm, so opening it by this name also needs a lookup that ignores
  // case.
  char16_t path[] = u"C:\\SRGB.ICM";
  // The size is in bytes and includes the terminator.
  PROFILE file = {PROFILE_FILENAME, path, sizeof(path)};
  HPROFILE dest = OpenColorProfileW(&file, PROFILE_READ, 1u, 3u);
  ASSERT_NE(dest, nullptr);
  EXPECT_EQ(winsub::icm::ProfileBytes(dest), good);
  char16_t missing[] = u"C:\\none.icm";
  PROFILE none = {PROFILE_FILENAME, missing, sizeof(missing)};
  EXPECT_EQ(OpenColorProfileW(&none, PROFILE_READ, 1u, 3u), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  LOGCOLORSPACEW space = {};
  space.lcsSignature = LCS_SIGNATURE;
  space.lcsVersion = 0x400;
  space.lcsSize = sizeof(space);
  space.lcsCSType = LCS_sRGB;
  space.lcsIntent = LCS_GM_IMAGES;
  HTRANSFORM transform = CreateColorTransformW(&space, dest, nullptr, 0);
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(winsub::icm::LiveTransforms(), 1);
  EXPECT_TRUE(DeleteColorTransform(transform));
  // The first delete ended the handle; a second one must fail and leave the count at zero.
  EXPECT_FALSE(DeleteColorTransform(transform));
  EXPECT_TRUE(CloseColorProfile(dest));
  EXPECT_EQ(winsub::icm::LiveTransforms(), 0);
  EXPECT_EQ(winsub::icm::LiveProfiles(), 0);
}
}  // namespace
