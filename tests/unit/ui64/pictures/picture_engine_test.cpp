// The picture engine over the miniature page's context: which module a picture id comes from,
// the transparent key of small pictures drawn as layers, the colour adjustment's edge values,
// the cache's flush, BMP files good and bad, and the help file's language.
#include "ui64/pictures/picture_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/context_records.h"
#include "mini_page.h"
#include "picture_support.h"
#include "ui64/change/control_values.h"
#include "ui64/controls/info_mark.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/printer/resource_paths.h"
#include "ui64/session/interface_session.h"
#include "winsub/machine.h"
#include "winsub/window_picture.h"

namespace picture_engine_test {

using namespace pictures_test;

namespace {
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kPageColour = 0x00C0D0E0;
constexpr COLORREF kThemeFill = 0x00F3F3F3;
constexpr COLORREF kNearKey = 0x003300CD;

class PictureEngineTest : public MiniPageTest {
 protected:
  void SetUp() override {
    MiniPageTest::SetUp();
    ASSERT_NE(Open(""), nullptr);
    pictures_ = GetPictureState(context_);
    for (LONG& a : pictures_->pictureAdjustments) a = 50;
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    Fill(kGreen);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    if (savedModule_) {
      FreeLibrary(context_->resourceModule);
      context_->resourceModule = savedModule_;
    }
    MiniPageTest::TearDown();
  }

  void Fill(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, 16, 16};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }

  // Module 1 (in place of the miniature's) and, when given, module 2 of these pictures.
  void UseModules(const std::map<WORD, Dib>& first, const std::map<WORD, Dib>* second = nullptr,
                  const std::map<std::u16string, Dib>& named = {}) {
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\pics\\FIRST.DLL", ModuleOf(first)));
    if (!savedModule_) savedModule_ = context_->resourceModule;
    if (context_->resourceModule != savedModule_) FreeLibrary(context_->resourceModule);
    context_->resourceModule = LoadLibraryW(u"C:\\pics\\FIRST.DLL");
    if (context_->secondResourceModule) FreeLibrary(context_->secondResourceModule);
    context_->secondResourceModule = nullptr;
    if (!second) return;
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\pics\\SECOND.DLL", ModuleOf(*second, named)));
    context_->secondResourceModule = LoadLibraryW(u"C:\\pics\\SECOND.DLL");
  }

  // The colour of the picture's top-left pixel; CLR_INVALID without a picture.
  COLORREF FirstPixelOf(int pictureId) {
    HBITMAP bitmap = LoadPictureBitmap(context_, pictureId);
    if (!bitmap) return CLR_INVALID;
    HDC probe = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(probe, bitmap);
    COLORREF colour = GetPixel(probe, 0, 0);
    SelectObject(probe, old);
    DeleteDC(probe);
    DeleteObject(bitmap);
    return colour;
  }

  void Layer(uint64_t reference, DWORD flags, int noTheme = 0) {
    RECT rect{0, 0, 16, 16};
    DrawPictureLayer(context_, page_, Control(kMiniMedia), dc_, &rect, 0, 0, reference, flags, noTheme);
  }

  COLORREF At(int x, int y) { return GetPixel(dc_, x, y); }

