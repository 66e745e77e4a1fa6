#include "model_facts.h"

#include <fstream>
#include <iterator>

#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "foundation/model_record.h"
#include "tables/shared_tables.h"
#include "winsub/wtext.h"

std::u16string HelpFileNameOfModel(const std::string& model) {
  std::ifstream in(model, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return std::u16string();
  DescImage* compiled = CompileDescriptionBytes(reinterpret_cast<const BYTE*>(bytes.data()),
                                                static_cast<uint32_t>(bytes.size()), nullptr, nullptr);
  DescImage* image = compiled ? RelocateDescImage(compiled) : nullptr;
  if (!image) {
    FreeMem(compiled);
    return std::u16string();
  }
  std::u16string name = ImgUiResDllName(image) ? std::u16string(ImgUiResDllName(image)) : std::u16string();
  FreeMem(image);
  size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos || dot < 2) return std::u16string();
  name.replace(dot - 2, 2, u"us");
  return name.substr(0, dot + 1) + u"chm";
}

std::u16string DefaultDriverName() {
  const TableVector<ModelEntry>* models = GetModelList();
  return models && models->count ? std::u16string(models->rows[0].name) : std::u16string(u"KOLT");
}

std::u16string SpoolDllName() { return winsub::Utf8ToUtf16(GetModelRecord()[kModelSlotSpoolDll].text); }
