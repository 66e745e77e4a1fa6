// Front cover (12) and mark sheet (13), cover media types (66), back cover (64) and reverse
// cover (65): sheets inserted from a tray.
#include <cstring>

#include "drv/api_frame.h"
#include "foundation/alloc.h"
#include "foundation/context_image.h"
#include "kolt/koltdrv.h"
#include "settings/item_store.h"
#include "settings/values/value_checks.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

constexpr int kSelectableTests = 3;
constexpr DWORD kCoverTypeBothSides = 3;

// Ties an item id to its settings, so the front cover and the mark sheet can share one set, verify
// and get.
struct SheetInsert {
  DWORD id;
  WORD type;
  WORD tray;
  WORD functionSwitch;
};

const SheetInsert SheetInserts[] = {
    {12, kSetting_rdmCoverType, kSetting_rdmCoverInputTray, kSetting_rdmFuncSelectCover},
    {13, kSetting_rdmMarkPaperType, kSetting_rdmMPInputTray, kSetting_rdmFuncSelectMark},
};

const SheetInsert* FindSheetInsert(DWORD id) {
  for (const SheetInsert& insert : SheetInserts) {
    if (insert.id == id) return &insert;
  }
  return nullptr;
}

// Selectability is asked for by option code, so the value is translated first; a code of 0 means
// no such option and counts as not selectable.
bool TypeSelectable(PrinterContext* context, WORD setting, DWORD type) {
  DWORD code = findOptionCodeByValue(context, setting, type);
  return code != 0 && IsSettingSelectable(context, setting, code, kSelectableTests);
}

// The cover type must survive the tray it comes from: tested with the tray set, on a copy
// of the DEVMODE that goes back whatever the answer.
bool CoverTypeFitsTray(PrinterContext* context, DWORD type, DWORD tray) {
  BYTE* devmode = GetContextDevmode(context);
  auto* copy = devmode ? static_cast<BYTE*>(AllocMem(DevmodeSize())) : nullptr;
  // Without a DEVMODE or memory for the copy there is no way to try the tray, so the answer is no.
  if (!copy) return false;
  std::memcpy(copy, devmode, DevmodeSize());
  // The tray goes into the live DEVMODE because the checks below read the context. From here on
  // every path must reach the restore, so record a failure in fits and do not return early.
  SetItemValue(context, kSetting_rdmCoverInputTray, tray);
  bool fits = true;
  if (type == kCoverTypeBothSides &&
      CheckOptionValueById(FindItemById(context, kSetting_rdmCoverType), kSetting_rdmCoverType,
                           kCoverTypeBothSides, context) == kCheckHidden)
    fits = false;
  INT_PTR duplexType = GetItemValue(context, kSetting_rdmDuplexType);
  // The selectable test is applied only while duplex is on and its type is between 17 and 19;
  // otherwise the type is not tested that way.
  if (fits && GetItemValue(context, kSetting_rdmFuncSelectDuplex) != 0 && duplexType >= 17 &&
      duplexType <= 19 && !TypeSelectable(context, kSetting_rdmCoverType, type))
    fits = false;
  std::memcpy(GetContextDevmode(context), copy, DevmodeSize());
  FreeMem(copy);
  return fits;
}

int SetSheetInsert(PrinterContext* context, const SheetInsert* insert, const BYTE* data) {
  DWORD on = ItemU32(data, kFunctionSwitchAt);
  // Switching off touches the switch alone, and the type and tray in the request are not even
  // checked.
  if (on == 0) {
    SetItemValue(context, insert->functionSwitch, 0);
    return 1;
  }
  DWORD type = ItemU32(data, 4);
  DWORD tray = ItemU32(data, 8);
  if (!IsValueAccepted(context, insert->type, type) || !IsValueAccepted(context, insert->tray, tray))
    return -1;
  // Only the cover depends on the tray it comes from, so it gets the trial; the mark sheet is
  // tested against the current settings. The trial is undone by now, so the tray still has to be
  // written below.
  if (insert->id == 12 ? !CoverTypeFitsTray(context, type, tray)
                       : !TypeSelectable(context, insert->type, type))
    return -1;
  SetItemValue(context, insert->type, type);
  SetItemValue(context, insert->tray, tray);
  SetItemValue(context, insert->functionSwitch, on);
  return 1;
}

}  // namespace

int SetFrontCoverItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  const SheetInsert* insert = FindSheetInsert(id);
  return insert ? SetSheetInsert(context, insert, data) : -1;
}

int SetMarkSheetItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  const SheetInsert* insert = FindSheetInsert(id);
  return insert ? SetSheetInsert(context, insert, data) : -1;
}

int VerifySheetInsertItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  const SheetInsert* insert = FindSheetInsert(id);
  if (!insert) return -1;
  // A request to switch off passes without a look at the store.
  if (ItemU32(data, kFunctionSwitchAt) == 0) return 1;
  if (GetItemValue(context, insert->functionSwitch) == 0) return -1;
  return static_cast<DWORD>(GetItemValue(context, insert->type)) == ItemU32(data, 4) &&
                 static_cast<DWORD>(GetItemValue(context, insert->tray)) == ItemU32(data, 8)
             ? 1
             : -1;
}

int GetSheetInsertItem(PrinterContext* context, DWORD id, BYTE* out, DWORD) {
  const SheetInsert* insert = FindSheetInsert(id);
  if (!insert) return -1;
  if (!out) return kSimpleItemBytes;
  // Type and tray are reported even while the switch is off, so a caller must read the switch to
  // know whether they apply.
  PutItemU32(out, 4, static_cast<DWORD>(GetItemValue(context, insert->type)));
  PutItemU32(out, 8, static_cast<DWORD>(GetItemValue(context, insert->tray)));
  PutItemU32(out, kFunctionSwitchAt, static_cast<DWORD>(GetItemValue(context, insert->functionSwitch)));
  return kSimpleItemBytes;
}

// ---- Cover media types -----------------------------------------------------------------------

namespace {

const WORD CoverMediaSettings[] = {kSetting_rdmCoverMediaType, kSetting_rdmBackCoverMediaType,
                                   kSetting_rdmMPInputMediaType, kSetting_rdmChapterMediaType,
                                   kSetting_rdmReverseCoverMediaType};

}  // namespace

// One media type for every inserted sheet.
int SetCoverMediaItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD media = ItemU32(data, 4);
  // The value is checked against the cover's list only and then written to all five settings.
  if (!IsValueAccepted(context, kSetting_rdmCoverMediaType, media)) return -1;
  for (WORD setting : CoverMediaSettings) SetItemValue(context, setting, media);
  return 1;
}

int GetCoverMediaItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSimpleItemBytes;
  // One setting can answer for all five, because the set writes the same value to each.
  PutItemU32(out, 4, static_cast<DWORD>(GetItemValue(context, kSetting_rdmMPInputMediaType)));
  return kSimpleItemBytes;
}

// ---- Back cover and reverse cover ------------------------------------------------------------

namespace {

// Like SheetInsert, but the request names a mode, which the types table translates into the cover
// type to store.
struct Cover {
  DWORD id;
  WORD functionSwitch;
  WORD type;
  WORD tray;
  DWORD types[4];  // the cover type of modes 1 to 3 (index 0 unused); 0xFF: mode refused
};

constexpr DWORD kNoType = 0xFF;
// For the back cover, modes 1, 2 and 3 become types 0, 2 and 3. For the reverse cover, modes 1 and
// 2 become types 1 and 2, and mode 3 is refused.
const Cover Covers[] = {
    {64,
     kSetting_rdmFuncSelectBack,
     kSetting_rdmBackCoverType,
     kSetting_rdmBackCoverInputTray,
     {kNoType, 0, 2, 3}},
    {65,
     kSetting_rdmFuncSelectReverseCover,
     kSetting_rdmReverseCoverType,
     kSetting_rdmReverseCoverInputTray,
     {kNoType, 1, 2, kNoType}},
};
constexpr DWORD kBackCoverBothSides = 3;

const Cover* FindCover(DWORD id) {
  for (const Cover& cover : Covers) {
    if (cover.id == id) return &cover;
  }
  return nullptr;
}

// Where this setting cannot be selected, set and verify ignore the outside field of the request.
bool OutsideSelectable(PrinterContext* context) {
  return IsSettingSelectable(context, kSetting_rdmExtOutput2ReverseCoverOutside, 0, kSelectableTests) != 0;
}

// Only records the error; the caller still has to refuse the request itself.
void Fail15(PrinterContext* context) { setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_CONFLICT); }

