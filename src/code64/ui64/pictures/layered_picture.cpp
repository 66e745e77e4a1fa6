// The layered picture of a picture control: the values of the control's setting are picture
// ids, drawn bottom first into the picture cache and copied to the window (or the owner-drawn
// item) once. The first layer that shows the sheet raises the page overlay event, on which the
// stamp module draws the watermark and the copy-guard pattern into the cache.
#include "ui64/pictures/layered_picture.h"

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "kolt/description.h"
#include "kolt/feature_modules.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/ui_tables/page_pictures.h"
#include "ui64/ui_tables/picture_layout.h"

namespace {
constexpr uint64_t kNoAnswer = 0xFFFF;
constexpr LONG kAdjustmentNeutral = kPictureAdjustmentStart;

OptionItem* ItemOf(const ControlRecord* control) {
  return const_cast<OptionItem*>(static_cast<const OptionItem*>(control->optionItem));
}

const DescValue* FirstListEntry(const DescItem* node) {
  DescItem copy = ImgRead(node);
  return ImgIsListType(copy.type) ? static_cast<const DescValue*>(copy.values) : nullptr;
}

bool IsPickOne(const DescItem* node) { return DescBaseType(ImgRead(node).type) == kUiPickOne; }

bool HasOptionRules(const DescItem* node) {
  const ConstraintRow* row = ImgRead(node).row;
  return row && ImgRead(row).optionRules != 0;
}

const ControlExtra* ExtraBlock(const ControlRecord* control, WORD tag) {
  return control->extraBlock && control->extraBlock->tag == tag ? control->extraBlock : nullptr;
}

void SetAdjustments(PictureState* pictures, const LONG (&values)[kPictureAdjustments]) {
  for (int i = 0; i < kPictureAdjustments; ++i) pictures->pictureAdjustments[i] = values[i];
}

void ResetAdjustments(PictureState* pictures) {
  for (LONG& value : pictures->pictureAdjustments) value = kAdjustmentNeutral;
}

// The six adjustments of the block's settings: each setting's option code plus 50, 50 where
// the block names none.
void ApplyAdjustBlock(PrinterContext* context, PictureState* pictures, const PictureAdjustBlock* block) {
  LONG values[kPictureAdjustments];
  for (int i = 0; i < kPictureAdjustments; ++i) {
    WORD setting = block->sources[i];
    values[i] = setting ? static_cast<LONG>(GetMappedValue(context, setting)) + kAdjustmentNeutral
                        : kAdjustmentNeutral;
  }
  SetAdjustments(pictures, values);
}

// The index of the picture's row in the layout table; 0 when it has none.
int64_t LayoutRowIndex(WORD pictureId) {
  const PictureLayoutRow* first = GetPictureLayoutTable();
  for (const PictureLayoutRow* row = first; row && row->pictureId; ++row)
    if (row->pictureId == pictureId) return row - first;
  return 0;
}

// The area the overlays draw in, with its top-left corner at 0, 0.
RECT OverlayArea(const ControlRecord* control, HDC target, const RECT* rect) {
  RECT area{};
  if (target && rect) {
    area.right = rect->right - rect->left;
    area.bottom = rect->bottom - rect->top;
  } else if (control->window) {
    GetClientRect(control->window, &area);
  }
  return area;
}

// What one call keeps while it draws its layers.
struct LayerRun {
  PrinterContext* context;
  const PageRecord* page;
  ControlRecord* control;
  HDC target;
  const RECT* rect;
  DWORD flags;
  bool overlayRaised;
  RECT overlayArea;
};

// The quality module may give a layer its own brightness (its density sample).
void AskLayerBrightness(LayerRun* run, PictureState* pictures, WORD pictureId) {
  PictureIdEventParams ask{run->control, pictureId, kNoAnswer};
  BroadcastModuleEvent(run->context, kModuleEventPictureId, &ask);
  if (ask.answer == kNoAnswer) return;
  const LONG values[kPictureAdjustments] = {static_cast<LONG>(ask.answer) + kAdjustmentNeutral,
                                            kAdjustmentNeutral,
                                            kAdjustmentNeutral,
                                            kAdjustmentNeutral,
                                            kAdjustmentNeutral,
                                            kAdjustmentNeutral};
  SetAdjustments(pictures, values);
  run->flags |= kPictureBase;
  pictures->adjustedLayer = 1;
}

// Only the first page picture of a call gets the watermark and the copy-guard pattern.
void RaisePageOverlay(LayerRun* run, WORD pictureId) {
  if (run->overlayRaised) return;
  bool portrait = IsPortraitPagePicture(pictureId);
  if (!portrait && !IsLandscapePagePicture(pictureId)) return;
  PageOverlayEventParams overlay{run->control,
                                 portrait ? kPortraitPaperWidth : kLandscapePaperWidth,
                                 portrait ? kPortraitPaperHeight : kLandscapePaperHeight,
                                 run->target,
                                 &run->overlayArea,
                                 LayoutRowIndex(pictureId)};
  BroadcastModuleEvent(run->context, kModuleEventPictureLayer, &overlay);
  run->overlayRaised = true;
}

void DrawLayer(LayerRun* run, WORD pictureId) {
  if (run->target)
    ComposePicture(run->context, run->page, run->control, nullptr, run->rect, pictureId, run->flags, 1);
  else
    ComposePicture(run->context, run->page, run->control, run->control->window, nullptr, pictureId,
                   run->flags, 0);
}

void DrawLayers(LayerRun* run, PictureState* pictures, const DescItem* node, WORD filter) {
  bool pickOne = IsPickOne(node);
  bool rules = HasOptionRules(node);
  for (const DescValue* entry = FirstListEntry(node); entry; entry = ImgRead(entry).next) {
    WORD picture = static_cast<WORD>(ImgRead(entry).optionCode);
    if (picture == 0) break;
    if (filter != 0 && picture != filter) continue;
    DWORD flags = run->flags;
    LONG adjustments[kPictureAdjustments];
    for (int i = 0; i < kPictureAdjustments; ++i) adjustments[i] = pictures->pictureAdjustments[i];
    AskLayerBrightness(run, pictures, picture);
    if (rules && IsOptionDisabled(node, picture, run->context)) {
      // The brightness was this layer's: a layer that is not drawn leaves none to the next.
      pictures->adjustedLayer = 0;
      run->flags = flags;
      SetAdjustments(pictures, adjustments);
      continue;
    }
    DrawLayer(run, picture);
    RaisePageOverlay(run, picture);
    if (pickOne) break;
    run->flags = kPictureOver;
  }
}
}  // namespace