  PictureState* pictures_ = nullptr;
  HMODULE savedModule_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// ---- Which module holds a picture ----------------------------------------------------------------

TEST_F(PictureEngineTest, APictureComesFromTheModuleOfItsRangeOrNowhere) {
  // Module 1 is red, module 2 blue; both hold every id asked, so the answer shows the range.
  std::map<WORD, Dib> first, second;
  for (WORD id : {6001, 6228, 6229, 6238, 6239, 6400, 6401, 7954, 8212, 8213, 10000, 220, 222}) {
    first[id] = Solid(kRed);
    second[id] = Solid(kBlue);
  }
  struct Case {
    int id;
    bool secondPresent;
    COLORREF expected;
  };
  const Case cases[] = {
      {6001, true, kRed},          {6228, true, kRed},         {6229, true, kBlue},
      {6238, true, kBlue},         {6239, true, kRed},         {6400, true, kRed},
      {6401, true, kBlue},         {7954, true, kBlue},        {8212, true, kRed},
      {8213, true, kBlue},         {10000, true, kBlue},       {8213, false, CLR_INVALID},
      {10000, false, CLR_INVALID}, {6229, false, CLR_INVALID}, {6001, false, kRed},
      {220, true, CLR_INVALID},    {222, true, CLR_INVALID},
  };
  for (const Case& c : cases) {
    UseModules(first, c.secondPresent ? &second : nullptr);
    EXPECT_EQ(FirstPixelOf(c.id), c.expected)
        << c.id << (c.secondPresent ? " with" : " without") << " module 2";
    DWORD size = 0;
    EXPECT_EQ(FindPictureResource(context_, c.id, &size) != nullptr, c.expected != CLR_INVALID) << c.id;
  }
}

TEST_F(PictureEngineTest, ANamedPictureComesFromModuleTwo) {
  std::map<WORD, Dib> none;
  UseModules(none, &none, {{u"LOGO", Solid(kBlue)}});
  HBITMAP bitmap = LoadNamedPictureBitmap(context_, u"LOGO");
  ASSERT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(LoadNamedPictureBitmap(context_, u"OTHER"), nullptr);
  UseModules(none);
  EXPECT_EQ(LoadNamedPictureBitmap(context_, u"LOGO"), nullptr);
}

TEST_F(PictureEngineTest, TheSecondDllTakesCAndXXInItsName) {
  // The miniature names no UI resource DLL: no second one either.
  EXPECT_EQ(SecondResourceDllPath(context_), nullptr);
  Close();
  ASSERT_NE(Open("*UIResDLLName: \"KOLTFL56.DLL\"\n"), nullptr);
  const WCHAR* path = SecondResourceDllPath(context_);
  ASSERT_NE(path, nullptr);
  std::u16string text(path);
  ASSERT_GT(text.size(), 12u);
  EXPECT_EQ(text.substr(text.size() - 13), u"\\KOLTCLXX.DLL");
}

// ---- Transparent keys ----------------------------------------------------------------------

TEST_F(PictureEngineTest, AFourBitPictureIsClearWhereverItHasItsBottomLeftColour) {
  // Entries 1 and 3 share the bottom-left pixel's colour; entry 2 is the fixed key, which a
  // 4-bit picture keeps.
  Dib d;
  d.bits = 4;
  d.width = 4;
  d.height = 2;
  d.colours = {kRed, kWhite, kPictureKeyColour, kWhite, kBlue};
  d.clrUsed = 5;
  d.pixels = {0, 3, 2, 4,  // top row
              1, 0, 3, 4};
  UseModules({{6010, d}});
  Layer(6010, kPictureOver);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(1, 0), kGreen);
  EXPECT_EQ(At(2, 0), kPictureKeyColour);
  EXPECT_EQ(At(3, 0), kBlue);
  EXPECT_EQ(At(0, 1), kGreen);
  EXPECT_EQ(At(2, 1), kGreen);
  EXPECT_EQ(At(4, 0), kGreen);  // outside the picture
}

TEST_F(PictureEngineTest, OneAndEightBitPicturesAreClearOnlyInTheKeyColour) {
  for (int bits : {1, 8}) {
    Dib d;
    d.bits = bits;
    d.width = 2;
    d.height = 1;
    d.colours = {kPictureKeyColour, kNearKey};
    d.pixels = {0, 1};
    UseModules({{6011, d}});
    Fill(kGreen);
    Layer(6011, kPictureOver);
    EXPECT_EQ(At(0, 0), kGreen) << bits;
    EXPECT_EQ(At(1, 0), kNearKey) << bits;
  }
}

TEST_F(PictureEngineTest, AnOpaqueLayerCoversItsRectangleKeyAndAll) {
  Dib d = Solid(kPictureKeyColour);
  UseModules({{6012, d}});
  Layer(6012, kPictureOpaque);
  EXPECT_EQ(At(0, 0), kPictureKeyColour);
  EXPECT_EQ(At(1, 1), kPictureKeyColour);
}

TEST_F(PictureEngineTest, AFirstLayerShowsThePaneOnlyWhenEveryConditionHolds) {
  Dib d;
  d.bits = 8;
  d.width = 2;
  d.height = 1;
  d.colours = {kPictureKeyColour, kRed};
  d.pixels = {0, 1};
  struct Case {
    const char* themes;
    const char* comctl;
    DWORD modal;
    int noTheme;
    bool pageColourIsFace;
    COLORREF expected;
  };
  const Case cases[] = {
      {"1", "6.0", 0, 0, true, kThemeFill},   {"0", "6.0", 0, 0, true, kPageColour},
      {"1", "5.82", 0, 0, true, kPageColour}, {"1", "6.0", 1, 0, true, kPageColour},
      {"1", "6.0", 0, 1, true, kPageColour},  {"1", "6.0", 0, 0, false, kPageColour},
  };
  UseModules({{6013, d}});
  for (const Case& c : cases) {
    ASSERT_TRUE(winsub::machine::SetSetting("ui.themes", c.themes));
    ASSERT_TRUE(winsub::machine::SetSetting("ui.comctl32", c.comctl));
    page_->modalOpen = c.modal;
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    pictures_->buttonFaceColour = c.pageColourIsFace ? face : kPageColour;
    COLORREF expected = c.expected == kPageColour ? pictures_->buttonFaceColour : c.expected;
    Fill(kGreen);
    Layer(6013, 0, c.noTheme);
    EXPECT_EQ(At(0, 0), expected) << c.themes << " " << c.comctl << " modal " << c.modal << " no-theme "
                                  << c.noTheme;
    EXPECT_EQ(At(1, 0), kRed);
  }
  page_->modalOpen = 0;
}

TEST_F(PictureEngineTest, ReferenceZeroWithAnEmptyOverlaySlotDrawsNothing) {
  Layer(0, 0);
  EXPECT_EQ(At(8, 8), kGreen);
  Layer(220, 0);
  EXPECT_EQ(At(0, 0), kGreen);
}

TEST_F(PictureEngineTest, APictureWithoutALayoutRowDrawsAtTheOriginWithTheCallersFlags) {
  // 6007 has no layout row; 6001 is centred by its row.
  UseModules({{6007, Solid(kRed, 2, 2)}, {6001, Solid(kBlue, 2, 2)}});
  RECT rect{0, 0, 16, 16};
  pictures_->paintDc = dc_;
  ComposePicture(context_, page_, Control(kMiniMedia), nullptr, &rect, 6007, kPictureOver | kPictureOpaque,
                 0);
  // Without a window the caller's rectangle centres: 8 - 1.
  EXPECT_EQ(At(7, 7), kRed);
  Fill(kGreen);
  ComposePicture(context_, page_, Control(kMiniMedia), Control(kMiniMedia)->window, nullptr, 6007,
                 kPictureOpaque, 0);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(2, 2), kGreen);
  pictures_->paintDc = nullptr;
}

