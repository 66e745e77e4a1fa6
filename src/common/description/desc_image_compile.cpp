// Compiling a description file into a relocated image, the file write of an unrelocated
// image, and the header lookups of the accessor layer.
#include <cstring>

#include "description/desc_compiler.h"
#include "description/desc_image.h"
#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/model_record.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "winsub/files.h"
#include "winsub/handles.h"

// The BCS file is written only for the description version the model expects.
static bool ModelExpectsVersion(PrinterContext* context, const DescImage* image) {
  if (!context) return true;
  WCHAR expected[32];
  const WCHAR* text = ModelRecordWide(context, kModelSlotDescriptionVersion, expected, 32);
  return text && WideEqualNoCase(text, ImgFileVersion(image));
}

DescImage* CompileDescriptionFile(PrinterContext* context, LPCWSTR path, int writeFile) {
  DescImage* image = WriteDescImage(ParseDescriptionFile(path));
  if (!image) return nullptr;
  // Only a block that its own loader accepts may reach the BCS file: a refused file would
  // be deleted, compiled and written again by every later context. The loader also refuses
  // a file of the header alone, so a description without records leaves none.
  if (!ValidateDescImage(image)) {
    FreeMem(image);
    return nullptr;
  }
  bool loadable = DescImageSize(image) > kDescHeaderSize;
  if (writeFile && loadable && ModelExpectsVersion(context, image)) WriteBcsFile(image, path);
  if (!RelocateDescImage(image)) {
    FreeMem(image);
    return nullptr;
  }
  return image;
}

DescImage* CompileDescriptionBytes(const BYTE* bytes, uint32_t size, uint32_t* statementsRead,
                                   uint32_t* statementsDropped) {
  DescCompileReport report;
  DescImage* image = CompileDescriptionBytesReported(bytes, size, &report);
  if (statementsRead) *statementsRead = report.statementsRead;
  if (statementsDropped) *statementsDropped = report.statementsDropped;
  return image;
}

DescImage* CompileDescriptionBytesReported(const BYTE* bytes, uint32_t size, DescCompileReport* report) {
  DescCompilerState* state = ParseDescriptionBytes(bytes, size);
  if (report) {
    *report = {};
    if (state) {
      report->statementsRead = state->statementsRead;
      report->statementsDropped = state->statementsDropped;
      report->repeatedRules = state->repeatedRules;
      static_assert(sizeof report->firstProblem == kDescProblemChars);
      std::memcpy(report->firstProblem, state->firstProblem, kDescProblemChars);
    }
  }
  return WriteDescImage(state);
}

int WriteDescImageFile(const DescImage* image, LPCWSTR path) {
  if (!image || !path) return 0;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD size = DescImageSize(image);
  DWORD written = 0;
  BOOL ok = WriteFile(file, image, size, &written, nullptr) && written == size;
  CloseHandle(file);
  // A short file would only be refused by its size check later; leave none behind.
  if (!ok) DeleteFileW(path);
  return ok ? 1 : 0;
}

const DescItem* ImgSlotItem(const DescImage* image, unsigned settingId) {
  DescItem** slot = DescHeaderSlot(const_cast<DescImageHeader*>(ImgHeaderOf(image)), settingId);
  return slot ? ImgLoad<const DescItem*>(slot) : nullptr;
}

static const FontRef* FontAt(const DescImage* image, size_t arrayField, int32_t count, int32_t index) {
  if (index < 0 || index >= count) return nullptr;
  auto* array = ImgLoad<const FontRef* const*>(image, arrayField);
  return array ? ImgLoad<const FontRef*>(array, 8 * static_cast<size_t>(index)) : nullptr;
}

const FontRef* ImgDeviceFont(const DescImage* image, int32_t index) {
  return FontAt(image, offsetof(DescImageHeader, deviceFonts), ImgDeviceFontCount(image), index);
}

const FontRef* ImgCartridgeFont(const DescImage* image, int32_t index) {
  return FontAt(image, offsetof(DescImageHeader, cartridgeFonts), ImgCartridgeFontCount(image), index);
}
