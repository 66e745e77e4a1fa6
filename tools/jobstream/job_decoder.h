// The decoder of a job stream as the graphics DLL writes it: the blocks, unframed bytes
// between them, and the display-list records of each page (its data blocks joined). Bad
// input becomes an error with its offset in the input; nothing is read past the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jobstream {

struct Field;

// A decoded value, written alike by the text and JSON writers.
struct Value {
  enum Kind { kNull, kBool, kNumber, kText, kList, kObject } kind = kNull;
  int64_t number = 0;  // also the bool
  std::string text;    // bytes; the writers escape what is not printable ASCII
  std::vector<Value> items;
  std::vector<Field> members;

  static Value Null();
  static Value Bool(bool b);
  static Value Number(int64_t n);
  static Value Text(std::string s);
  static Value List(std::vector<Value> items);
  static Value Object(std::vector<Field> members);
};

struct Field {
  std::string name;
  Value value;
};

struct Block {
  uint64_t offset = 0;
  std::string type;  // "F0" ... "F7", or "raw" for unframed bytes
  uint64_t length = 0;
  int page = 0;  // page-start blocks up to this one
  bool hasText = false;
  std::string text;  // the payload of F1, F3, F4 and raw blocks
  Value devmode;     // F7: an object, or null when the payload is too short
};

struct Record {
  uint64_t offset = 0;  // in the page's joined data
  uint8_t op = 0;
  std::string name;
  uint32_t size = 0;
  std::vector<Field> fields;
};

struct Page {
  int index = 0;
  std::vector<Record> records;
  std::vector<uint8_t> data;  // the joined data, with DecodeOptions::keepData
};

struct Error {
  uint64_t offset = 0;  // in the input
  int page = 0;
  std::string message;
};

struct Job {
  uint64_t bytes = 0;
  std::vector<Block> blocks;
  std::vector<Page> pages;
  std::vector<Error> errors;
};

struct DecodeOptions {
  bool bits = false;      // a "bits" field (hex) beside each crc32
  bool keepData = false;  // each page keeps its joined data (the renderer reads it)
};

Job DecodeJob(const uint8_t* data, size_t size, const DecodeOptions& options = {});

// One line per block, page and record, then the errors.
std::string WriteJobText(const Job& job);
// The kolt-job/1 JSON document.
std::string WriteJobJson(const Job& job);
// A value as compact JSON.
std::string ValueJson(const Value& value);

// The records of one page's joined data; errors carry offsets in that data.
std::vector<Record> DecodeRecords(const uint8_t* data, size_t size, const DecodeOptions& options,
                                  std::vector<Error>* errors);

// The name the dumps give an opcode, or null for one no record has.
const char* RecordName(uint8_t op);

// Expands a glyph's compressed bits into out (outSize bytes, the whole bitmap): the bytes
// written, or kGlyphCodeOverrun when the code is malformed or does not fit its bitmap.
constexpr int64_t kGlyphCodeOverrun = -1;
int64_t ExpandGlyphBits(const uint8_t* code, size_t length, uint8_t* out, size_t outSize);

}  // namespace jobstream
