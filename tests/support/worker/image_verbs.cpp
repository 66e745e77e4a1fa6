/*
 * Loads one description image from the given path, relocates it, and reports the outcome as one
 * flushed line; it returns 0 whatever the outcome.
 */
#include "image_verbs.h"

#include <cstdio>
#include <string>

#include "description/desc_image.h"
#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "winsub/wtext.h"

int LoadBcsVerb(char** args) {
  std::u16string path = winsub::Utf8ToUtf16(args[0]);
  BYTE* block = LoadBcsFile(path.c_str());
  const char* result = !block ? "no file" : RelocateDescImage(block) ? "loaded" : "refused";
  std::printf("%s\n", result);
  std::fflush(stdout);
  FreeMem(block);
  return 0;
}
