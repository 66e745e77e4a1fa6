// The capability queries over the sample model and small descriptions: the lists the rules
// allow, two-pass sizing with guard bytes behind every buffer, names cut to their slots,
// resolutions in both modes, numeric ranges and the custom-size limits.
#include "settings/capabilities/capabilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../sample_context.h"
#include "bus/module_events.h"
#include "context/context_cache.h"
#include "deliverable_forms.h"
#include "description/image_cache.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/resource_strings.h"
#include "modules/module_table.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "settings/paper/resolution.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "winsub/host.h"

namespace {

// UseResourceStrings copies the module here and then loads it from here, so both calls must use
// this one path.
const std::u16string kResourcePath = u"C:\\drivers\\KOLTRSEN.DLL";

// The module answer the next event of that id gets (0: no module answers).
DWORD gAnsweredEvent = 0;
// Returns 0, as a module with no answer does, unless the event is the one set in gAnsweredEvent.
// The id is compared before the cast because params is untyped: its layout as AnswerEventParams is
// assumed just for the events the tests choose. With params null there is nowhere to put the
// answer, so that also counts as no answer.
int AnswerEvent(PrinterContext*, DWORD event, void* params, void*) {
  if (event != gAnsweredEvent || !params) return 0;
  static_cast<AnswerEventParams*>(params)->answer = 1;
  return 1;
}

// Fixture for queries on one open context, context_. The list helpers call a query twice, first
// with a null buffer for the count and then with a buffer of that size, and expect the same count
// from both calls. Tests change global state through the variant, the symbol override and the
// module hook, and TearDown puts these back.
class CapabilitiesTest : public SampleSettingsTest {
 protected:
  // Runs even when an ASSERT ended the test early, so tests may leave a variant or symbol override
  // registered. The hook lives in a row reached through context_, so it is put back before the
  // base class tears down. A test that opened no context skips that step.
  void TearDown() override {
    RegisterLibraryVariant(nullptr);
    OverrideCapabilitySymbols(nullptr);
    if (context_) {
      int32_t count = 0;
      GetModuleInstanceRows(context_, &count)[0].eventHook = savedHook_;
    }
    SampleSettingsTest::TearDown();
  }
  // Needs an open context, and the file must be installed before it can be loaded. The ASSERTs end
  // just this helper, not the calling test, which goes on with a failure recorded.
  void UseResourceStrings() {
    ASSERT_TRUE(winsub::host::InstallFile(TEST_RESOURCE_MODULE_PATH, kResourcePath));
    ASSERT_NE(GetResourceModuleAt(context_, kResourcePath.c_str()), nullptr);
  }
  // A feature module that answers every event of that id with "list the disabled values".
  void ModulesAnswer(DWORD event) {
    // Takes over the hook of the first module row of the current context. Call it after Open or
    // Reopen, and once per test: a second call would save AnswerEvent itself as the hook to
    // restore.
    int32_t count = 0;
    FeatureModuleEntry* rows = GetModuleInstanceRows(context_, &count);
    savedHook_ = rows[0].eventHook;
    rows[0].eventHook = AnswerEvent;
    gAnsweredEvent = event;
  }
  // A context over another description: the image of the last one must not be reused.
  PrinterContext* Reopen(const std::string& description) {
    // The old context goes first, then the image cache and the context cache, so that Open has to
    // build everything from the new text. context_ is cleared in between so that it does not point
    // at a destroyed context if Open fails.
    if (context_) DestroyPrinterContext(context_, kDestroyNowReason);
    context_ = nullptr;
    FreeImageCache();
    FlushContextCache(1);
    return Open(description);
  }
  // Serves as the switch for rules in the descriptions: the judge DuplexOn tests for the value 1
  // set here. The context must be open, and Reopen loses the setting.
  void DuplexOn() { SetMappedValue(context_, kSetting_rdmFuncSelectDuplex, 1); }

  // A count of -1 or 0 gives an empty list, so tests that must tell the two apart call GetBins
  // directly. With an empty vector the second call may get a null pointer, which makes it just
  // another count pass.
  std::vector<WORD> Bins() {
    LONG n = GetBins(context_, nullptr, 0);
    std::vector<WORD> out(n > 0 ? n : 0);
    EXPECT_EQ(GetBins(context_, out.data(), 0), n);
    return out;
  }
  // Same two passes as Bins. The setting id chooses between the paper list (kSetting_dmPaperSize)
  // and the output size list (kSetting_rdmOutPaperSize).
  std::vector<WORD> Papers(WORD settingId) {
    LONG n = GetPapers(context_, nullptr, settingId);
    std::vector<WORD> out(n > 0 ? n : 0);
    EXPECT_EQ(GetPapers(context_, out.data(), settingId), n);
    return out;
  }
  // The count is in entries, not LONGs: an entry is one LONG for ids and two, x and y, for pairs.
  // Two resolutions thus need 4 LONGs as pairs, such as 600, 600, 1200, 1200. The count must not
  // be negative, as it is turned into a size without a clamp; the tests here expect one default
  // entry where a walk fails.
  std::vector<LONG> Resolutions(int mode) {
    LONG n = GetResolutions(context_, nullptr, mode);
    std::vector<LONG> out(static_cast<size_t>(n) * (mode == kResolutionIds ? 1 : 2));
    EXPECT_EQ(GetResolutions(context_, out.data(), mode), n);
    return out;
  }
  // The names of a names buffer, one per slot, as far as each slot's terminator.
  static std::vector<std::u16string> Names(const std::vector<WCHAR>& buffer, int chars) {
    // A slot with no terminator comes back at its full width, so a missing terminator shows up as
    // a name one character too long: in slots of 5, "Manu" plus a terminator gives 4 characters,
    // an unterminated slot 5. chars must be above 0 or the loop would not advance.
    std::vector<std::u16string> names;
    for (size_t at = 0; at + chars <= buffer.size(); at += chars) {
      std::u16string name(&buffer[at], static_cast<size_t>(chars));
      names.push_back(name.substr(0, name.find(u'\0')));
    }
    return names;
  }

