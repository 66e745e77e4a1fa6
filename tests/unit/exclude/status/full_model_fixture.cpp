#include "full_model_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "api/api_exports.h"
#include "context/library_state.h"
#include "drv/api_frame.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "kolt/chapter_entry.h"
#include "modules/chapter_module.h"
#include "tables/shared_tables.h"
#include "test_machine.h"
#include "winsub/unaligned.h"

namespace {

std::string ReadSource(const std::string& relative) {
  std::ifstream in(SourcePath(relative), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fuller model as the round trips need it. Its sort switch is a list of the sort types,
// so no value of the switch holds; here it is the on/off switch the sort item writes.
constexpr char kSortSwitchFrom[] = "*OpenUI *RPD_IDC_FINISH_CHOICE_SORT: PickMany";
constexpr char kSortSwitchTo[] = "*CloseUI: *RPD_IDC_FINISH_CHOICE_SORT\n";
constexpr char kSortSwitch[] =
    "*OpenUI *RPD_IDC_FINISH_CHOICE_SORT: Boolean\n"
    "*DefaultRPD_IDC_FINISH_CHOICE_SORT: True\n"
    "*RPD_IDC_FINISH_CHOICE_SORT True: \"@PJL SET SORT=ON<0D0A>\"\n"
    "*RPD_IDC_FINISH_CHOICE_SORT False: \"@PJL SET SORT=OFF<0D0A>\"\n"
    "*CloseUI: *RPD_IDC_FINISH_CHOICE_SORT\n";
// The reverse-cover type has no list of stored values, so a pick-one stores its option codes,
// which the byte-wide field cannot hold (the default's code 3643 keeps only 59); here it is a
// range of the types 0 to 2, as the back-cover type is described.
constexpr char kReverseCoverTypeFrom[] = "*OpenUI *RPD_RADIOLIST_24: PickOne";
constexpr char kReverseCoverTypeTo[] = "*CloseUI: *RPD_RADIOLIST_24\n";
constexpr char kReverseCoverType[] =
    "*OpenUI *RPD_RADIOLIST_24: Numeric\n"
    "*NumericValue: 1 \"0 0 0 2 0 0 1 1\"\n"
    "*OptionCommand: { \"@PJL SET REVERSECOVERTYPE=\" \"<0D0A>\" }\n"
    "*CloseUI: *RPD_RADIOLIST_24\n";
// The user paper size (256), which the model lacks, among the papers.
constexpr char kLastPaper[] =
    "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE2: \"@PJL SET PAPER=CUSTOM2<0D0A>\"\n";
constexpr char kUserPaper[] =
    "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT: \"@PJL SET PAPER=CUSTOM<0D0A>\"\n";

// Replaces the text from the line starting with from up to and with the line to.
void ReplaceBlock(std::string& text, const char* from, const char* to, const char* with) {
  size_t start = text.find(from);
  size_t end = start == std::string::npos ? start : text.find(to, start);
  if (end != std::string::npos) text.replace(start, end + std::strlen(to) - start, with);
}

// The free-size settings keep 1/1200 inch; the model's ranges stop at 100000 (2116 mm), short
// of the sides past 32760 tenths of a millimetre that the DEVMODE's fields cannot hold.
constexpr char kFreeSizeRange[] = "*NumericValue: 1 \"0 0 0 100000 0 0 1 1\"\n";
constexpr char kLongFreeSizeRange[] = "*NumericValue: 1 \"0 0 0 400000 0 0 1 1\"\n";
constexpr const char* kFreeSizeEdits[] = {"*OpenUI *RPD_IDC_FREE_EDIT_WIDTH1: Numeric\n",
                                          "*OpenUI *RPD_IDC_FREE_EDIT_LENGTH1: Numeric\n"};

std::string FullModelText() {
  std::string text = ReadSource("samples/KOLTFULL.RPD");
  size_t paper = text.find(kLastPaper);
  if (paper != std::string::npos) text.insert(paper + std::strlen(kLastPaper), kUserPaper);
  ReplaceBlock(text, kSortSwitchFrom, kSortSwitchTo, kSortSwitch);
  ReplaceBlock(text, kReverseCoverTypeFrom, kReverseCoverTypeTo, kReverseCoverType);
  for (const char* edit : kFreeSizeEdits) {
    size_t at = text.find(edit);
    if (at != std::string::npos &&
        text.compare(at + std::strlen(edit), std::strlen(kFreeSizeRange), kFreeSizeRange) == 0)
      text.replace(at + std::strlen(edit), std::strlen(kFreeSizeRange), kLongFreeSizeRange);
  }
  return text;
}

}  // namespace

void FullModelFixture::SetUp() {
  MachineTest::SetUp();
  const std::u16string driver = u"KOLT full model driver";
  ASSERT_TRUE(test_machine::AsAdministrator([&] {
    return test_machine::InstallDriver(driver, FullModelText(), u"KOLTFULL.RPD") &&
           test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48L855.ini",
                                        ReadSource("samples/QV48L855.ini")) &&
           test_machine::AddPrinter(u"Full", driver);
  }));
  // What the library's attach does.
  static const LibraryVariant kVariant = {};
  LibraryProcessAttach(nullptr, &kVariant);
  InitApiState();
  attached_ = true;
  handle_ = ApiEnable("Full");
  ASSERT_NE(handle_, 0u);
  if (userIniFolder_) {
    ini_ = UserIniPath(ContextOfHandle(handle_));
    ASSERT_FALSE(ini_.empty());
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini_.substr(0, ini_.rfind(u'\\'))));
    ApiDisable(handle_);
    handle_ = ApiEnable("Full");
    ASSERT_NE(handle_, 0u);
  }
  Level(20);
  if (HasFatalFailure()) return;
  context_ = ContextOfHandle(handle_);
  ASSERT_NE(context_, nullptr);
  Prepare();
}

