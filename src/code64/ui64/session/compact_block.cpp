/*
 * Translates the short codes of a request block inside a DEVMODE image into setting values, and
 * reports in the same style of bits what the printer allows now. For a request with codes, the
 * caller's image is put in place of the context's settings image, each code is stored through
 * SetCompactItem, the rules of the touched settings run, and the result goes back to the caller
 * while the context gets its own image back. The change mask links the steps: each store returns
 * its bit, and the rules run for the bits collected. The answer is built from zeroed bytes and the
 * allowed values of each setting.
 */
#include "ui64/session/compact_block.h"

#include <cstddef>
#include <cstring>

#include "context/printer_context.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "device/bidi_acquire.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "settings/capabilities/capabilities.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "settings/paper/resolution.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/values/command_values.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "ui64/session/interface_accessors.h"
#include "ui64/session/interface_variants.h"
#include "winsub/unaligned.h"

namespace {

// The value written for a code the block does not know.
constexpr INT_PTR kUnknownCode = -1;
// A full device query without a progress window: neither the window bit nor the query-only
// bit of the acquisition flags.
constexpr DWORD kAcquireFullNoWindow = 0x4;
constexpr SHORT kPortrait = 1;

// The settings a request may change, in the order of their change-mask bits.
constexpr WORD kChangeTable[] = {kSetting_rdmSheafer,          kSetting_rdmDstResolutionW,
                                 kSetting_rdmOutPaperSize,     kSetting_rdmOutputTrayID,
                                 kSetting_rdmFuncSelectScale,  kSetting_rdmFuncSelectNup,
                                 kSetting_rdmFuncSelectDuplex, kSetting_rdmFuncSelectSort,
                                 kSetting_rdmFuncSelectPunch,  kSetting_rdmFuncSelectStaple,
                                 kSetting_rdmScaleType,        kSetting_rdmScaleH,
                                 kSetting_rdmNUPPOSTKind,      kSetting_rdmNUPType,
                                 kSetting_rdmDuplexType,       kSetting_rdmSortType,
                                 kSetting_rdmPunchType,        kSetting_rdmStapleType,
                                 kSetting_rdmExtPrintArea,     0xFFFF};

// A code and the value it stands for.
struct CodeValue {
  int code;
  INT_PTR value;
};

// The function-select requests: code 1 turns the function off, code 2 and above on with the
// type the table gives (unknown codes -1).
struct FunctionRequest {
  // Index of the code's byte in the request block, not the code itself.
  int requestByte;
  WORD selectSetting;
  WORD typeSetting;
  const CodeValue* types;
  int typeCount;
};

constexpr CodeValue kDuplexTypes[] = {{2, 1}, {3, 2}, {4, 3}};
constexpr CodeValue kSortTypes[] = {{2, 1}, {3, 4}, {4, 6}};
constexpr CodeValue kPunchTypes[] = {{2, 1}, {3, 2}, {4, 3}};
// Several codes share a value: 4, 6 and 11 all store 50, and 5, 7 and 12 all store 49. A stored
// value can therefore not be turned back into one code.
constexpr CodeValue kStapleTypes[] = {{2, 34}, {3, 33}, {4, 50},  {5, 49},  {6, 50}, {7, 49},
                                      {8, 65}, {9, 67}, {10, 66}, {11, 50}, {12, 49}};

constexpr FunctionRequest kDuplexRequest = {kCompactDuplex, kSetting_rdmFuncSelectDuplex,
                                            kSetting_rdmDuplexType, kDuplexTypes, 3};
constexpr FunctionRequest kSortRequest = {kCompactSort, kSetting_rdmFuncSelectSort, kSetting_rdmSortType,
                                          kSortTypes, 3};
constexpr FunctionRequest kPunchRequest = {kCompactPunch, kSetting_rdmFuncSelectPunch, kSetting_rdmPunchType,
                                           kPunchTypes, 3};
constexpr FunctionRequest kStapleRequest = {kCompactStaple, kSetting_rdmFuncSelectStaple,
                                            kSetting_rdmStapleType, kStapleTypes, 11};

// Output-tray codes 1 to 13, 16 and 17; 14 and 15 come from the installed finisher.
constexpr CodeValue kTrayCodes[] = {{1, 0},   {2, 2},   {3, 13},  {4, 4},   {5, 15},
                                    {6, 16},  {7, 17},  {8, 18},  {9, 19},  {10, 20},
                                    {11, 21}, {12, 22}, {13, 23}, {16, 14}, {17, 1}};
constexpr int kTrayAlternateCode = 14;
constexpr int kTrayFinisherCode = 15;
// Any selector other than column B's selects column A of the finisher table.
constexpr char kFinisherColumnA = 'A';
constexpr CodeValue kResolutionCodes[] = {{1, 400}, {2, 600}, {3, 1200}};
constexpr CodeValue kPrintAreaCodes[] = {{1, 0}, {2, 1}};
// Codes 16 and 17 have no row, so a request with either of them stores -1 as the paper size.
constexpr CodeValue kPaperCodes[] = {{1, 8},    {2, 9},    {3, 11},  {4, 70},  {5, 12}, {6, 13},
                                     {7, 88},   {8, 1},    {9, 5},   {10, 43}, {11, 6}, {12, 3},
                                     {13, 267}, {14, 268}, {15, 66}, {18, 269}};
// These codes start at 0x4001, which keeps them apart from plain scale numbers in the same 16-bit
// field; ApplyScale takes a number without a row as the scale itself.
constexpr CodeValue kScaleCodes[] = {{0x4001, 67}, {0x4002, 70},  {0x4003, 75}, {0x4004, 80},
                                     {0x4005, 88}, {0x4006, 100}, {0x4007, 115}};

// N-up codes: the post kind and the layout (code 2's layout follows the orientation).
struct NupCode {
  int code;
  INT_PTR postKind;
  INT_PTR layout;
};
// Code 2 must stay out of this table: ApplyNup works it out from the orientation first, and a row
// here would overwrite that result.
constexpr NupCode kNupCodes[] = {{3, 1, 2}, {4, 2, 33}, {5, 2, 34}, {6, 2, 37}, {7, 2, 38}};
constexpr int kNupTwoUp = 2;
constexpr INT_PTR kNupTwoUpPortrait = 1;
constexpr INT_PTR kNupTwoUpLandscape = 3;

template <size_t N>
INT_PTR ValueOfCode(const CodeValue (&table)[N], int code) {
  for (const CodeValue& row : table)
    if (row.code == code) return row.value;
  return kUnknownCode;
}

INT_PTR ValueOfCode(const CodeValue* table, int count, int code) {
  for (int i = 0; i < count; ++i)
    if (table[i].code == code) return table[i].value;
  return kUnknownCode;
}

// Code 0 means no request and leaves the function as it is. Duplex code 3, for example, stores 1
// in the select setting (row 6) and 2 in the type setting (row 14), so the mask returned is 0x40 |
// 0x4000 = 0x4040.
DWORD ApplyFunction(PrinterContext* context, const BYTE* request, const FunctionRequest& function) {
  int code = request[function.requestByte];
  if (code == 0) return 0;
  // Turning a function off leaves its type setting untouched, and so the type's bit stays out of
  // the mask.
  if (code == 1) return SetCompactItem(context, function.selectSetting, 0);
  DWORD mask = SetCompactItem(context, function.selectSetting, 1);
  return mask |
         SetCompactItem(context, function.typeSetting, ValueOfCode(function.types, function.typeCount, code));
}

// The caller has looked the value up before this call, even for code 0, where the lookup gives -1;
// the test here keeps that -1 from being stored.
DWORD ApplySingle(PrinterContext* context, int code, WORD settingId, INT_PTR value) {
  return code == 0 ? 0 : SetCompactItem(context, settingId, value);
}

// A finisher code as a tray value; a row without that code gives the unknown value.
INT_PTR FinisherTrayValue(WORD code) { return code == kNoFinisherCode ? kUnknownCode : code; }

// Codes 14 and 15 depend on the device: 14 reads column B of the installed finisher's row and 15
// column A. Without such a row the result is -1, as for an unknown code.
INT_PTR TrayValueOfCode(PrinterContext* context, int code) {
  if (code == kTrayAlternateCode || code == kTrayFinisherCode) {
    const FinisherCodeRow* row = FindInstalledFinisherRow(context);
    if (!row) return kUnknownCode;
    return FinisherTrayValue(code == kTrayAlternateCode ? row->codeB : row->codeA);
  }
  return ValueOfCode(kTrayCodes, code);
}

DWORD ApplyNup(PrinterContext* context, int code) {
  if (code == 0) return 0;
  if (code == 1) return SetCompactItem(context, kSetting_rdmFuncSelectNup, 0);
  INT_PTR postKind = kUnknownCode;
  INT_PTR layout = kUnknownCode;
  if (code == kNupTwoUp) {
    // Read from the settings image, which during ApplyCompactBlock holds the caller's DEVMODE, so
    // the layout follows the orientation of the request's own image.
    SHORT orientation =
        static_cast<SHORT>(winsub::LoadU16(context->settingsImage + offsetof(DEVMODEW, dmOrientation)));
    postKind = 1;
    layout = orientation == kPortrait ? kNupTwoUpPortrait : kNupTwoUpLandscape;
  }
  // Code 5 gives post kind 2 and layout 34. A code in neither place keeps -1 for both, yet N-up is
  // still switched on below.
  for (const NupCode& row : kNupCodes)
    if (row.code == code) {
      postKind = row.postKind;
      layout = row.layout;
    }
  DWORD mask = SetCompactItem(context, kSetting_rdmFuncSelectNup, 1);
  mask |= SetCompactItem(context, kSetting_rdmNUPPOSTKind, postKind);
  return mask | SetCompactItem(context, kSetting_rdmNUPType, layout);
}

DWORD ApplyScale(PrinterContext* context, WORD code) {
  if (code == 0) return 0;
  INT_PTR value = ValueOfCode(kScaleCodes, code);
  // A number that is no listed code is the scale itself: 0x4003 becomes 75, while 120 stays 120.
  if (value == kUnknownCode) value = code;
  DWORD mask = SetCompactItem(context, kSetting_rdmFuncSelectScale, 1);
  mask |= SetCompactItem(context, kSetting_rdmScaleType, 1);
  return mask | SetCompactItem(context, kSetting_rdmScaleH, value);
}

// dmCollate of the context's DEVMODE follows the sort function, outside the change mask.
void SetCollateFromSort(PrinterContext* context) {
  // Reads the sort function back from the settings, so the collate field is right also when the
  // request left sorting alone with code 0.
  SHORT collate = GetItemValue(context, kSetting_rdmFuncSelectSort) != 0 ? 1 : 0;
  winsub::StoreU16(context->settingsImage + offsetof(DEVMODEW, dmCollate), static_cast<uint16_t>(collate));
}

void CopyCurrentDevmode(PrinterContext* context, BYTE* image) {
  std::memcpy(image, context->settingsImage, kDevmodeBytes);
}

// ---- Capabilities ---------------------------------------------------------------------------

// The allowed values of a setting's command: the count, then the values into an array the
// caller frees. 1 (with a null array when there are none), or 0 when it cannot be allocated.
int AllowedCommandValues(PrinterContext* context, WORD settingId, int32_t** values, int* count) {
  *values = nullptr;
  *count = 0;
  // Two passes: the first, with no array, only counts, and the second fills an array of that size.
  int total = 0;
  GetValidCommandValues(context, settingId, 0, nullptr, &total);
  if (total <= 0) return 1;
  auto* array = static_cast<int32_t*>(AllocMem(static_cast<DWORD>(total) * sizeof(int32_t)));
  if (!array) return 0;
  int filled = 0;
  // A failed second pass counts as no values, not as a failure; the array is still handed over and
  // the caller must free it.
  if (GetValidCommandValues(context, settingId, total, array, &filled) != 0) filled = 0;
  *values = array;
  *count = filled < total ? filled : total;
  return 1;
}

bool Contains(const int32_t* values, int count, LONG value) {
  for (int i = 0; i < count; ++i)
    if (values[i] == value) return true;
  return false;
}

// Bits of the values in order (bit 0 for the first) that the setting's command allows.
int CommandValueBits(PrinterContext* context, WORD settingId, const LONG* order, int orderCount,
                     DWORD* bits) {
  *bits = 0;
  int32_t* values = nullptr;
  int count = 0;
  // Only a failed allocation ends here. A setting without allowed values goes on with a count of 0
  // and yields no bits.
  if (!AllowedCommandValues(context, settingId, &values, &count)) return 0;
  for (int i = 0; i < orderCount; ++i)
    if (Contains(values, count, order[i])) *bits |= 1u << i;
  FreeMem(values);
  return 1;
}

// The same values in the same order as kSortTypes, so bit 0 answers for request code 2, bit 1 for
// code 3 and bit 2 for code 4. Change both tables together.
constexpr LONG kSortCapsOrder[] = {1, 4, 6};
constexpr LONG kPunchCapsOrder[] = {1, 2, 3};
// Eleven values need two bytes of the answer: 34 is bit 0 of the first, and 66, the ninth, is bit
// 0 of the second.
constexpr LONG kStapleCapsOrder[] = {34, 33, 18, 17, 2, 1, 65, 67, 66, 50, 49};
constexpr LONG kResolutionCapsOrder[] = {400, 600, 1200};

// Byte positions in the capability block. Positions not named here stay zero from the clearing in
// BuildCompactCaps.
enum : int {
  kCapsDuplex = 1,
  kCapsSort = 2,
  kCapsFixed3 = 3,
  kCapsPunch = 4,
  kCapsStaple = 5,  // and 6
  kCapsTrays = 7,   // and 8
  kCapsResolution = 10,
  kCapsFixed11 = 11,
  kCapsFixed12 = 12,
  kCapsPaper = 13,  // to 15
  kCapsFixed17 = 17,
};
constexpr BYTE kCapsDuplexInstalled = 7;

// Bit 1 (code 2, value 2) always; a tray value of codes 1, 3 to 13 and 16 its code's bit; any
// other value the bit of code 14 when a finisher lists it as its alternate code, else the bit
// of code 15 when one lists it as its code.
DWORD TrayBits(const LONG* values, int count) {
  // Value 13 is code 3 and sets bit 2 (0x4); value 14 is code 16 and sets bit 15, the last one
  // that fits the two bytes BuildTrayCaps stores.
  DWORD bits = 1u << 1;
  for (int i = 0; i < count; ++i) {
    LONG value = values[i];
    bool listed = false;
    for (const CodeValue& row : kTrayCodes) {
      // Code 17 would need bit 16, outside those two bytes. Its row is passed over, so value 1
      // counts as unlisted and goes on to the finisher columns.
      if (row.value != value || row.code == 17) continue;
      if (row.code != 2) bits |= 1u << (row.code - 1);
      listed = true;
    }
    if (listed) continue;
    // The range is tested before the cast to WORD, so that a negative value cannot turn into a
    // finisher code; the marker for an empty column is shut out as well.
    if (value < 0 || value >= kNoFinisherCode) continue;
    auto finisherCode = static_cast<WORD>(value);
    // Column B comes first: a code found in both columns sets the bit of code 14 only.
    if (IsFinisherCodeListed(finisherCode, kFinisherColumnB))
      bits |= 1u << (kTrayAlternateCode - 1);
    else if (IsFinisherCodeListed(finisherCode, kFinisherColumnA))
      bits |= 1u << (kTrayFinisherCode - 1);
  }
  return bits;
}

int BuildTrayCaps(PrinterContext* context, BYTE* caps) {
  // The count is -1 when the tray setting has no usable list. That is no failure here: nothing is
  // allocated, and TrayBits still reports its fixed bit.
  int count = ListAllowedTrayValues(context, nullptr);
  LONG* values = nullptr;
  if (count > 0) {
    values = static_cast<LONG*>(AllocMem(static_cast<DWORD>(count) * sizeof(LONG)));
    if (!values) return 0;
    count = ListAllowedTrayValues(context, values);
  }
  DWORD bits = TrayBits(values, count > 0 ? count : 0);
  FreeMem(values);
  caps[kCapsTrays] = static_cast<BYTE>(bits);
  caps[kCapsTrays + 1] = static_cast<BYTE>(bits >> 8);
  return 1;
}

int BuildResolutionCaps(PrinterContext* context, BYTE* caps) {
  LONG count = EnumResolutions(context, nullptr);
  // No resolutions is a success; the byte keeps the zero that BuildCompactCaps wrote.
  if (count <= 0) return 1;
  auto* pairs =
      static_cast<LONG*>(AllocMem(static_cast<DWORD>(2 * sizeof(LONG)) * static_cast<DWORD>(count)));
  if (!pairs) return 0;
  LONG filled = EnumResolutions(context, pairs);
  // Never read past the array, whose size came from the first call.
  if (filled > count) filled = count;
  for (LONG i = 0; i < filled; ++i) {
    const LONG* pair = pairs + 2 * static_cast<ptrdiff_t>(i);
    // Only equal horizontal and vertical values have a code: 600 by 600 sets bit 1, while 1200 by
    // 600 sets nothing.
    if (pair[0] != pair[1]) continue;
    for (int bit = 0; bit < 3; ++bit)
      if (pair[0] == kResolutionCapsOrder[bit]) caps[kCapsResolution] |= static_cast<BYTE>(1u << bit);
  }
  FreeMem(pairs);
  return 1;
}

int BuildPaperCaps(PrinterContext* context, BYTE* caps) {
  int32_t* values = nullptr;
  int count = 0;
  if (!AllowedCommandValues(context, kSetting_rdmOutPaperSize, &values, &count)) return 0;
  DWORD bits = 0;
  // The bit is the code less one, so code 18 (value 269) sets bit 17, which is bit 1 of the third
  // byte. Bits 15 and 16 stay clear, as codes 16 and 17 have no row.
  for (const CodeValue& row : kPaperCodes)
    if (Contains(values, count, static_cast<LONG>(row.value))) bits |= 1u << (row.code - 1);
  FreeMem(values);
  caps[kCapsPaper] = static_cast<BYTE>(bits);
  caps[kCapsPaper + 1] = static_cast<BYTE>(bits >> 8);
  caps[kCapsPaper + 2] = static_cast<BYTE>(bits >> 16);
  return 1;
}

bool IsPickOneList(WORD type) { return (DescBaseType(type) & 0xFF) == kUiPickOne; }

}  // namespace