  // The first module row's hook as ModulesAnswer found it, for TearDown to write back.
  int (*savedHook_)(PrinterContext*, DWORD, void*, void*) = nullptr;
};

TEST_F(CapabilitiesTest, TheSamplesListsFollowTheRules) {
  ASSERT_TRUE(OpenSample());
  // The comparisons are by order as well as content. These are the Windows bin codes, in which 3
  // is the middle and 2 the lower tray, so 3 stands before 2 in a list that runs from the top
  // down.
  EXPECT_EQ(Bins(), (std::vector<WORD>{7, 1, 3, 2, 4}));
  // Seven standard sizes, from 8 (A3) to 5 (Legal), then the two custom sizes 384 and 385. Other
  // tests on the sample rely on this order: index 7 is the first custom size and index 8 the
  // second.
  EXPECT_EQ(Papers(kSetting_dmPaperSize), (std::vector<WORD>{8, 9, 11, 12, 13, 1, 5, 384, 385}));
  EXPECT_EQ(Resolutions(kResolutionPairs), (std::vector<LONG>{600, 600, 1200, 1200}));
  EXPECT_EQ(Resolutions(kResolutionIds), (std::vector<LONG>{3, 4}));
  // Duplex disables the manual feed.
  DuplexOn();
  // Code 4, the manual feed, drops out of both passes and the others keep their order.
  EXPECT_EQ(Bins(), (std::vector<WORD>{7, 1, 3, 2}));
  // Unless a feature module asks for the disabled bins as well.
  ModulesAnswer(kModuleEventBins);
  // Duplex is still on here, so bin 4 returns because of the module's answer alone.
  EXPECT_EQ(Bins(), (std::vector<WORD>{7, 1, 3, 2, 4}));
}

// Every enumerator's fill pass writes exactly the entries its count pass promised: the
// bytes after a buffer of that size stay as they were.
TEST_F(CapabilitiesTest, EveryEnumeratorWritesExactlyItsCount) {
  ASSERT_TRUE(OpenSample());
  UseResourceStrings();
  // With values filtered out, the two passes agree only if both apply the same rules; a fill pass
  // that skipped the check would write past the count.
  DuplexOn();  // some values disabled
  PrinterContext* c = context_;
  // entryBytes is the space of one counted entry: 2 * 24 = 48 bytes for a bin name slot of 24
  // characters, 8 for a pair of LONGs. form defaults to the settings API form; the one case in the
  // interface form has 2-byte values where its twin has 4-byte ones.
  struct Case {
    const char* name;
    size_t entryBytes;
    std::function<LONG(void*)> call;
    SettingsForm form = SettingsApiForm();
  };
  const Case cases[] = {
      {"GetBins", 2, [c](void* out) { return GetBins(c, static_cast<WORD*>(out), 0); }},
      {"GetBinNames", 2 * 24, [c](void* out) { return GetBinNames(c, static_cast<WCHAR*>(out), 24, 0); }},
      {"GetPapers 8", 2,
       [c](void* out) { return GetPapers(c, static_cast<WORD*>(out), kSetting_dmPaperSize); }},
      {"GetPapers 46", 2,
       [c](void* out) { return GetPapers(c, static_cast<WORD*>(out), kSetting_rdmOutPaperSize); }},
      {"GetPaperNames", 2 * 64,
       [c](void* out) { return GetPaperNames(c, static_cast<WCHAR*>(out), 64, kSetting_dmPaperSize); }},
      {"GetPaperSizes", 8,
       [c](void* out) { return GetPaperSizes(c, static_cast<PaperSizePair*>(out), kSetting_dmPaperSize); }},
      {"GetEnabledOptionValues", 4,
       [c](void* out) { return GetEnabledOptionValues(c, static_cast<DWORD*>(out), kSetting_rdmMediaType); }},
      {"CollectEnabledOptionValues exc", 4,
       [c](void* out) { return CollectEnabledOptionValues(c, out, kSetting_rdmMediaType); }},
      {"CollectEnabledOptionValues ui", 2,
       [c](void* out) { return CollectEnabledOptionValues(c, out, kSetting_rdmMediaType); }, InterfaceForm()},
      {"GetResolutions", 8, [c](void* out) { return GetResolutions(c, static_cast<LONG*>(out), 0); }},
      {"GetResolutionIds", 4, [c](void* out) { return GetResolutionIds(c, static_cast<LONG*>(out)); }},
  };
  // An overrun of up to 64 bytes lands in the buffer's own tail, where it is seen instead of
  // damaging the heap. With 4 bins of 2 bytes, for example, the buffer has 72 bytes and bytes 8 to
  // 71 must still hold the fill value.
  constexpr size_t kGuard = 64;
  constexpr BYTE kFill = 0xA5;
  for (const Case& k : cases) {
    // The variant is a local registered by address, so it is unregistered at the end of the loop
    // body, before it goes out of scope.
    const LibraryVariant variant = {.settingsForm = k.form};
    RegisterLibraryVariant(&variant);
    LONG count = k.call(nullptr);
    // Must stop the test on failure: a count of -1 would turn into a huge size in the
    // multiplication below.
    ASSERT_GT(count, 0) << k.name;
    std::vector<BYTE> buffer(count * k.entryBytes + kGuard, kFill);
    EXPECT_EQ(k.call(buffer.data()), count) << k.name;
    size_t written = count * k.entryBytes;
    for (size_t i = written; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kFill) << k.name << " byte " << i;
    // The guard check alone would pass for a call that returned the right count and wrote nothing,
    // so some byte inside the entries must have changed too.
    bool touched = false;
    for (size_t i = 0; i < written; ++i) touched = touched || buffer[i] != kFill;
    EXPECT_TRUE(touched) << k.name;
    RegisterLibraryVariant(nullptr);
  }
}

TEST_F(CapabilitiesTest, NamesAreCutToTheirSlots) {
  ASSERT_TRUE(OpenSample());
  UseResourceStrings();
  // The slot width is given in characters, not bytes, and the same width goes to both passes.
  LONG bins = GetBinNames(context_, nullptr, 24, 0);
  ASSERT_EQ(bins, 5);
  std::vector<WCHAR> names(24 * bins);
  ASSERT_EQ(GetBinNames(context_, names.data(), 24, 0), bins);
  EXPECT_EQ(Names(names, 24),
            (std::vector<std::u16string>{u"Automatic tray", u"Tray 1", u"Tray 2", u"Tray 3", u"Manual"}));
  // A slot narrower than a name keeps its first characters and a terminator.
  names.assign(5 * bins, u'?');
  // The buffer was filled with question marks, so a slot left without its terminator would read as
  // five characters and fail the comparison.
  ASSERT_EQ(GetBinNames(context_, names.data(), 5, 0), bins);
  EXPECT_EQ(Names(names, 5), (std::vector<std::u16string>{u"Auto", u"Tray", u"Tray", u"Tray", u"Manu"}));

  // A custom size shows its own name, cut at 63 characters and a terminator in 64.
  const std::string longName(80, 'n');
  LoadAllFreeSizes(context_);  // the per-user file holds no sizes: the cache keeps this name
  // The source has 80 characters and must have at least kFreeSizeTextBytes - 1 of them, since that
  // many bytes are copied. The terminator is set by hand on the next line because the copy brings
  // none.
  std::memcpy(context_->workArea->freeSizes[0].name, longName.data(), kFreeSizeTextBytes - 1);
  context_->workArea->freeSizes[0].name[kFreeSizeTextBytes - 1] = 0;
  LONG papers = GetPaperNames(context_, nullptr, 64, kSetting_dmPaperSize);
  ASSERT_EQ(papers, 9);
  std::vector<WCHAR> paperNames(64 * papers);
  ASSERT_EQ(GetPaperNames(context_, paperNames.data(), 64, kSetting_dmPaperSize), papers);
  // Index 7 is the first custom size, which reads its name from freeSizes[0], and index 8 is the
  // second, whose slot was left alone.
  std::vector<std::u16string> got = Names(paperNames, 64);
  EXPECT_EQ(got[0], u"A3");
  EXPECT_EQ(got[7], std::u16string(63, u'n'));
  EXPECT_EQ(got[8], u"Custom size 2");  // not named yet: as the sheets' lists name it
  paperNames.assign(10 * papers, u'?');
  // Slots of 10 characters leave room for 9 of the name and a terminator, so the cut follows the
  // caller's width and not a fixed 63.
  ASSERT_EQ(GetPaperNames(context_, paperNames.data(), 10, kSetting_dmPaperSize), papers);
  EXPECT_EQ(Names(paperNames, 10)[7], std::u16string(9, u'n'));
  // No names are written into slots of no characters; the count stays.
  EXPECT_EQ(GetPaperNames(context_, paperNames.data(), 0, kSetting_dmPaperSize), papers);
}

TEST_F(CapabilitiesTest, PaperSizesTakeCustomSizesFromTheCache) {
  ASSERT_TRUE(OpenSample());
  LoadAllFreeSizes(context_);                      // the per-user file holds no sizes: the cache keeps these
  // Cached sizes are in 1/1200 inch, and an inch is 254 tenths of a millimetre. 9921 * 254 / 1200
  // is 2099.9, which gives 2100, while 9922 * 254 / 1200 is 2100.2, which gives 2101. The second
  // value tells rounding up from rounding to the nearest.
  context_->workArea->freeSizes[0].width = 9921;   // 2100 in 0.1 mm
  context_->workArea->freeSizes[0].length = 9922;  // 2101, rounded up
  LONG n = GetPaperSizes(context_, nullptr, kSetting_dmPaperSize);
  ASSERT_EQ(n, 9);
  std::vector<PaperSizePair> sizes(n);
  ASSERT_EQ(GetPaperSizes(context_, sizes.data(), kSetting_dmPaperSize), n);
  // Sizes stand at the same positions as the codes from GetPapers: index 0 is A3, 297.0 by 420.0
  // mm.
  EXPECT_EQ(sizes[0].width, 2970);
  EXPECT_EQ(sizes[0].length, 4200);
  EXPECT_EQ(sizes[7].width, 2100);
  EXPECT_EQ(sizes[7].length, 2101);
  EXPECT_EQ(sizes[8].width, 2100);  // a slot never saved: the installed A4
  EXPECT_EQ(sizes[8].length, 2970);
  // Only the paper list carries sizes.
  EXPECT_EQ(GetPaperSizes(context_, nullptr, kSetting_rdmOutPaperSize), -1);
}

TEST_F(CapabilitiesTest, EnabledValuesInEachForm) {
  ASSERT_TRUE(OpenSample());
  // The 42 stored here is not the code 11 under which GetPapers lists A5.
  SetMappedValue(context_, kSetting_dmPaperSize, 42);  // A5: thick paper is disabled
  DWORD values32[8] = {};
  ASSERT_EQ(GetEnabledOptionValues(context_, values32, kSetting_rdmMediaType), 4);
  EXPECT_EQ(EnabledOptionValueBytes(), 4);
  // From here on the interface form is in force until TearDown unregisters the variant.
  const LibraryVariant ui = {.settingsForm = InterfaceForm()};
  RegisterLibraryVariant(&ui);
  // CollectEnabledOptionValues writes values of this width, so the caller's element type has to
  // match the registered form: WORD here, DWORD in the settings API form.
  EXPECT_EQ(EnabledOptionValueBytes(), 2);
  WORD values16[8] = {};
  ASSERT_EQ(CollectEnabledOptionValues(context_, values16, kSetting_rdmMediaType), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(values16[i], values32[i]) << i;
  // The settings API's list keeps its 32-bit values in the interface DLL as well.
  DWORD again[8] = {};
  ASSERT_EQ(GetEnabledOptionValues(context_, again, kSetting_rdmMediaType), 4);
  // Compares all eight elements, not just the four returned, so a stray nonzero value after the
  // fourth would be noticed as well.
  EXPECT_EQ(std::memcmp(again, values32, sizeof(again)), 0);
  // A setting without a pick-one list, or without an option item in the interface form.
  EXPECT_EQ(CollectEnabledOptionValues(context_, nullptr, kSetting_rdmScaleH), -1);
  EXPECT_EQ(GetEnabledOptionValues(context_, nullptr, kSetting_dmPaperSize), -1);  // a page list
}

TEST_F(CapabilitiesTest, CountsOfMinusOneAndEmptyLists) {
  // Expected results of four count passes. -1 means that the list is unavailable, 0 that it exists
  // but has no entry left. The counts are read directly because Bins and Papers turn both into an
  // empty vector.
  struct Case {
    const char* name;
    const char* description;
    LONG bins, binNames, papers, paperSizes;
  };
  const Case cases[] = {
      {"no items", "", -1, -1, -1, -1},
      // A bin whose value names a paper has no symbol among the bins: the bin list is
      // unavailable, but its names still list it.
      {"bin without symbol",
       "*OpenUI *RPD_IDC_PRESET_CHOICE_SOURCETRAY: PickSlot\n"
       "*RPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY1: \"1\"\n"
       "*RPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_PAPERSIZE_A4: \"2\"\n"
       "*RPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY2: \"3\"\n"
       "*CloseUI: *RPD_IDC_PRESET_CHOICE_SOURCETRAY\n",
       -1, 3, -1, -1},
      // Lists of the wrong type.
      {"wrong types",
       "*OpenUI *RPD_IDC_PRESET_CHOICE_SOURCETRAY: PickOne\n"
       "*RPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY1: \"1\"\n"
       "*CloseUI: *RPD_IDC_PRESET_CHOICE_SOURCETRAY\n"
       "*OpenUI *RPD_IDC_PRESET_CHOICE_PAPERSIZE: PickOne\n"
       "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
       "*CloseUI: *RPD_IDC_PRESET_CHOICE_PAPERSIZE\n",
       -1, -1, -1, -1},
      // Every paper disabled: no papers (a count of 0), and no sizes (-1).
      {"all papers disabled",
       "*OpenUI *RPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
       "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
       "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
       "*CloseUI: *RPD_IDC_PRESET_CHOICE_PAPERSIZE\n"
       "*Judge 1=Always: (RPD_IDC_PRESET_CHOICE_PAPERSIZE == IDS_PAPERSIZE_A4)\n"
       "*Item 1=PaperRules: { { IDS_PAPERSIZE_A4 Always NULL NULL } }\n"
       "*Exclusive: {\n  RPD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL PaperRules NULL NULL NULL NULL\n}\n",
       -1, -1, 0, -1},
  };
  for (const Case& k : cases) {
    ASSERT_NE(Reopen(k.description), nullptr) << k.name;
    EXPECT_EQ(GetBins(context_, nullptr, 0), k.bins) << k.name;
    // No resource module is loaded in this test, so the name count has to come from the
    // description's options and not from names that could be read.
    EXPECT_EQ(GetBinNames(context_, nullptr, 24, 0), k.binNames) << k.name;
    EXPECT_EQ(GetPapers(context_, nullptr, kSetting_dmPaperSize), k.papers) << k.name;
    EXPECT_EQ(GetPaperSizes(context_, nullptr, kSetting_dmPaperSize), k.paperSizes) << k.name;
  }
}

TEST_F(CapabilitiesTest, TheBinListWritesTheBinsBeforeTheMissingSymbol) {
  ASSERT_NE(Open("*OpenUI *RPD_IDC_PRESET_CHOICE_SOURCETRAY: PickSlot\n"
                 "*RPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_TRAY1: \"1\"\n"
                 "*RPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_PAPERSIZE_A4: \"2\"\n"
                 "*CloseUI: *RPD_IDC_PRESET_CHOICE_SOURCETRAY\n"),
            nullptr);
  // The first element starts as 0 and the rest as 0xEEEE, so a written element can be told from an
  // untouched one.
  WORD bins[4] = {0, 0xEEEE, 0xEEEE, 0xEEEE};
  // Values are written as the walk meets them, and the walk ends at the option without a symbol. A
  // result of -1 therefore does not mean that the buffer is unchanged: the first element already
  // holds bin 1.
  EXPECT_EQ(GetBins(context_, bins, 0), -1);
  EXPECT_EQ(bins[0], 1);
  EXPECT_EQ(bins[1], 0xEEEE);
}

TEST_F(CapabilitiesTest, RulesThinThePaperListOnly) {
  // Both lists hold A4 and A5 and name the same SizeRules, which disable A5 while duplex is on.
  // Any difference between their results thus comes from the query, not from the description.
  const char* description =
      "*OpenUI *RPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
      "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
      "*RPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A5: \"A5\"\n"
      "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
      "*PageMMValue Size IDS_PAPERSIZE_A5: \"1480 2100\"\n"
      "*CloseUI: *RPD_IDC_PRESET_CHOICE_PAPERSIZE\n"
      "*OpenUI *RPD_IDC_PRESET_CHOICE_PRINTSIZE: PickOne\n"
      "*RPD_IDC_PRESET_CHOICE_PRINTSIZE: IDList { IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A5 }\n"
      "*CloseUI: *RPD_IDC_PRESET_CHOICE_PRINTSIZE\n"
      "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
      "*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX: False\n"
      "*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX\n"
      "*Judge 1=DuplexOn: (RPD_IDC_EDIT_CHOICE_DUPLEX == 1)\n"
      "*Item 1=SizeRules: { { IDS_PAPERSIZE_A5 DuplexOn NULL NULL } }\n"
      "*Exclusive: {\n"
      "  RPD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL SizeRules NULL NULL NULL NULL\n"
      "  RPD_IDC_PRESET_CHOICE_PRINTSIZE NULL NULL SizeRules NULL NULL NULL NULL\n"
      "}\n";
  ASSERT_NE(Open(description), nullptr);
  EXPECT_EQ(Papers(kSetting_dmPaperSize), (std::vector<WORD>{9, 11}));
  DuplexOn();
  EXPECT_EQ(Papers(kSetting_dmPaperSize), (std::vector<WORD>{9}));
  // Sizes and names have to drop A5 along with the codes, since callers match the three lists by
  // index.
  EXPECT_EQ(GetPaperSizes(context_, nullptr, kSetting_dmPaperSize), 1);
  EXPECT_EQ(GetPaperNames(context_, nullptr, 64, kSetting_dmPaperSize), 1);
  // The output size list still has both entries under the same rule, and so does its name count.
  EXPECT_EQ(Papers(kSetting_rdmOutPaperSize), (std::vector<WORD>{9, 11}));
  EXPECT_EQ(GetPaperNames(context_, nullptr, 64, kSetting_rdmOutPaperSize), 2);
}

// Resolution descriptions: rdmDstResolutionW (RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION)
// and rdmDstResolutionBoth (RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE).
std::string NumericWidth() {
  // The last two numbers are the limits, 0 to 2400, so the widths 0, 700 and 1200 that the cases
  // set all lie inside the range.
  return "*OpenUI *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: Numeric\n"
         "*NumericValue: 1 \"0 600 0 2400\"\n"
         "*CloseUI: *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION\n";
}
// Paired with NumericWidth, this makes the width value itself the answer; without it the cases
// expect the default of 600 dpi.
std::string NumericBoth() {
  return "*OpenUI *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE: Numeric\n"
         "*NumericValue: 1 \"0 3 0 40\"\n"
         "*CloseUI: *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE\n";
}
// options is a run of option names parted by spaces. The entries stand for resolution ids, so
// their values come from the symbol table in force and not from the dpi in the names.
std::string IdList(const char* options) {
  return std::string("*OpenUI *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE: PickOne\n") +
         "*RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE: IDList { " + options + " }\n" +
         "*CloseUI: *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE\n";
}
// Same shape as IdList but on the width setting, where an option's symbol gives a dpi value:
// IDS_RESOLUTION_600 yields 600 by 600.
std::string DpiList(const char* options) {
  return std::string("*OpenUI *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: PickOne\n") +
         "*RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION: IDList { " + options + " }\n" +
         "*CloseUI: *RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION\n";
}

// The model has no value symbols for rdmDstResolutionBoth's ids: these stand in for them,
// keyed by the option codes of three resolution names.
constexpr WORD kCode200 = 30192, kCode600 = 30194, kCode1200 = 30195;
// The last field is the id that an option yields. Ids need not agree with the option names: 3 and
// 36 are both 600-dpi rows and 1 is a 300-dpi row, so the options 600, 1200 and 200 give the pairs
// 600 and 300. The array is passed without a length, so the row with the null name has to stay
// last.
const ValueSymbol kResolutionIdSymbols[] = {
    {kSetting_rdmDstResolutionBoth, 1084, kCode600, 0, 1, "id 3", 3},
    {kSetting_rdmDstResolutionBoth, 1084, kCode1200, 0, 1, "id 36", 36},
    {kSetting_rdmDstResolutionBoth, 1084, kCode200, 0, 1, "id 1", 1},
    {0, 0, 0, 0, 0, nullptr, 0},
};
// Id 99 has a symbol but no row in the resolution table, so the walk gets past the symbol lookup
// and fails one step later.
const ValueSymbol kResolutionIdWithoutRow[] = {
    {kSetting_rdmDstResolutionBoth, 1084, kCode600, 0, 1, "id 3", 3},
    {kSetting_rdmDstResolutionBoth, 1084, kCode1200, 0, 1, "no row", 99},
    {0, 0, 0, 0, 0, nullptr, 0},
};

TEST_F(CapabilitiesTest, ResolutionsInBothModes) {
  // A null symbols pointer leaves the model's own symbols in use. pairs and ids are listed
  // separately because they can differ in length: the id list case has two pairs but three ids.
  struct Case {
    const char* name;
    std::string description;
    INT_PTR width;  // rdmDstResolutionW's value
    const ValueSymbol* symbols;
    std::vector<LONG> pairs, ids;
  };
  const char* threeIds = "IDS_RESOLUTION_600 IDS_RESOLUTION_1200 IDS_RESOLUTION_200";
  const Case cases[] = {
      {"dpi list",
       DpiList("IDS_RESOLUTION_600 IDS_RESOLUTION_1200 IDS_RESOLUTION_200"),
       600,
       nullptr,
       {600, 600, 1200, 1200, 200, 200},
       {3, 4, 6}},
      // The second 600-dpi id is dropped from the pairs only.
      {"id list",
       NumericWidth() + IdList(threeIds),
       600,
       kResolutionIdSymbols,
       {600, 600, 300, 300},
       {3, 36, 1}},
      {"numeric pair", NumericWidth() + NumericBoth(), 1200, nullptr, {1200, 1200}, {4}},
      {"numeric pair of no table row", NumericWidth() + NumericBoth(), 700, nullptr, {700, 700}, {0}},
      // The model's default: a numeric width of 0, no second list, or a failed walk.
      {"numeric width 0", NumericWidth() + NumericBoth(), 0, nullptr, {600, 600}, {3}},
      {"numeric width alone", NumericWidth(), 1200, nullptr, {600, 600}, {3}},
      {"id without a symbol", NumericWidth() + IdList(threeIds), 600, nullptr, {600, 600}, {3}},
      {"id without a table row",
       NumericWidth() + IdList("IDS_RESOLUTION_600 IDS_RESOLUTION_1200"),
       600,
       kResolutionIdWithoutRow,
       {600, 600},
       {3}},
      {"dpi without a symbol",
       DpiList("IDS_RESOLUTION_600 IDS_RESOLUTION_1200 IDS_PAPERSIZE_A4"),
       600,
       nullptr,
       {600, 600},
       {3}},
      {"nothing", "", 600, nullptr, {600, 600}, {3}},
  };
  for (const Case& k : cases) {
    ASSERT_NE(Reopen(k.description), nullptr) << k.name;
    OverrideCapabilitySymbols(k.symbols);
    // Set after Reopen, because the value belongs to the context that Reopen has just replaced.
    SetItemValue(context_, kSetting_rdmDstResolutionW, k.width);
    // In the numeric cases the width is used for both axes, and the id is looked up from it: 1200
    // gives id 4, while 700 is in no table row and gives id 0, though the pair is still 700 by
    // 700.
    EXPECT_EQ(Resolutions(kResolutionPairs), k.pairs) << k.name;
    EXPECT_EQ(Resolutions(kResolutionIds), k.ids) << k.name;
    // Cleared so that the next case opens its context with the model's own symbols.
    OverrideCapabilitySymbols(nullptr);
  }
}

// A walk that fails after valid values answers the one default entry and writes no more,
// whichever mode: a buffer sized by the count pass is never overrun.
TEST_F(CapabilitiesTest, AFailedResolutionWalkWritesOneEntry) {
  // The first two options resolve, to 1200 and 200 dpi, and the third has no symbol as a
  // resolution, so the failure comes when two entries have already been found.
  ASSERT_NE(Open(DpiList("IDS_RESOLUTION_1200 IDS_RESOLUTION_200 IDS_PAPERSIZE_A4")), nullptr);
  for (int mode : {kResolutionPairs, kResolutionIds}) {
    LONG buffer[8];
    // -7 is neither a dpi nor an id expected here, so leftovers of the failed walk would stand
    // out.
    std::fill(std::begin(buffer), std::end(buffer), -7);
    ASSERT_EQ(GetResolutions(context_, nullptr, mode), 1);
    ASSERT_EQ(GetResolutions(context_, buffer, mode), 1);
    int used = mode == kResolutionIds ? 1 : 2;
    // The first entry has to be the default, 600 dpi or id 3, and not the 1200 that the walk met
    // first.
    EXPECT_EQ(buffer[0], mode == kResolutionIds ? 3 : 600);
    for (int i = used; i < 8; ++i) EXPECT_EQ(buffer[i], -7) << mode << " " << i;
  }
}

TEST_F(CapabilitiesTest, DisabledResolutionsAndTheModulesAnswer) {
  ASSERT_TRUE(OpenSample());
  // The sample's 1200 dpi has only a lock judge; on a context of the sample it is listed.
  EXPECT_EQ(Resolutions(kResolutionIds), (std::vector<LONG>{3, 4}));
  // Here the rule disables 1200 dpi outright while duplex is on, unlike the lock judge in the
  // sample.
  ASSERT_NE(Reopen(DpiList("IDS_RESOLUTION_600 IDS_RESOLUTION_1200") +
                   "*OpenUI *RPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
                   "*DefaultRPD_IDC_EDIT_CHOICE_DUPLEX: False\n"
                   "*CloseUI: *RPD_IDC_EDIT_CHOICE_DUPLEX\n"
                   "*Judge 1=DuplexOn: (RPD_IDC_EDIT_CHOICE_DUPLEX == 1)\n"
                   "*Item 1=Rules: { { IDS_RESOLUTION_1200 DuplexOn NULL NULL } }\n"
                   "*Exclusive: {\n"
                   "  RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION NULL NULL Rules NULL NULL NULL NULL\n"
                   "}\n"),
            nullptr);
  DuplexOn();
  EXPECT_EQ(Resolutions(kResolutionPairs), (std::vector<LONG>{600, 600}));
  // Called after Reopen, since the hook goes into the module rows of the current context. Duplex
  // stays on, so 1200 dpi returns through the module's answer alone.
  ModulesAnswer(kModuleEventResolutions);
  EXPECT_EQ(Resolutions(kResolutionPairs), (std::vector<LONG>{600, 600, 1200, 1200}));
}

// The lists' symbol lookup answers the table's first row of a setting and option code, as a
// walk of the table does, and only rows marked as values.
TEST(CapabilitySymbols, EveryRowIsFoundAsTheTableWalkFindsIt) {
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* table = GetValueSymbolTable(part);
    for (WORD i = 0; i < table->count; ++i) {
      const ValueSymbol& row = table->rows[i];
      const ValueSymbol* walked = FindOptionValue(row.settingId, row.optionCode);
      // When the first matching row is not marked as a value, the lookup must answer null and not
      // go on to a later row with the same key.
      const ValueSymbol* expected = walked && walked->valueFlag ? walked : nullptr;
      // Compares addresses, so a different row with equal contents would fail too.
      ASSERT_EQ(FindCapabilityValueSymbol(row.settingId, row.optionCode), expected) << part << " " << i;
    }
  }
  EXPECT_EQ(FindCapabilityValueSymbol(kSetting_dmDefaultSource, 41), nullptr);
  // The highest possible key has to end in a plain miss, which matters for a lookup that searches
  // to the end of its table.
  EXPECT_EQ(FindCapabilityValueSymbol(0xFFFF, 0xFFFF), nullptr);
}

TEST_F(CapabilitiesTest, ResolutionTableLookups) {
  // 0 stands for no match throughout, which works because no row has the id 0, as checked below
  // the loop.
  struct Case {
    const char* name;
    WORD answer, expected;
  };
  // The next-id lookups go by table order, not by number: for 600 dpi, 19 is followed by 36, and
  // 36 by 20. A caller listing all ids of a dpi has to pass on the last answer until it gets 0 and
  // must not compare ids. A start id with no row also ends the search with 0.
  const Case cases[] = {
      {"600 x 600", FindResolutionIdByDpi(600, 600), 3},
      {"1200 x 1200", FindResolutionIdByDpi(1200, 1200), 4},
      {"600 x 300", FindResolutionIdByDpi(600, 300), 0},
      {"0 x 600", FindResolutionIdByDpi(0, 600), 0},
      {"x 300", FindResolutionIdByXDpi(300), 1},
      {"x 150", FindResolutionIdByXDpi(150), 33},
      {"x 0", FindResolutionIdByXDpi(0), 0},
      {"x 999", FindResolutionIdByXDpi(999), 0},
      {"600 after 3", FindNextResolutionIdByXDpi(600, 3), 17},
      {"600 after 19", FindNextResolutionIdByXDpi(600, 19), 36},
      {"600 after 36", FindNextResolutionIdByXDpi(600, 36), 20},
      {"600 after the last", FindNextResolutionIdByXDpi(600, 23), 0},
      {"600 after an id of no row", FindNextResolutionIdByXDpi(600, 99), 0},
      {"0 after 3", FindNextResolutionIdByXDpi(0, 3), 0},
      {"1200 after 4", FindNextResolutionIdByXDpi(1200, 4), 37},
  };
  for (const Case& k : cases) EXPECT_EQ(k.answer, k.expected) << k.name;
  EXPECT_EQ(FindResolutionRow(0), nullptr);
  // Row 37 is the one that follows id 4 for 1200 dpi in the cases above, so its xDpi has to agree.
  ASSERT_NE(FindResolutionRow(37), nullptr);
  EXPECT_EQ(FindResolutionRow(37)->xDpi, 1200);
}

TEST_F(CapabilitiesTest, NumericRanges) {
  // The last two numbers of each NumericValue are the minimum and the maximum, so "0 1 1 50"
  // allows 1 to 50 copies.
  ASSERT_NE(Open("*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 50\"\n"
                 "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n"
                 "*OpenUI *RPD_IDC_PRESET_EDIT_SCALE: Numeric\n*NumericValue: 1 \"0 100 25 400\"\n"
                 "*CloseUI: *RPD_IDC_PRESET_EDIT_SCALE\n"
                 "*OpenUI *RPD_IDC_PRESET_EDIT_SCALE_V: Numeric\n*NumericValue: 1 \"0 100 50 200\"\n"
                 "*CloseUI: *RPD_IDC_PRESET_EDIT_SCALE_V\n"
                 "*OpenUI *RPD_IDC_EDIT_EDIT_MARGIN_FACE: Numeric\n*NumericValue: 1 \"0 0 -100 500\"\n"
                 "*CloseUI: *RPD_IDC_EDIT_EDIT_MARGIN_FACE\n"
                 "*OpenUI *RPD_IDC_EDIT_EDIT_MARGIN: Numeric\n*NumericValue: 1 \"0 0 -10 10\"\n"
                 "*CloseUI: *RPD_IDC_EDIT_EDIT_MARGIN\n"
                 "*OpenUI *RPD_IDC_EDIT_EDIT_SHIFT_Y: Numeric\n*NumericValue: 1 \"0 0 -20 20\"\n"
                 "*CloseUI: *RPD_IDC_EDIT_EDIT_SHIFT_Y\n"
                 "*OpenUI *RPD_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
                 "*RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"N\"\n"
                 "*CloseUI: *RPD_IDC_PRESET_CHOICE_MEDIATYPE\n"),
            nullptr);
  EXPECT_EQ(GetMaxCopies(context_), 50);
  EXPECT_EQ(GetLandscapeAngle(context_), 90);

  // Element 0 belongs to the horizontal scale and element 1 to the vertical one; the two ranges
  // differ so that a swap would show.
  SHORT minimum[2] = {}, maximum[2] = {};
  EXPECT_EQ(GetScaleRanges(context_, minimum, maximum), 1);
  EXPECT_EQ(minimum[0], 25);
  EXPECT_EQ(minimum[1], 50);
  EXPECT_EQ(maximum[0], 400);
  EXPECT_EQ(maximum[1], 200);
  // With no output wanted at all the answer is 0, even though both ranges exist.
  EXPECT_EQ(GetScaleRanges(context_, nullptr, nullptr), 0);

  // rdmMarginOdd has a range, rdmMarginEven none.
  const LONG kUnset = 12345;
  LONG a = kUnset, b = kUnset, c = kUnset, d = kUnset;
  // A pair whose two pointers are null is skipped, so the missing second range does not make this
  // call fail.
  EXPECT_EQ(GetMarginRanges(context_, &a, &b, nullptr, nullptr), 1);
  EXPECT_EQ(a, -100);
  EXPECT_EQ(b, 500);
  a = b = kUnset;
  // One pointer of a pair is enough to ask for its range, and a missing range leaves the output as
  // it was.
  EXPECT_EQ(GetMarginRanges(context_, nullptr, nullptr, &c, nullptr), 0);
  EXPECT_EQ(c, kUnset);
  // The pairs are handled in order, so a result of 0 does not mean that no output was written.
  EXPECT_EQ(GetMarginRanges(context_, &a, &b, &c, &d), 0);
  EXPECT_EQ(a, -100);  // the first pair is written before the second fails
  EXPECT_EQ(c, kUnset);
  EXPECT_EQ(GetMarginRanges(context_, nullptr, nullptr, nullptr, nullptr), 0);
  a = b = c = d = kUnset;
  EXPECT_EQ(GetShiftMarginRanges(context_, &a, &b, &c, &d), 1);
  // The first pair comes from the margin item, -10 to 10, and the second from the vertical shift
  // item, -20 to 20.
  EXPECT_EQ((std::vector<LONG>{a, b, c, d}), (std::vector<LONG>{-10, 10, -20, 20}));
  // The description has no item for the creep margins, so asking for a single limit fails.
  EXPECT_EQ(GetCreepMarginRanges(context_, &a, nullptr, nullptr, nullptr), 0);

  LONG low = kUnset, high = kUnset;
  EXPECT_EQ(GetNumericRange(context_, kSetting_dmCopies, &low, &high), 1);
  EXPECT_EQ(high, 50);
  EXPECT_EQ(GetNumericRange(context_, kSetting_dmCopies, nullptr, nullptr), 0);
  low = kUnset;
  EXPECT_EQ(GetNumericRange(context_, kSetting_rdmMediaType, &low, nullptr), 0);  // not numeric
  EXPECT_EQ(low, kUnset);
}

TEST_F(CapabilitiesTest, ModelAnswersWithoutItems) {
  // Opens a context with no description text, so the answers below cannot come from an item's
  // range.
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(GetMaxCopies(context_), 999);
  SHORT pair[2] = {};
  EXPECT_EQ(GetScaleRanges(context_, pair, nullptr), 0);
  EXPECT_EQ(IsDuplexUnitInstalled(context_), 0);
  // Without items, the stored value of this setting alone decides the answer.
  SetItemValue(context_, kSetting_rdmSourceOptionTypeDuplex, 1);
  EXPECT_EQ(IsDuplexUnitInstalled(context_), 1);
}

TEST_F(CapabilitiesTest, SettingAvailability) {
  // Three items with different types: a list that also carries the unknown flag, a bare unknown
  // type and a numeric range. The unknown type alone makes a setting unavailable; combined with a
  // real type it does not.
  ASSERT_NE(Open("*OpenUI *RPD_Tray2PaperSize: PickOne | TypeUnknown\n"
                 "*RPD_Tray2PaperSize: IDList { IDS_PAPERSIZE_A3 }\n"
                 "*CloseUI: *RPD_Tray2PaperSize\n"
                 "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: TypeUnknown\n"
                 "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n"
                 "*OpenUI *RPD_IDC_PRESET_EDIT_SCALE: Numeric\n*NumericValue: 1 \"0 100 25 400\"\n"
                 "*CloseUI: *RPD_IDC_PRESET_EDIT_SCALE\n"),
            nullptr);
  EXPECT_EQ(IsSettingAvailable(context_, 0, kSetting_rdmScaleH), 1);
  EXPECT_EQ(IsSettingAvailable(context_, 0, 10176), 1);  // a type with the unknown flag
  EXPECT_EQ(IsSettingAvailable(context_, 0, kSetting_dmCopies), 0);
  // Unavailable for another reason than the copies: the description has no vertical scale item.
  EXPECT_EQ(IsSettingAvailable(context_, 0, kSetting_rdmScaleV), 0);
}

TEST_F(CapabilitiesTest, CustomSizeLimitsInTenthMm) {
  ASSERT_TRUE(OpenSample());
  PaperSizePair minimum = {}, maximum = {};
  ASSERT_EQ(GetModelCustomSizeLimits(context_, &minimum, &maximum), 1);
  // The model's own units, 1/1200 inch: 43200 is 36 inches, or 914.4 mm.
  EXPECT_EQ((std::vector<LONG>{minimum.width, minimum.length, maximum.width, maximum.length}),
            (std::vector<LONG>{8598, 9920, 43200, 1417322}));
  PaperSizePair untouched = {-1, -1};
  // Both outputs are required. With one missing the call answers 0 before it writes the other.
  EXPECT_EQ(GetModelCustomSizeLimits(context_, &untouched, nullptr), 0);
  EXPECT_EQ(untouched.width, -1);
  EXPECT_EQ(GetModelMaxLength(context_), 1417322);

  // The same answers whatever unit the user sees.
  for (INT_PTR unit : {0, 1}) {
    SetItemValue(context_, kSetting_rdmDspUnit, unit);
    PaperSizePair size = {};
    // The last argument chooses the limit, 0 for the minimum and 1 for the maximum.
    EXPECT_EQ(GetCustomSizeLimits(context_, &size, 0), 1);
    EXPECT_EQ(size.width, 1820) << unit;  // 8598 / 1200 inch rounded up
    EXPECT_EQ(size.length, 2100) << unit;
    EXPECT_EQ(GetCustomSizeLimits(context_, &size, 1), 1);
    EXPECT_EQ(size.width, 9144) << unit;
    // 1417322 * 254 / 1200 is 299999.8, rounded up to 300000. GetCustomSizeLimits has 32-bit
    // fields and keeps the whole value, unlike the extents below.
    EXPECT_EQ(size.length, 300000) << unit;
    SHORT extent[2] = {};
    // The result packs the length into the high word and the width into the low word, and the
    // buffer receives the same two numbers as width, then length.
    EXPECT_EQ(GetCustomSizeExtent(context_, extent, kCustomExtentMinimum), (2100u << 16) | 1820u);
    EXPECT_EQ(extent[0], 1820);
    EXPECT_EQ(extent[1], 2100);
    // The longest custom length does not fit 16 bits: it saturates.
    EXPECT_EQ(GetCustomSizeExtent(context_, extent, kCustomExtentMaximum), (32767u << 16) | 9144u);
    EXPECT_EQ(extent[1], 32767);
    // The buffer is optional, and a selector of 0 answers the maximum.
    EXPECT_EQ(GetCustomSizeExtent(context_, nullptr, 0), (32767u << 16) | 9144u);
  }
}

// Limits far out of range give defined answers: clamps and saturated extents.
TEST_F(CapabilitiesTest, CustomSizeLimitsOutOfRange) {
  ASSERT_TRUE(OpenSample());
  // Writes straight into the record that the context's queries read. Each case sets all four
  // limits, so none depends on what the case before it left behind.
  auto* record = const_cast<ModelSlot*>(context_->modelRecord);
  struct Case {
    const char* name;
    uint64_t minWidth, maxWidth, minLength, maxLength;
    DWORD minimumExtent, maximumExtent;
    LONG maximumWidth;  // GetCustomSizeLimits keeps the whole value
  };
  // 0x7FFFFFFF * 254 / 1200 rounds up to 454550706, which GetCustomSizeLimits returns whole while
  // the extent stops at 32767. Limits that are negative as 32-bit numbers count as 0. When the
  // minimum exceeds the maximum, the maximum wins: a minimum of 43200 over a maximum of 8598 gives
  // 1820.
  const Case cases[] = {
      {"huge maxima", 8598, 0x7FFFFFFF, 9920, 0x7FFFFFFF, (2100u << 16) | 1820u, (32767u << 16) | 32767u,
       454550706},
      {"negative minima", static_cast<DWORD>(-5000), 43200, static_cast<DWORD>(-1), 1417322, 0,
       (32767u << 16) | 9144u, 9144},
      {"minimum above maximum", 43200, 8598, 9920, 9920, (2100u << 16) | 1820u, (2100u << 16) | 1820u, 1820},
  };
  for (const Case& k : cases) {
    // Slots 59 to 62 hold minimum width, maximum width, minimum length and maximum length; the
    // order matters because the slots are addressed by index.
    record[59].value = k.minWidth;
    record[60].value = k.maxWidth;
    record[61].value = k.minLength;
    record[62].value = k.maxLength;
    EXPECT_EQ(GetCustomSizeExtent(context_, nullptr, kCustomExtentMinimum), k.minimumExtent) << k.name;
    EXPECT_EQ(GetCustomSizeExtent(context_, nullptr, kCustomExtentMaximum), k.maximumExtent) << k.name;
    PaperSizePair size = {};
    GetCustomSizeLimits(context_, &size, 1);
    EXPECT_EQ(size.width, k.maximumWidth) << k.name;
  }
}

}  // namespace
