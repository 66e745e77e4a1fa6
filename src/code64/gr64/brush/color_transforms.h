// The colour transforms of an instance: both halves of a pair are released together when GDI
// deletes the transform, and whatever is left when the instance goes.
#pragma once
#include "pdev/color_transform_pair.h"

struct Pdev;

// Deletes every transform and closes every profile still held.
void ReleaseColorTransforms(Pdev* pdev);
// Moves the pairs of a reset's old instance to the new one; the old one holds none after.
void HandOverColorTransforms(Pdev* from, Pdev* to);