// The row number is the bit: rdmScaleH in row 11 returns 0x800. The table must keep its 0xFFFF end
// mark, which stops the search, and no more than 32 settings, or the mask would overflow.
DWORD SetCompactItem(PrinterContext* context, WORD settingId, INT_PTR value) {
  for (int bit = 0; kChangeTable[bit] != 0xFFFF; ++bit) {
    if (kChangeTable[bit] != settingId) continue;
    SetItemValue(context, settingId, value);
    return 1u << bit;
  }
  return 0;
}

// Goes through the settings in table order, whatever order they were stored in. A setting without
// a description node is skipped.
void ApplyCompactChanges(PrinterContext* context, DWORD mask) {
  for (int bit = 0; kChangeTable[bit] != 0xFFFF; ++bit) {
    if (!(mask & (1u << bit))) continue;
    if (const DescItem* node = DescItemNode(kChangeTable[bit], context)) ApplyTransactRules(node, context);
  }
}

// All codes are stored before any rule runs, so the rules meet the whole request and not a
// half-applied one. A request with only duplex code 2 returns 0x4041: bit 0 for rdmSheafer, then
// bits 6 and 14.
DWORD ApplyCompactCodes(PrinterContext* context, const BYTE* request) {
  DWORD mask = SetCompactItem(context, kSetting_rdmSheafer, 0);
  mask |= ApplyFunction(context, request, kDuplexRequest);
  mask |= ApplyFunction(context, request, kSortRequest);
  // Has to follow the sort request, whose new value it reads.
  SetCollateFromSort(context);
  mask |= ApplyFunction(context, request, kPunchRequest);
  mask |= ApplyFunction(context, request, kStapleRequest);
  int tray = request[kCompactOutputTray];
  mask |= ApplySingle(context, tray, kSetting_rdmOutputTrayID, TrayValueOfCode(context, tray));
  int resolution = request[kCompactResolution];
  mask |=
      ApplySingle(context, resolution, kSetting_rdmDstResolutionW, ValueOfCode(kResolutionCodes, resolution));
  int area = request[kCompactPrintArea];
  mask |= ApplySingle(context, area, kSetting_rdmExtPrintArea, ValueOfCode(kPrintAreaCodes, area));
  mask |= ApplyScale(context, winsub::LoadU16(request + kCompactScale));
  mask |= ApplyNup(context, request[kCompactNup]);
  int paper = request[kCompactPaper];
  mask |= ApplySingle(context, paper, kSetting_rdmOutPaperSize, ValueOfCode(kPaperCodes, paper));
  ApplyCompactChanges(context, mask);
  // The two sync steps come last, after the rules, and work on the settings image as the rules
  // left it.
  SyncResolutionFromWidth(reinterpret_cast<DEVMODEW*>(context->settingsImage), context);
  SyncDevmodeDuplex(context->settingsImage, context);
  return mask;
}

