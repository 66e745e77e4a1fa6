// The text and JSON forms of a decoded job.
#include <cstdio>

#include "job_decoder.h"

namespace jobstream {
namespace {
// Bytes 0x20 to 0x7E as themselves (quote and backslash escaped), every other as \u00XX.
std::string Quoted(const std::string& bytes) {
  std::string out = "\"";
  for (char byte : bytes) {
    // Where char is signed, byte 0xC3 would otherwise be negative and %04X would print FFFFFFC3
    // instead of 00C3.
    const auto c = static_cast<unsigned char>(byte);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c <= 0x7E) {
      out += static_cast<char>(c);
    } else {
      // Six characters and the terminator fit. Each byte is escaped alone, so the UTF-8 pair C3 A9
      // becomes two escapes and a reader must turn the code points back into bytes.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    }
  }
  return out + "\"";
}

// Every member gets a leading comma, so the result can directly follow RecordHead; an empty list
// adds nothing.
std::string Members(const std::vector<Field>& fields) {
  std::string out;
  for (const Field& f : fields) out += "," + Quoted(f.name) + ":" + ValueJson(f.value);
  return out;
}

std::string BlockJson(const Block& b) {
  std::string out = "{\"offset\":" + std::to_string(b.offset) + ",\"type\":" + Quoted(b.type) +
                    ",\"length\":" + std::to_string(b.length) + ",\"page\":" + std::to_string(b.page);
  if (b.hasText) out += ",\"text\":" + Quoted(b.text);
  // The devmode key is present only for F7 blocks, as text is only with hasText, so a reader must
  // test for the key.
  if (b.type == "F7") out += ",\"devmode\":" + ValueJson(b.devmode);
  return out + "}";
}

// Returned without braces, because WriteJobJson opens the object and appends the record's own
// fields before closing it.
std::string RecordHead(const Record& r) {
  return "\"offset\":" + std::to_string(r.offset) + ",\"op\":" + std::to_string(r.op) +
         ",\"name\":" + Quoted(r.name) + ",\"size\":" + std::to_string(r.size);
}

std::string Hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}
}  // namespace

std::string ValueJson(const Value& v) {
  switch (v.kind) {
    case Value::kNull:
      return "null";
    case Value::kBool:
      return v.number ? "true" : "false";
    case Value::kNumber:
      return std::to_string(v.number);
    case Value::kText:
      return Quoted(v.text);
    case Value::kList: {
      std::string out = "[";
      for (size_t i = 0; i < v.items.size(); ++i) out += (i ? "," : "") + ValueJson(v.items[i]);
      return out + "]";
    }
    case Value::kObject: {
      // Drops the leading comma that Members writes. The empty case is kept apart because
      // substr(1) on an empty string throws.
      std::string members = Members(v.members);
      return "{" + (members.empty() ? members : members.substr(1)) + "}";
    }
  }
  return "null";
}

std::string WriteJobJson(const Job& job) {
  std::string out = "{\"schema\":\"kolt-job/1\",\"bytes\":" + std::to_string(job.bytes) + ",\"blocks\":[";
  for (size_t i = 0; i < job.blocks.size(); ++i) out += (i ? ",\n" : "\n") + BlockJson(job.blocks[i]);
  out += "],\"pages\":[";
  for (size_t i = 0; i < job.pages.size(); ++i) {
    const Page& p = job.pages[i];
    // One operand must be a std::string, since two character pointers can't be added. The
    // separator goes before each item but the first, which avoids a trailing comma.
    out += (i ? ",\n" : "\n") + std::string("{\"index\":") + std::to_string(p.index) + ",\"records\":[";
    for (size_t k = 0; k < p.records.size(); ++k)
      out += (k ? ",\n" : "\n") + std::string("{") + RecordHead(p.records[k]) + Members(p.records[k].fields) +
             "}";
    out += "]}";
  }
  out += "],\"errors\":[";
  for (size_t i = 0; i < job.errors.size(); ++i) {
    const Error& e = job.errors[i];
    out += (i ? ",\n" : "\n") + std::string("{\"offset\":") + std::to_string(e.offset) +
           ",\"page\":" + std::to_string(e.page) + ",\"message\":" + Quoted(e.message) + "}";
  }
  return out + "]}\n";
}

std::string WriteJobText(const Job& job) {
  std::string out = "job " + std::to_string(job.bytes) + " bytes\n";
  for (const Block& b : job.blocks) {
    out += "block " + std::to_string(b.offset) + " " + b.type + " length " + std::to_string(b.length) +
           " page " + std::to_string(b.page);
    if (b.hasText) out += " " + Quoted(b.text);
    if (b.type == "F7") out += " devmode " + ValueJson(b.devmode);
    out += "\n";
  }
  for (const Page& p : job.pages) {
    out += "page " + std::to_string(p.index) + "\n";
    for (const Record& r : p.records) {
      out += "  " + std::to_string(r.offset) + " " + Hex2(r.op) + " " + r.name + " size " +
             std::to_string(r.size);
      // Values keep their JSON form, so text stays quoted and a space inside it doesn't look like
      // the start of the next field.
      for (const Field& f : r.fields) out += " " + f.name + "=" + ValueJson(f.value);
      out += "\n";
    }
  }
  for (const Error& e : job.errors)
    out += "error " + std::to_string(e.offset) + " page " + std::to_string(e.page) + ": " + e.message + "\n";
  return out;
}

}  // namespace jobstream
