#include "foundation/bitmap_file.h"

#include <gtest/gtest.h>

#include <string>

#include "services_machine.h"

namespace bitmap_file_test {

using namespace services_test;

namespace {
void PutU32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A bitmap file header followed by an information header of headerBytes and bitsBytes of
// pixel bits; the bits offset points just behind the headers.
std::string Bitmap(uint32_t headerBytes, size_t bitsBytes) {
  std::string bytes(14 + headerBytes + bitsBytes, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutU32(bytes, 2, static_cast<uint32_t>(bytes.size()));
  PutU32(bytes, 10, 14 + headerBytes);
  PutU32(bytes, 14, headerBytes);
  if (bitsBytes) bytes[14 + headerBytes] = 0x5A;
  return bytes;
}

class BitmapFileTest : public MachineTest {};
}  // namespace

TEST_F(BitmapFileTest, AcceptsAnInformationHeaderAndLeavesTheFileOpen) {
  WriteFile(u"C:\\pictures\\stamp.bmp", Bitmap(40, 4));
  HFILE file = 0;
  ASSERT_EQ(OpenBmpFile(u"C:\\pictures\\stamp.bmp", &file), 1);
  ASSERT_NE(file, HFILE_ERROR);
  // The caller reads on from just after the header-size field.
  BYTE width[4] = {};
  EXPECT_EQ(_lread(file, width, 4), 4u);
  EXPECT_EQ(_lclose(file), 0);
}

TEST_F(BitmapFileTest, RefusesOtherHeadersShortFilesAndMissingFiles) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"12-byte core header", Bitmap(12, 4)}, {"10-byte file", std::string("BM\0\0\0\0\0\0\0\0", 10)},
      {"empty file", std::string()},          {"information header cut short", Bitmap(40, 0).substr(0, 30)},
      {"108-byte header", Bitmap(108, 4)},
  };
  // The bits offset points past the end of the file.
  std::string farBits = Bitmap(40, 4);
  PutU32(farBits, 10, 4096);
  for (const Case& c : cases) {
    WriteFile(u"C:\\pictures\\bad.bmp", c.bytes);
    HFILE file = 0;
    EXPECT_EQ(OpenBmpFile(u"C:\\pictures\\bad.bmp", &file), 0) << c.what;
    EXPECT_EQ(file, HFILE_ERROR) << c.what;
  }
  WriteFile(u"C:\\pictures\\far.bmp", farBits);
  HFILE file = 0;
  EXPECT_EQ(OpenBmpFile(u"C:\\pictures\\far.bmp", &file), 0);
  EXPECT_EQ(OpenBmpFile(u"C:\\pictures\\missing.bmp", &file), 0);
  EXPECT_EQ(file, HFILE_ERROR);
  EXPECT_EQ(OpenBmpFile(nullptr, &file), 0);
  EXPECT_EQ(OpenBmpFile(u"C:\\pictures\\far.bmp", nullptr), 0);
  // A refused file is closed again: it can be deleted at once.
  EXPECT_TRUE(DeleteFileW(u"C:\\pictures\\bad.bmp"));
}

TEST_F(BitmapFileTest, OpensANameOutsideTheActiveCodePage) {
  SetCodePage(1252);
  const std::u16string path = u"C:\\pictures\\\u5370\u5f71.bmp";  // not representable in code page 1252
  WriteFile(path, Bitmap(40, 4));
  HFILE file = 0;
  ASSERT_EQ(OpenBmpFile(path.c_str(), &file), 1);
  EXPECT_EQ(_lclose(file), 0);
}

}  // namespace bitmap_file_test