void FullModelFixture::TearDown() {
  if (handle_) ApiDisable(handle_);
  if (attached_) {
    TermApiState();
    LibraryProcessDetach();
  }
  MachineTest::TearDown();
}

void FullModelFixture::Level(int level) {
  DrvInitRecord record = {0, level};
  ASSERT_EQ(ApiInit(handle_, &record), 1);
}

std::vector<BYTE> FullModelFixture::Structure(size_t size, DWORD version, const std::vector<Field>& fields) {
  std::vector<BYTE> data(size, 0);
  winsub::StoreU32(data.data(), version);
  for (const Field& f : fields) {
    if (f.text)
      std::memcpy(data.data() + f.at, f.text, std::strlen(f.text) + 1);
    else
      winsub::StoreU32(data.data() + f.at, f.value);
  }
  return data;
}

FullModelFixture::Settings FullModelFixture::Take() {
  Settings s;
  const BYTE* devmode = GetContextDevmode(context_);
  const BYTE* block3 = GetSettingsBlock3(context_);
  s.devmode.assign(devmode, devmode + DevmodeSize());
  s.block3.assign(block3, block3 + SettingsBlock3Size());
  const auto* chapters = static_cast<const BYTE*>(context_->workArea->chapterEntries);
  if (chapters) s.chapters.assign(chapters, chapters + GetChapterCapacity(context_) * sizeof(ChapterEntry));
  return s;
}

KoltDrvStampV3 FullModelFixture::TextStamp(uint32_t version) {
  KoltDrvStampV3 s = {};
  s.version = version;
  s.kind = 1;
  s.position = 0;
  s.opaque = 1;
  s.page = 1;
  s.fontStyle = 2;
  s.effect = 3;
  s.color = 3;
  s.density = 60;
  s.size = 48;
  s.angle = 45;
  std::strcpy(s.text, "CONFIDENTIAL");
  std::strcpy(s.fontName, "Arial");
  return s;
}

DWORD FullModelFixture::GetValue(DWORD id, DWORD version, DWORD at) {
  std::vector<BYTE> out(1024, 0);
  EXPECT_GT(ApiGetStatus(handle_, id, out.data(), version), 0) << "item " << id;
  return winsub::LoadU32(out.data() + at);
}
