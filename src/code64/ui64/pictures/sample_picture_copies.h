// The quality dialogs' sample picture, bound to one adjustment target at a time (text, line,
// image, whole page): each target has its own copy of the picture's parameter block, held by
// the context's pictures, so two sheets in one process never rewrite each other's.
#pragma once
#include "kolt/page_records.h"
#include "ui64/pictures/picture_state.h"

struct PrinterContext;

enum QualityTarget : int {
  kQualityTargetText = 0,
  kQualityTargetLine = 1,
  kQualityTargetImage = 2,
  kQualityTargetPage = 3,
};

// Copies the sample's parameter block (as the static table gives it) into the target's copy
// in this context, puts the target's six adjustment settings (brightness, contrast,
// saturation, red, green, blue) in place of its slider words, and points the sample at the
// copy. The copy, or null for a target outside 0..3, a sample without a tag-1 block, or
// without a pictures.
const PictureAdjustBlock* BindSampleToTarget(PrinterContext* context, ControlRecord* sample, int target,
                                             const WORD (&settings)[kPictureAdjustments]);
