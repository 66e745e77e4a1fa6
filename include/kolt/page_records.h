// Record layouts of the page and control tables of the property-sheet framework, shared by the
// whole system. The static rows carry zero in every run-time field.
#pragma once
#include <cstddef>
#include <cstdint>

#include "winsub/types.h"

// Kind-specific parameter block of a control; it begins with a u16 tag. Each block below keeps
// it as its first member, so a ControlExtra pointer of a row converts to its block.
struct ControlExtra {
  WORD tag;
};

// Tag 4: the choice-list block of combos and owner-drawn lists.
struct ChoiceListBlock {
  ControlExtra head;
  DWORD inform;          // non-zero: choosing a disabled option is refused with an information box
  WORD disabledPicture;  // drawn beside a disabled option; 0 = none
};
inline constexpr WORD kChoiceListBlockTag = 4;

// Tag 1: the picture-adjustment block of a sample picture. The static rows carry the control
// ids of the six sliders (brightness, contrast, saturation, red, green, blue); the context's
// copy turns them into setting ids.
struct PictureAdjustBlock {
  ControlExtra head;
  WORD zero[2];
  WORD sources[6];
};
inline constexpr WORD kPictureAdjustBlockTag = 1;

// Tag 8: the watermark-preview block. The static rows carry fourteen RPD keys; the context's
// copy turns them into setting ids. A final zero word ends it.
struct WatermarkPreviewBlock {
  ControlExtra head;
  WORD refs[14];
  WORD end;
};
inline constexpr WORD kWatermarkPreviewBlockTag = 8;

// Tag 3: the block of a slider drawn with its track (kind 84). Its steps count only while it
// names a track picture.
struct SliderBlock {
  ControlExtra head;
  int16_t lineStep;   // the arrow buttons' step
  int16_t pageStep;   // a click in the track
  WORD trackPicture;  // drawn as the track; 0 = none
};
inline constexpr WORD kSliderBlockTag = 3;

// Tag 4 on a text edit: the summary list a settings summary writes its lines from, one entry
// per line: a label string, and the RPD keys of an on/off setting and of the setting shown.
struct SummaryEntry {
  WORD label;
  WORD switchKey;  // 0 = none
  WORD valueKey;   // 0 = none
};
struct SummaryListBlock {
  ControlExtra head;
  WORD entryCount;
  const SummaryEntry* entries;
  // Per entry, the setting shown by its id when no RPD key reaches it (0: none, or the value
  // key names it); null when no entry has one.
  const WORD* valueSettings;
};
inline constexpr WORD kSummaryListBlockTag = 4;

// Tag 5: the step group of a picture button: each press moves every row's control by its delta.
struct StepGroupRow {
  WORD controlId;
  WORD reserved[2];
  int16_t delta;
};
struct StepGroupBlock {
  ControlExtra head;
  WORD rowCount;
  const StepGroupRow* rows;
};
inline constexpr WORD kStepGroupBlockTag = 5;

// Tag 9: the two-line caption of a picture button: a title, a text under it and, when the
// separator flag is non-zero, a line between them.
struct TwoLineCaptionBlock {
  ControlExtra head;
  WORD titleId;
  WORD textId;
  WORD unread;
  DWORD separator;
};
inline constexpr WORD kTwoLineCaptionBlockTag = 9;

// Tag 6: the groups of a tab control: one row per tab, each with its title and the ids of the
// controls it shows.
struct TabGroupRow {
  WORD titleId;
  int16_t controlCount;
  const WORD* controlIds;
};
struct TabGroupBlock {
  ControlExtra head;
  int16_t tabCount;
  const TabGroupRow* tabs;
};
inline constexpr WORD kTabGroupBlockTag = 6;

// A check list (kind 49) reads its block as a plain array of setting ids, one per row, with no
// tag: the first id stands where the other blocks keep theirs.
inline const WORD* CheckListSettingIds(const ControlExtra* block) { return &block->tag; }

struct ControlRecord {
  WORD key;
  WORD controlId;
  WORD kind;
  WORD commandId;  // 0 in the static rows
  WORD helpId;
  WORD tipTextId;
  WORD infoTextId;
  int16_t linkedControl;
  WORD reserved;
  int16_t changeClass;
  const void* constraintNode;  // run time
  const void* optionItem;      // the template's item in the static rows
  void* savedWindowProc;       // run time
  const ControlExtra* extraBlock;
  DWORD flags;
  WORD state;      // run time: kControlHidden, kControlDisabled bits
  HWND window;     // run time
  DWORD markBits;  // run time
  WORD lockTextId;
  WORD lockSettingId;
};
// The two low bits of a control's run-time state: hidden, and shown but disabled.
inline constexpr WORD kControlHidden = 0x0001;
inline constexpr WORD kControlHiddenMask = 0x0003;
// The next two bits: 01 is disabled.
inline constexpr WORD kControlDisabled = 0x0004;
inline constexpr WORD kControlDisabledMask = 0x000C;

static_assert(sizeof(ChoiceListBlock) == 12 && offsetof(ChoiceListBlock, inform) == 4);
static_assert(sizeof(TwoLineCaptionBlock) == 12 && offsetof(TwoLineCaptionBlock, separator) == 8);
static_assert(sizeof(TabGroupRow) == 16 && offsetof(TabGroupBlock, tabs) == 8);
static_assert(sizeof(PictureAdjustBlock) == 18 && sizeof(WatermarkPreviewBlock) == 32);
static_assert(sizeof(SliderBlock) == 8 && offsetof(SliderBlock, trackPicture) == 6);
static_assert(sizeof(SummaryEntry) == 6 && offsetof(SummaryListBlock, entries) == 8);
static_assert(sizeof(StepGroupRow) == 8 && offsetof(StepGroupRow, delta) == 6);
static_assert(sizeof(StepGroupBlock) == 16 && offsetof(StepGroupBlock, rows) == 8);
static_assert(sizeof(ControlRecord) == 80);
static_assert(offsetof(ControlRecord, constraintNode) == 24);
static_assert(offsetof(ControlRecord, optionItem) == 32);
static_assert(offsetof(ControlRecord, extraBlock) == 48);
static_assert(offsetof(ControlRecord, flags) == 56);
static_assert(offsetof(ControlRecord, window) == 64);
static_assert(offsetof(ControlRecord, lockTextId) == 76);

struct PageRecord {
  WORD pageId;  // also the dialog template id
  int16_t key;
  WORD flags;
  const char* name;
  WORD helpId;
  const ControlRecord* controls;
  WORD reserved;
  int16_t controlCount;
  HWND window;      // run time
  DWORD modalOpen;  // run time
};
static_assert(sizeof(PageRecord) == 56);
static_assert(offsetof(PageRecord, name) == 8);
static_assert(offsetof(PageRecord, controls) == 24);
static_assert(offsetof(PageRecord, controlCount) == 34);
static_assert(offsetof(PageRecord, window) == 40);
