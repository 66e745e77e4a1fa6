/*
 * Gives the sample picture control a parameter block held by the context for one adjustment
 * target, filled from the block it shows now plus new settings.
 */
#include "ui64/pictures/sample_picture_copies.h"

#include <iterator>

// The loop below writes kPictureAdjustments entries into sources, so the two sizes must agree.
static_assert(std::size(PictureAdjustBlock{}.sources) == static_cast<size_t>(kPictureAdjustments));

const PictureAdjustBlock* BindSampleToTarget(PrinterContext* context, ControlRecord* sample, int target,
                                             const WORD (&settings)[kPictureAdjustments]) {
  if (!sample || !sample->extraBlock || sample->extraBlock->tag != kPictureAdjustBlockTag) return nullptr;
  PictureState* pictures = GetPictureState(context);
  if (!pictures || target < 0 || target >= static_cast<int>(std::size(pictures->qualityTargetSamples)))
    return nullptr;
  // The sample may already show this target's copy: read it whole before it is rewritten.
  PictureAdjustBlock copy = *reinterpret_cast<const PictureAdjustBlock*>(sample->extraBlock);
  for (int i = 0; i < kPictureAdjustments; ++i) copy.sources[i] = settings[i];
  PictureAdjustBlock& own = pictures->qualityTargetSamples[target];
  own = copy;
  // The sample now points into the context's picture record and must not be used after
  // ReleasePictureState.
  sample->extraBlock = &own.head;
  return &own;
}