// ---- The cache ------------------------------------------------------------------------------

TEST_F(PictureEngineTest, AFlushWithoutACacheOrWithoutATargetDoesNothing) {
  RECT rect{0, 0, 16, 16};
  pictures_->paintDc = dc_;
  FlushPictureCache(context_, nullptr, &rect);
  EXPECT_EQ(At(0, 0), kGreen);
  BeginPictureCache(context_);
  UseModules({{6014, Solid(kRed)}});
  Layer(6014, kPictureOpaque);
  EXPECT_EQ(At(0, 0), kGreen);  // composed off-screen
  FlushPictureCache(context_, nullptr, nullptr);
  EXPECT_EQ(pictures_->pictureCacheActive, 1u);
  EXPECT_EQ(At(0, 0), kGreen);
  FlushPictureCache(context_, nullptr, &rect);
  EXPECT_EQ(pictures_->pictureCacheActive, 0u);
  EXPECT_EQ(pictures_->pictureCacheDc, nullptr);
  EXPECT_EQ(At(0, 0), kRed);
  pictures_->paintDc = nullptr;
}

TEST_F(PictureEngineTest, AFlushStretchesFromTheBasePicturesSize) {
  Dib d;
  d.bits = 8;
  d.width = 2;
  d.height = 2;
  d.colours = {kRed, kBlue};
  d.pixels = {0, 1, 1, 0};
  UseModules({{6015, d}});
  pictures_->paintDc = dc_;
  BeginPictureCache(context_);
  Layer(6015, kPictureBase);
  RECT out{0, 0, 8, 8};
  FlushPictureCache(context_, nullptr, &out);
  EXPECT_EQ(At(1, 1), kRed);
  EXPECT_EQ(At(6, 1), kBlue);
  EXPECT_EQ(At(1, 6), kBlue);
  EXPECT_EQ(At(6, 6), kRed);
  EXPECT_EQ(At(9, 9), kGreen);
  pictures_->paintDc = nullptr;
}

// ---- Colour adjustment ---------------------------------------------------------------------

