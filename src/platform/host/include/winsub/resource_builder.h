// Builds data modules (resource DLLs in our container format) in memory: used by the
// winsub-rc tool and by tests.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace winsub::user {
struct DialogTemplate;
}

namespace winsub::host {
// A resource's type or name: an id, or a text when text is not empty.
struct ResourceId {
  uint32_t id = 0;
  std::u16string text;
};

struct ResourceModuleBuilder {
  struct Item {
    ResourceId type, name;
    uint16_t language;
    std::string bytes;
  };
  std::vector<Item> items;
  // String tables: (language, id) -> text.
  std::map<std::pair<uint16_t, uint32_t>, std::u16string> strings;
};

// Answers false when a string id is already taken in that language (or the text is too long).
bool AddString(ResourceModuleBuilder& builder, uint32_t id, const std::u16string& text,
               uint16_t language = 0);
// A bitmap file loses its 14-byte file header, as Windows keeps bitmaps.
void AddResource(ResourceModuleBuilder& builder, const ResourceId& type, const ResourceId& name,
                 const std::string& bytes, uint16_t language = 0);
// A dialog template, stored as an RT_DIALOG resource in winsub's own form.
void AddDialog(ResourceModuleBuilder& builder, const ResourceId& name,
               const winsub::user::DialogTemplate& dialog, uint16_t language = 0);
// The container's bytes.
std::string BuildResourceModule(const ResourceModuleBuilder& builder);
}  // namespace winsub::host
