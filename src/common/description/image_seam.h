// The image writer's operations that the image cache calls, as the writer declares them.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;
struct DescImageHeader;

// The compiled and relocated image, or null; writes the BCS file when writeFile is set and
// the model's description version matches.
DescImageHeader* CompileDescriptionFile(PrinterContext* context, LPCWSTR path, int writeFile);
// Relocates a block in place; null when the block does not hold a valid image.
DescImageHeader* RelocateDescImage(DescImageHeader* image);