TEST_F(PictureEngineTest, AdjustmentsAtTheirEdgeValues) {
  struct Case {
    LONG a[6];
    COLORREF in;
    int grey;
    COLORREF out;
  };
  // 0x00C8C8C8: Y 200 > 128; brightness 100 gives (53 * 200 + 19125) / 128 = 232.
  // 0x00646464: Y 100; brightness 0 gives 53 * 100 / 128 = 41.
  // Contrast 0: 156 v / 256 + 50; contrast 100: 356 v / 256 - 50, clamped.
  const Case cases[] = {
      {{50, 50, 50, 50, 50, 50}, 0x00123456, 0, 0x00123456},
      {{50, 50, 50, 50, 50, 50}, 0x00123456, 1, 0x00123456},
      {{100, 50, 50, 50, 50, 50}, 0x00C8C8C8, 0, 0x00E8E8E8},
      {{0, 50, 50, 50, 50, 50}, 0x00646464, 0, 0x00292929},
      {{50, 0, 50, 50, 50, 50}, 0x00FF0000, 0, 0x00CD3232},
      {{50, 100, 50, 50, 50, 50}, 0x00FF0A00, 0, 0x00FF0000},
      {{50, 50, 50, 60, 40, 50}, 0x00101010, 0, 0x0010061A},
      {{50, 50, 50, 60, 40, 50}, 0x00102030, 1, 0x00232323},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 6; ++i) pictures_->pictureAdjustments[i] = c.a[i];
    EXPECT_EQ(AdjustPictureColor(context_, c.in, c.grey), c.out)
        << std::hex << c.in << " brightness " << std::dec << c.a[0] << " contrast " << c.a[1];
  }
}

// ---- BMP files -----------------------------------------------------------------------------

struct BmpCase {
  const char* what;
  std::string bytes;
  bool drawn;
  LONG width, height;
  COLORREF topLeft;  // CLR_INVALID: not checked
};

std::vector<BmpCase> BmpCases() {
  std::vector<BmpCase> cases;
  for (int bits : {1, 4, 8}) {
    Dib d;
    d.bits = bits;
    d.width = 3;
    d.height = 2;
    d.colours.assign(size_t{1} << bits, kWhite);
    d.colours[1] = kRed;
    d.pixels = {1, 0, 0, 0, 0, 0};
    cases.push_back({"valid", BmpFile(d), true, 3, 2, kRed});
  }
  Dib rgb;
  rgb.bits = 24;
  rgb.width = 2;
  rgb.height = 2;
  rgb.pixels = {static_cast<int>(kBlue), 0, 0, 0};
  cases.push_back({"24 bits", BmpFile(rgb), true, 2, 2, kBlue});
  Dib shortTable;
  shortTable.bits = 8;
  shortTable.width = 2;
  shortTable.height = 1;
  shortTable.colours = {kWhite, kBlue};
  shortTable.clrUsed = 2;
  shortTable.pixels = {1, 0};
  cases.push_back({"short palette", BmpFile(shortTable), true, 2, 1, kBlue});
  cases.push_back({"gap before the bits", BmpFile(shortTable, 6), true, 2, 1, kBlue});
  Dib topDown = rgb;
  topDown.topDown = true;
  cases.push_back({"top-down", BmpFile(topDown), true, 2, -2, kBlue});
  auto withField = [&](size_t offset, uint32_t value) {
    std::string bytes = BmpFile(rgb);
    std::memcpy(&bytes[offset], &value, 4);
    return bytes;
  };
  cases.push_back({"width 0", withField(18, 0), false, 0, 0, CLR_INVALID});
  cases.push_back({"negative width", withField(18, static_cast<uint32_t>(-2)), false, 0, 0, CLR_INVALID});
  cases.push_back({"height 0", withField(22, 0), false, 0, 0, CLR_INVALID});
  cases.push_back({"too wide", withField(18, 16385), false, 0, 0, CLR_INVALID});
  cases.push_back({"too high", withField(22, static_cast<uint32_t>(-16385)), false, 0, 0, CLR_INVALID});
  std::string huge = withField(18, 0x40000001);  // a row of 2^32 bytes and more at 32 bits
  std::memcpy(&huge[28], "\x20\x00", 2);
  cases.push_back({"stride times height past 32 bits", huge, false, 0, 0, CLR_INVALID});
  for (uint16_t bits : {2, 7, 64}) {
    std::string b = BmpFile(rgb);
    std::memcpy(&b[28], &bits, 2);
    cases.push_back({"odd bit count", b, false, 0, 0, CLR_INVALID});
  }
  // A file must hold the rows its header claims: a cut file or a header claiming a picture
  // far larger than its bytes gives none, rather than a zero-filled allocation of the claim.
  std::string cut = BmpFile(rgb);
  cut.resize(cut.size() - 10);
  cases.push_back({"cut inside its bits", cut, false, 0, 0, CLR_INVALID});
  std::string lastByte = BmpFile(rgb);
  lastByte.resize(lastByte.size() - 1);
  cases.push_back({"one byte short of its rows", lastByte, false, 0, 0, CLR_INVALID});
  std::string claim = withField(18, 16384);
  std::memcpy(&claim[22], "\x00\x40\x00\x00", 4);  // 16384 x 16384 at 24 bits: 768 MB in 62 bytes
  cases.push_back({"claims a huge picture", claim, false, 0, 0, CLR_INVALID});
  // A 55-byte file whose header claims 2560 x 13621 at 24 bits (105 MB).
  std::string claim55(
      "BM6\0\0\0\0\0\0\0"
      "6\0\0\0(\0\0\0\0\n\0\0"
      "55\0\0\1\0\x18\0",
      30);
  claim55.resize(55, '\0');
  cases.push_back({"55 bytes claiming 105 MB", claim55, false, 0, 0, CLR_INVALID});
  std::string past = withField(10, 200);  // the rows said to start past the file's end
  cases.push_back({"rows past the end", past, false, 0, 0, CLR_INVALID});
  cases.push_back({"no BMP", std::string("GIF89a") + std::string(60, '\0'), false, 0, 0, CLR_INVALID});
  cases.push_back({"header only", BmpFile(rgb).substr(0, 30), false, 0, 0, CLR_INVALID});
  return cases;
}

