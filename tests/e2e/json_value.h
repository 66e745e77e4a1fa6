// A small JSON reader for the host tool's reports: enough to check member names, types and
// values the way an outside acceptance test would.
#pragma once
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

struct JsonValue {
  enum Type { kNull, kBool, kNumber, kString, kArray, kObject, kInvalid } type = kInvalid;
  bool boolean = false;
  long long number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  bool Has(const std::string& name) const {
    for (const auto& m : members)
      if (m.first == name) return true;
    return false;
  }
  // The member of that name; an invalid value when there is none.
  const JsonValue& operator[](const std::string& name) const {
    static const JsonValue missing;
    for (const auto& m : members)
      if (m.first == name) return m.second;
    return missing;
  }
  const JsonValue& operator[](size_t index) const {
    static const JsonValue missing;
    return index < items.size() ? items[index] : missing;
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}
  // The document, or an invalid value when the text is not one JSON document.
  JsonValue Read() {
    JsonValue value = Value();
    Blanks();
    if (at_ != text_.size()) value.type = JsonValue::kInvalid;
    return value;
  }

 private:
  void Blanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool Word(const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (text_.compare(at_, n, word) != 0) return false;
    at_ += n;
    return true;
  }
  bool String(std::string* out) {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    for (++at_; at_ < text_.size(); ++at_) {
      char c = text_[at_];
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\' && at_ + 1 < text_.size()) {
        char e = text_[++at_];
        if (e == 'u' && at_ + 4 < text_.size()) {
          *out += static_cast<char>(std::strtol(text_.substr(at_ + 1, 4).c_str(), nullptr, 16));
          at_ += 4;
        } else {
          *out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
      } else {
        *out += c;
      }
    }
    return false;
  }
  JsonValue Value() {
    JsonValue v;
    Blanks();
    if (at_ >= text_.size()) return v;
    char c = text_[at_];
    if (c == '{') {
      ++at_;
      Blanks();
      if (at_ < text_.size() && text_[at_] == '}') return ++at_, v.type = JsonValue::kObject, v;
      for (;;) {
        std::string name;
        Blanks();
        if (!String(&name)) return JsonValue{};
        Blanks();
        if (!Word(":")) return JsonValue{};
        JsonValue member = Value();
        if (member.type == JsonValue::kInvalid) return member;
        v.members.emplace_back(name, member);
        Blanks();
        if (Word("}")) return v.type = JsonValue::kObject, v;
        if (!Word(",")) return JsonValue{};
      }
    }
    if (c == '[') {
      ++at_;
      Blanks();
      if (at_ < text_.size() && text_[at_] == ']') return ++at_, v.type = JsonValue::kArray, v;
      for (;;) {
        JsonValue item = Value();
        if (item.type == JsonValue::kInvalid) return item;
        v.items.push_back(item);
        Blanks();
        if (Word("]")) return v.type = JsonValue::kArray, v;
        if (!Word(",")) return JsonValue{};
      }
    }
    if (c == '"') {
      if (String(&v.text)) v.type = JsonValue::kString;
      return v;
    }
    if (Word("null")) return v.type = JsonValue::kNull, v;
    if (Word("true")) return v.type = JsonValue::kBool, v.boolean = true, v;
    if (Word("false")) return v.type = JsonValue::kBool, v;
    size_t start = at_;
    if (text_[at_] == '-') ++at_;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    if (at_ == start || (at_ == start + 1 && text_[start] == '-')) return v;
    v.number = std::strtoll(text_.substr(start, at_ - start).c_str(), nullptr, 10);
    v.type = JsonValue::kNumber;
    return v;
  }

  const std::string& text_;
  size_t at_ = 0;
};

// The text a member's value is written as, for a caller that reads some members its own way.
using JsonMemberText = std::string (*)(const std::string& name, const JsonValue& value);

// A value as compact JSON text, members in their order, so that two values compare as a whole;
// memberText, when given, writes every member's value of every object.
inline std::string JsonText(const JsonValue& value, JsonMemberText memberText = nullptr) {
  switch (value.type) {
    case JsonValue::kNull:
      return "null";
    case JsonValue::kBool:
      return value.boolean ? "true" : "false";
    case JsonValue::kNumber:
      return std::to_string(value.number);
    case JsonValue::kString:
      return "\"" + value.text + "\"";
    case JsonValue::kArray: {
      std::string out;
      for (const JsonValue& item : value.items) out += (out.empty() ? "" : ",") + JsonText(item, memberText);
      return "[" + out + "]";
    }
    case JsonValue::kObject: {
      std::string out;
      for (const auto& [name, member] : value.members)
        out += (out.empty() ? "" : ",") + ("\"" + name + "\":") +
               (memberText ? memberText(name, member) : JsonText(member));
      return "{" + out + "}";
    }
    case JsonValue::kInvalid:
      break;
  }
  return "invalid";
}