int AcquireForCompactBlock(PrinterContext* context) {
  return AcquireDeviceConfiguration(context, nullptr, kAcquireFullNoWindow);
}

int ApplyCompactBlock(PrinterContext* context, BYTE* image) {
  if (!context || !context->workArea || !context->settingsImage || !image) return 0;
  // A private copy keeps the codes fixed while the settings image, which will hold the same block,
  // is being changed.
  BYTE request[kZcomBlockBytes];
  std::memcpy(request, image + kZcomMemberAt, sizeof request);
  if (request[kCompactValid] != kCompactRequestValid) return 1;
  BYTE kind = request[kCompactKind];
  bool appliesCodes =
      kind != kCompactAllDefaults && kind != kCompactAcquire && kind != kCompactDefaultsStoredAcquire;
  // Allocated before anything changes, so that a failure leaves the settings and the image alone.
  BYTE* kept = appliesCodes ? static_cast<BYTE*>(AllocMem(kDevmodeBytes)) : nullptr;
  if (appliesCodes && !kept) return 0;
  // Reached only for a valid request whose buffer was obtained. The mark stays set even when the
  // acquisition below fails.
  context->workArea->mergeState |= kMergeStateResyncAll;
  // The order matters for kind 4: defaults first, then the stored settings on top of them, then
  // the device query.
  if (kind == kCompactAllDefaults || kind == kCompactDefaultsStoredAcquire) ApplyAllDefaults(context);
  if (kind == kCompactDefaultsStoredAcquire) {
    LoadStoredSettings(context->printerHandle, kLoadDeviceAndFonts, context);
    // Copied before the acquisition, so the caller has the loaded settings even if the device
    // query fails and 0 is returned.
    CopyCurrentDevmode(context, image);
  }
  if (kind == kCompactAcquire || kind == kCompactDefaultsStoredAcquire) {
    // Nothing to free on this way out: kept is null for the kinds that acquire.
    if (!AcquireForCompactBlock(context)) return 0;
  }
  if (!appliesCodes) {
    // For kind 4 this is the second copy, which brings in what the acquisition changed in the
    // settings image.
    CopyCurrentDevmode(context, image);
    return 1;
  }
  // The item functions work on the context's settings image, so the caller's image takes its place
  // for the time of the call. No return may be added between this line and the copy back from
  // kept, or the context would stay with the caller's settings and the buffer would leak.
  std::memcpy(kept, context->settingsImage, kDevmodeBytes);
  std::memcpy(context->settingsImage, image, kDevmodeBytes);
  ApplyCompactCodes(context, request);
  std::memcpy(image, context->settingsImage, kDevmodeBytes);
  std::memcpy(context->settingsImage, kept, kDevmodeBytes);
  FreeMem(kept);
  return 1;
}

