// The image writer's operations that the image cache calls, as the writer declares them.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;
struct DescImage;

// The compiled and relocated image, or null; writes the BCS file when writeFile is set and
// the model's description version matches.
DescImage* CompileDescriptionFile(PrinterContext* context, LPCWSTR path, int writeFile);
// Relocates a stored block in place; null when any of its links fails validation (the
// caller then frees the block).
DescImage* RelocateDescImage(void* block);
