/*
 * Collects resources and strings in a builder and lays them out as one run of bytes: a header, a
 * table with one fixed-size entry per resource, the texts used as types or names, then the data.
 * The Add functions only fill the builder. BuildResourceModule works on a copy of its items, so a
 * builder can be extended and built again. Positions inside the container are offsets from its
 * first byte.
 */
#include "winsub/resource_builder.h"

#include <cstring>

#include "kernel/resource_format.h"
#include "winsub/host/user_host.h"
#include "winsub/wtext.h"

namespace winsub::host {
namespace {
// Overwrites bytes already in place; the string must reach at least to at + 4.
void Put32(std::string& out, size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); }
void Put16(std::string& out, size_t at, uint16_t v) { std::memcpy(&out[at], &v, 2); }
void Append16(std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void Align(std::string& out, size_t to) {
  while (out.size() % to) out += '\0';
}
}  // namespace

bool AddString(ResourceModuleBuilder& builder, uint32_t id, const std::u16string& text, uint16_t language) {
  // The length is stored as a 16-bit count in the string table.
  if (text.size() > 0xFFFF) return false;
  // emplace keeps the first text of a language and id; a second one changes nothing and answers
  // false.
  return builder.strings.emplace(std::make_pair(language, id), text).second;
}

void AddResource(ResourceModuleBuilder& builder, const ResourceId& type, const ResourceId& name,
                 const std::string& bytes, uint16_t language) {
  std::string data = bytes;
  // Only the numeric bitmap type is stripped, and only when the data starts with BM, so a bitmap
  // already without its file header is stored unchanged.
  if (type.text.empty() && type.id == internal::kResourceTypeBitmap && data.size() > 14 && data[0] == 'B' &&
      data[1] == 'M')
    data.erase(0, 14);
  builder.items.push_back(ResourceModuleBuilder::Item{type, name, language, data});
}

void AddDialog(ResourceModuleBuilder& builder, const ResourceId& name,
               const winsub::user::DialogTemplate& dialog, uint16_t language) {
  AddResource(builder, ResourceId{internal::kResourceTypeDialog, {}}, name,
              winsub::user::WriteDialogTemplate(dialog), language);
}

std::string BuildResourceModule(const ResourceModuleBuilder& builder) {
  std::vector<ResourceModuleBuilder::Item> items = builder.items;
  // Each block of sixteen string ids becomes one string-table resource.
  std::map<std::pair<uint16_t, uint32_t>, std::vector<std::u16string>> blocks;
  for (const auto& [key, text] : builder.strings) {
    // Blocks count from 1: string id 37 goes to block 37 / 16 + 1 = 3, slot 37 % 16 = 5.
    auto& block = blocks[{key.first, key.second / 16 + 1}];
    // All sixteen slots must exist, since a reader finds a string by its place; unused ones are
    // written as a zero length.
    block.resize(16);
    block[key.second % 16] = text;
  }
  for (const auto& [key, texts] : blocks) {
    std::string bytes;
    for (const std::u16string& t : texts) {
      // Strings are counted in UTF-16 units and have no terminator.
      Append16(bytes, static_cast<uint16_t>(t.size()));
      bytes.append(reinterpret_cast<const char*>(t.data()), t.size() * 2);
    }
    items.push_back(
        {ResourceId{internal::kResourceTypeString, {}}, ResourceId{key.second, {}}, key.first, bytes});
  }

  std::string out(internal::kResourceHeaderSize, '\0');
  std::memcpy(&out[0], internal::kResourceMagic, sizeof internal::kResourceMagic);
  Put32(out, 8, internal::kResourceVersion);
  Put32(out, 12, static_cast<uint32_t>(items.size()));
  Put32(out, 16, internal::kResourceHeaderSize);
  size_t entries = out.size();
  out.append(items.size() * internal::kResourceEntrySize, '\0');
  Put32(out, 20, static_cast<uint32_t>(out.size()));
  // Answers what an entry stores for a type or name: the id's low 16 bits, or the flagged offset
  // of a text. The text is case-folded and appended to out at once, which is why entries are
  // addressed by offset and not by pointer.
  auto field = [&out](const ResourceId& id) -> uint32_t {
    if (id.text.empty()) return id.id & 0xFFFF;
    std::u16string upper = FoldCase(id.text);
    uint32_t at = static_cast<uint32_t>(out.size());
    Append16(out, static_cast<uint16_t>(upper.size()));
    out.append(reinterpret_cast<const char*>(upper.data()), upper.size() * 2);
    return at | internal::kResourceNameFlag;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    size_t e = entries + i * internal::kResourceEntrySize;
    uint32_t type = field(items[i].type), name = field(items[i].name);
    Put32(out, e, type);
    Put32(out, e + 4, name);
    Put16(out, e + 8, items[i].language);
  }
  // Data comes in a second pass, after the texts. Each piece starts on a multiple of 8, and the
  // recorded size leaves out the padding.
  for (size_t i = 0; i < items.size(); ++i) {
    Align(out, 8);
    size_t e = entries + i * internal::kResourceEntrySize;
    Put32(out, e + 12, static_cast<uint32_t>(out.size()));
    Put32(out, e + 16, static_cast<uint32_t>(items[i].bytes.size()));
    out += items[i].bytes;
  }
  // The total size is known only now, so its header field is filled last.
  Put32(out, 24, static_cast<uint32_t>(out.size()));
  return out;
}
}  // namespace winsub::host