bool LayeredPictureShowsNothing(const ControlRecord* control) {
  return !control || !control->constraintNode ||
         !FirstListEntry(static_cast<const DescItem*>(control->constraintNode));
}

void DrawLayeredPicture(PrinterContext* context, const PageRecord* page, ControlRecord* control, HDC target,
                        const RECT* rect) {
  PictureState* pictures = GetPictureState(context);
  if (!pictures || !control || !control->constraintNode) return;
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  if (!FirstListEntry(node)) return;
  COLORREF background = pictures->buttonFaceColour;
  WORD filter = 0;
  if (IsPickOne(node) && control->linkedControl == 0 && control->optionItem)
    filter = static_cast<WORD>(GetItemMappedValue(context, ItemOf(control)));
  LayerRun run{context, page, control, target, rect, 0, false, OverlayArea(control, target, rect)};
  if (const auto* block =
          reinterpret_cast<const PictureAdjustBlock*>(ExtraBlock(control, kPictureAdjustBlockTag))) {
    ApplyAdjustBlock(context, pictures, block);
    run.flags |= kPictureBase;
  }
  if (target)
    pictures->paintDc = target;
  else if (ExtraBlock(control, kWatermarkPreviewBlockTag))
    pictures->buttonFaceColour = kWhite;
  BeginPictureCache(context);
  DrawLayers(&run, pictures, node, filter);
  if (target) {
    FlushPictureCache(context, nullptr, rect);
    pictures->paintDc = nullptr;
  } else {
    FlushPictureCache(context, control->window, nullptr);
  }
  ResetAdjustments(pictures);
  pictures->buttonFaceColour = background;
}

void DrawInformationPicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                            HWND mark, bool locked) {
  constexpr int kInformationPicture = 7006;
  constexpr int kLockPicture = 7007;
  // A lock reads as a lock, not as a note to read; a module without the lock picture shows the
  // information picture rather than an empty square.
  int picture = locked && FindPictureResource(context, kLockPicture) ? kLockPicture : kInformationPicture;
  ComposePicture(context, page, control, mark, nullptr, picture, kPictureOver, 0);
}