int BuildCompactCaps(PrinterContext* context, BYTE* caps) {
  // Clearing first is required: the resolution byte is built by OR, and some bytes are not written
  // at all.
  std::memset(caps, 0, kZcomBlockBytes);
  caps[kCapsDuplex] = IsDuplexUnitInstalled(context) ? kCapsDuplexInstalled : 0;
  caps[kCapsFixed3] = 3;
  caps[kCapsFixed11] = 1;
  caps[kCapsFixed12] = 63;
  caps[kCapsFixed17] = 1;
  DWORD bits = 0;
  if (!CommandValueBits(context, kSetting_rdmSortType, kSortCapsOrder, 3, &bits)) return 0;
  caps[kCapsSort] = static_cast<BYTE>(bits);
  if (!CommandValueBits(context, kSetting_rdmPunchType, kPunchCapsOrder, 3, &bits)) return 0;
  caps[kCapsPunch] = static_cast<BYTE>(bits);
  if (!CommandValueBits(context, kSetting_rdmStapleType, kStapleCapsOrder, 11, &bits)) return 0;
  caps[kCapsStaple] = static_cast<BYTE>(bits);
  caps[kCapsStaple + 1] = static_cast<BYTE>(bits >> 8);
  if (!BuildTrayCaps(context, caps) || !BuildResolutionCaps(context, caps)) return 0;
  return BuildPaperCaps(context, caps);
}