// A greyed control's picture keeps its form in greys washed into the face it stands on: the
// face stays, every colour turns to a grey lighter than black, and no colour is left.
TEST(GreyedPicture, ColoursTurnToWashedGreysAndTheFaceStays) {
  const COLORREF face = RGB(212, 208, 200);
  struct Case {
    COLORREF colour;
    COLORREF grey;
  };
  const Case cases[] = {
      {face, face},                              // the face under the picture
      {RGB(0, 0, 0), RGB(106, 104, 100)},        // ink: half the face
      {RGB(255, 255, 255), RGB(234, 232, 228)},  // white paper: lighter than the face
      {RGB(128, 128, 128), RGB(170, 168, 164)},  // a shadow: half way from its grey to the face
      {RGB(0, 0, 255), RGB(53, 52, 50)},         // a full colour: dark, a quarter of the face
      {RGB(255, 0, 0), RGB(53, 52, 50)},
  };
  for (const Case& c : cases) EXPECT_EQ(GreyedPictureColour(c.colour, face), c.grey) << std::hex << c.colour;
  uint8_t bits[] = {255, 0, 0, 0, 200, 208, 212, 0};  // blue, then the face (blue first)
  GreyPictureBits(bits, 2, face);
  EXPECT_EQ(std::vector<uint8_t>(bits, bits + 8), (std::vector<uint8_t>{50, 52, 53, 0, 200, 208, 212, 0}));
}

// A picture's coloured mark (a binding edge, a staple) often stands where its black outline would
// be: greyed, each stays darker than the black outline does, in every channel and on a sheet's
// light face, so pictures that differ only by their mark still read apart; a grey keeps its place
// between black and the face.
TEST(GreyedPicture, AStrongColourStaysDarkerThanTheGreyedOutline) {
  const COLORREF faces[] = {RGB(212, 208, 200), RGB(240, 240, 240), RGB(255, 255, 255)};
  // The first is the binding edges' blue.
  const COLORREF marks[] = {RGB(0, 70, 160), RGB(0, 0, 255),  RGB(255, 0, 0),
                            RGB(0, 128, 0),  RGB(204, 0, 51), RGB(160, 0, 160)};
  auto channels = [](COLORREF c) { return std::vector<int>{GetRValue(c), GetGValue(c), GetBValue(c)}; };
  for (COLORREF face : faces) {
    const std::vector<int> outline = channels(GreyedPictureColour(RGB(0, 0, 0), face));
    for (COLORREF mark : marks) {
      const std::vector<int> grey = channels(GreyedPictureColour(mark, face));
      for (int i = 0; i < 3; ++i)
        EXPECT_LT(grey[i], outline[i]) << std::hex << mark << " on " << face << " channel " << i;
      EXPECT_LE(std::max({grey[0], grey[1], grey[2]}) - std::min({grey[0], grey[1], grey[2]}), 12)
          << std::hex << mark << " keeps its colour";
    }
    const std::vector<int> shadow = channels(GreyedPictureColour(RGB(128, 128, 128), face));
    const std::vector<int> paper = channels(GreyedPictureColour(RGB(255, 255, 255), face));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GT(shadow[i], outline[i]) << std::hex << face;
      EXPECT_GT(paper[i], shadow[i]) << std::hex << face;
    }
  }
}