// The type and outside printing are tried with the cover switched on and its tray set, on a
// copy of the DEVMODE that goes back whatever the answer.
bool CoverFits(PrinterContext* context, const Cover* cover, DWORD mode, DWORD type, DWORD tray,
               DWORD outside) {
  BYTE* devmode = GetContextDevmode(context);
  auto* copy = devmode ? static_cast<BYTE*>(AllocMem(DevmodeSize())) : nullptr;
  if (!copy) return false;
  std::memcpy(copy, devmode, DevmodeSize());
  // The switch and tray come first, so that the checks below see the DEVMODE as it would be with
  // the cover in use. As in CoverTypeFitsTray, every path must run on to the restore.
  SetItemValue(context, cover->functionSwitch, 1);
  SetItemValue(context, cover->tray, tray);
  bool fits = true;
  if (cover->id == 64 && mode == 3 &&
      CheckOptionValueById(FindItemById(context, cover->type), cover->type, kBackCoverBothSides, context) ==
          kCheckHidden) {
    Fail15(context);
    fits = false;
  } else {
    // The type is set before the outside test, which may then take it into account along with the
    // switch and tray.
    SetItemValue(context, cover->type, type);
    if (OutsideSelectable(context) &&
        !IsValueAccepted(context, kSetting_rdmExtOutput2ReverseCoverOutside, outside))
      fits = false;
  }
  std::memcpy(GetContextDevmode(context), copy, DevmodeSize());
  FreeMem(copy);
  return fits;
}

}  // namespace

int SetCoverItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  const Cover* cover = FindCover(id);
  if (!cover) return -1;
  DWORD mode = ItemU32(data, 4);
  if (mode == 0) {
    SetItemValue(context, cover->functionSwitch, 0);
    return 1;
  }
  // The range test must come first, as it keeps the index within the four entries of types.
  if (mode > 3 || cover->types[mode] == kNoType) return -1;
  // A back cover printed on both sides needs duplex, so this is refused as a conflict before any
  // trial is made.
  if (id == 64 && mode == 3 && GetItemValue(context, kSetting_rdmFuncSelectDuplex) == 0) {
    Fail15(context);
    return -1;
  }
  DWORD tray = ItemU32(data, 8);
  DWORD outside = ItemU32(data, 12);
  DWORD type = cover->types[mode];
  if (!IsValueAccepted(context, cover->tray, tray) || !CoverFits(context, cover, mode, type, tray, outside))
    return -1;
  // CoverFits has put the DEVMODE back, so everything is written again for good. The outside
  // setting comes last, since whether it can be selected is asked with the new cover settings in
  // place.
  SetItemValue(context, cover->functionSwitch, 1);
  SetItemValue(context, cover->type, type);
  SetItemValue(context, cover->tray, tray);
  if (OutsideSelectable(context)) SetItemValue(context, kSetting_rdmExtOutput2ReverseCoverOutside, outside);
  return 1;
}

int VerifyCoverItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  const Cover* cover = FindCover(id);
  if (!cover) return -1;
  DWORD mode = ItemU32(data, 4);
  // Here a request for off is compared with the stored switch, unlike in VerifySheetInsertItem.
  if (mode == 0) return GetItemValue(context, cover->functionSwitch) == 0 ? 1 : -1;
  if (mode > 3 || cover->types[mode] == kNoType) return -1;
  bool same = static_cast<DWORD>(GetItemValue(context, cover->type)) == cover->types[mode] &&
              static_cast<DWORD>(GetItemValue(context, cover->tray)) == ItemU32(data, 8) &&
              (!OutsideSelectable(context) ||
               static_cast<DWORD>(GetItemValue(context, kSetting_rdmExtOutput2ReverseCoverOutside)) ==
                   ItemU32(data, 12));
  return same ? 1 : -1;
}

int GetCoverItem(PrinterContext* context, DWORD id, BYTE* out, DWORD) {
  const Cover* cover = FindCover(id);
  if (!cover) return -1;
  if (!out) return kSimpleItemBytes;
  if (GetItemValue(context, cover->functionSwitch) == 0) {
    PutItemU32(out, 4, 0);
  } else {
    auto type = static_cast<DWORD>(GetItemValue(context, cover->type));
    // Searches the table backwards from type to mode: a stored back cover type of 0 gives mode 1.
    // The valid types in a row differ, so no two modes can claim the same one.
    for (DWORD mode = 1; mode <= 3; ++mode) {
      if (cover->types[mode] == type) PutItemU32(out, 4, mode);
    }
  }
  // Tray and outside printing are reported whether or not the cover is on.
  PutItemU32(out, 8, static_cast<DWORD>(GetItemValue(context, cover->tray)));
  PutItemU32(out, 12, static_cast<DWORD>(GetItemValue(context, kSetting_rdmExtOutput2ReverseCoverOutside)));
  return kSimpleItemBytes;
}