int ExportCompactBlock(PrinterContext* context) {
  if (!context || !context->settingsImage) return 0;
  // Built in a local buffer because a failed build leaves it partly filled; the settings image is
  // then still untouched.
  BYTE caps[kZcomBlockBytes];
  if (!BuildCompactCaps(context, caps)) return 0;
  std::memcpy(context->settingsImage + kZcomCapsAt, caps, sizeof caps);
  // Zeroing also clears the valid byte, so ApplyCompactBlock changes nothing for an exported image
  // until a caller writes a new request into it.
  std::memset(context->settingsImage + kZcomMemberAt, 0, kZcomBlockBytes);
  return 1;
}

// Meant to be called twice: with a null out for the number, then with an array of at least that
// many LONGs. What comes out are the stored values from the symbol rows, not the option codes of
// the description.
int ListAllowedOptionValues(PrinterContext* context, LONG* out, WORD settingId) {
  const DescItem* node = DescItemNode(settingId, context);
  if (!node || !IsPickOneList(DescItemType(settingId, context))) return -1;
  int total = DescItemValueCount(settingId, context);
  const auto* entry = static_cast<const DescValue*>(DescItemValues(settingId, context, nullptr));
  if (!entry || total <= 0) return -1;
  int count = 0;
  // Bounded both ways, by the declared count and by the end of the chain, whichever comes first.
  for (int i = 0; entry && i < total; ++i) {
    DescValue read = ImgRead(entry);
    auto code = static_cast<WORD>(read.optionCode);
    // Step on before the tests below, since a disabled option jumps to the next round.
    entry = read.next;
    const ValueSymbol* symbol = FindOptionValue(settingId, code);
    // One option without a row voids the whole list, even if values were already written to out.
    if (!symbol) return -1;
    // Only a positive answer drops the option; zero or a negative one keeps it.
    if (IsOptionDisabled(node, code, context) > 0) continue;
    if (out) out[count] = static_cast<LONG>(symbol->storedValue);
    ++count;
  }
  return count > 0 ? count : -1;
}

int ListAllowedTrayValues(PrinterContext* context, LONG* out) {
  return ListAllowedOptionValues(context, out, kSetting_rdmOutputTrayID);
}