TEST_F(PictureEngineTest, BmpFilesGiveTheirPictureOrNone) {
  for (const BmpCase& c : BmpCases()) {
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\pics\\case.bmp", c.bytes));
    LONG width = -1, height = -1;
    HBITMAP bitmap = LoadDibFile(u"C:\\pics\\case.bmp", &width, &height);
    EXPECT_EQ(bitmap != nullptr, c.drawn) << c.what;
    if (c.drawn) {
      EXPECT_EQ(width, c.width) << c.what;
      EXPECT_EQ(height, c.height) << c.what;
    }
    if (bitmap && c.topLeft != CLR_INVALID) {
      HDC probe = CreateCompatibleDC(dc_);
      HGDIOBJ old = SelectObject(probe, bitmap);
      EXPECT_EQ(GetPixel(probe, 0, 0), c.topLeft) << c.what;
      SelectObject(probe, old);
      DeleteDC(probe);
    }
    if (bitmap) DeleteObject(bitmap);
    // The same file through the layer path: drawn or not, nothing outside the picture.
    Fill(kGreen);
    Layer(reinterpret_cast<uint64_t>(u"C:\\pics\\case.bmp"), kPictureOver);
    EXPECT_EQ(At(15, 15), kGreen) << c.what;
  }
  LONG width = -1, height = -1;
  EXPECT_EQ(LoadDibFile(u"C:\\pics\\missing.bmp", &width, &height), nullptr);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

// ---- The help file's language ------------------------------------------------------------------

TEST_F(PictureEngineTest, TheHelpFilesLanguageOrUsWhenItCannotBeRead) {
  // The miniature's driver has no help file.
  EXPECT_EQ(GetHelpFileLanguage(context_), 1);
  EXPECT_EQ(std::u16string(GetHelpFileLanguageCode(context_)), u"us");
}

// A locked control's mark shows the lock picture; a mark that gives a reason keeps the
// information picture.
TEST_F(PictureEngineTest, ALockedControlsMarkShowsTheLockAndAReasonsMarkTheInformation) {
  std::map<WORD, Dib> marks{{7006, Solid(kRed, 20, 20)}, {7007, Solid(kBlue, 20, 20)}};
  UseModules(marks, &marks);
  context_->currentPageId = page_->pageId;
  SetWindowLongPtrW(page_->window, DWLP_USER, reinterpret_cast<LONG_PTR>(context_));
  ControlRecord* control = Control(kMiniInfoStatic);
  HWND mark = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 20, 20,
                              page_->window, nullptr, nullptr, nullptr);
  ASSERT_NE(mark, nullptr);
  SetWindowLongPtrW(mark, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InfoButtonProc));
  SetWindowLongPtrW(mark, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  HWND pageWindow = page_->window;
  auto centre = [mark, pageWindow]() {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(winsub::host::ui::RenderWindow(pageWindow));
    EXPECT_TRUE(winsub::host::ui::ReadWindowPixels(mark, true, &width, &height, &rgb));
    size_t at = (static_cast<size_t>(height / 2) * width + width / 2) * 3;
    return at + 2 < rgb.size() ? RGB(rgb[at], rgb[at + 1], rgb[at + 2]) : CLR_INVALID;
  };
  EXPECT_EQ(centre(), kRed);
  control->markBits |= kMarkAdminLocked;
  InvalidateRect(mark, nullptr, TRUE);
  EXPECT_EQ(centre(), kBlue);
  control->markBits &= ~kMarkAdminLocked;
  DestroyWindow(mark);
}
}  // namespace

}  // namespace picture_engine_test
