// The answer form of each capability id of the settings API: how a caller sizes the buffer of
// the fill pass and reads what it wrote. kolthost's api caps command and the tests share it.
#pragma once
#include <cstdint>

enum class CapsForm : uint8_t {
  kValue,   // nothing written; the result is the answer
  kList,    // result entries of 4 bytes
  kNames,   // result entries of width bytes, ANSI, zero-terminated
  kSizes,   // result entries of two i32 {width, length} in 0.1 mm
  kPair16,  // two i16 written; the result packs them
  kPair32,  // two i32 written
  kSigned,  // one i32 sign word written; the result is the absolute value
  kBitmap,  // result bytes of the status bitmap (id 0)
};

struct CapsFormRow {
  uint32_t id;
  CapsForm form;
  uint32_t width;  // bytes of one entry (names), else 0
};

// The ids whose answers are not a single value; every other id is a value.
inline constexpr CapsFormRow kCapsFormRows[] = {
    {0, CapsForm::kBitmap, 0},   {2, CapsForm::kList, 0},     {3, CapsForm::kNames, 24},
    {4, CapsForm::kList, 0},     {5, CapsForm::kNames, 64},   {6, CapsForm::kList, 0},
    {7, CapsForm::kNames, 64},   {10, CapsForm::kList, 0},    {11, CapsForm::kNames, 64},
    {12, CapsForm::kSizes, 0},   {13, CapsForm::kPair16, 0},  {14, CapsForm::kPair16, 0},
    {15, CapsForm::kList, 0},    {16, CapsForm::kNames, 64},  {18, CapsForm::kList, 0},
    {20, CapsForm::kPair16, 0},  {21, CapsForm::kPair16, 0},  {30, CapsForm::kList, 0},
    {32, CapsForm::kList, 0},    {33, CapsForm::kNames, 64},  {39, CapsForm::kList, 0},
    {40, CapsForm::kList, 0},    {41, CapsForm::kList, 0},    {45, CapsForm::kList, 0},
    {47, CapsForm::kList, 0},    {54, CapsForm::kList, 0},    {56, CapsForm::kList, 0},
    {61, CapsForm::kList, 0},    {66, CapsForm::kList, 0},    {67, CapsForm::kList, 0},
    {75, CapsForm::kList, 0},    {77, CapsForm::kList, 0},    {85, CapsForm::kList, 0},
    {86, CapsForm::kNames, 64},  {92, CapsForm::kList, 0},    {93, CapsForm::kList, 0},
    {103, CapsForm::kList, 0},   {104, CapsForm::kList, 0},   {105, CapsForm::kList, 0},
    {106, CapsForm::kList, 0},   {107, CapsForm::kList, 0},   {109, CapsForm::kList, 0},
    {124, CapsForm::kPair32, 0}, {125, CapsForm::kPair32, 0}, {127, CapsForm::kNames, 260},
    {129, CapsForm::kList, 0},   {130, CapsForm::kList, 0},   {131, CapsForm::kSigned, 0},
    {132, CapsForm::kSigned, 0}, {133, CapsForm::kSigned, 0}, {134, CapsForm::kSigned, 0},
    {135, CapsForm::kSigned, 0}, {136, CapsForm::kSigned, 0}, {137, CapsForm::kSigned, 0},
    {138, CapsForm::kSigned, 0}, {139, CapsForm::kSigned, 0}, {140, CapsForm::kSigned, 0},
    {141, CapsForm::kSigned, 0}, {142, CapsForm::kSigned, 0}, {143, CapsForm::kSigned, 0},
    {144, CapsForm::kSigned, 0}, {266, CapsForm::kList, 0},   {267, CapsForm::kNames, 64},
    {268, CapsForm::kList, 0},   {269, CapsForm::kNames, 64}, {271, CapsForm::kList, 0},
    {272, CapsForm::kNames, 64}, {275, CapsForm::kList, 0},   {277, CapsForm::kList, 0},
    {278, CapsForm::kList, 0},   {279, CapsForm::kNames, 64}, {281, CapsForm::kList, 0},
    {282, CapsForm::kNames, 64},
};

inline constexpr CapsFormRow CapsFormOf(uint32_t id) {
  for (const CapsFormRow& row : kCapsFormRows)
    if (row.id == id) return row;
  return {id, CapsForm::kValue, 0};
}

// Bytes the fill pass writes for a count-pass answer of result (0 for a value).
inline constexpr uint64_t CapsFillBytes(const CapsFormRow& row, int32_t result) {
  uint64_t count = result > 0 ? static_cast<uint64_t>(result) : 0;
  switch (row.form) {
    case CapsForm::kList:
      return count * 4;
    case CapsForm::kNames:
      return count * row.width;
    case CapsForm::kSizes:
      return count * 8;
    case CapsForm::kPair16:
      return 4;
    case CapsForm::kPair32:
      return 8;
    case CapsForm::kSigned:
      return 4;
    case CapsForm::kBitmap:
      return count;
    case CapsForm::kValue:
      return 0;
  }
  return 0;
}

// Every capability id an application may ask: basic, extended and the three pseudo ids.
inline constexpr uint32_t kCapsIdRanges[][2] = {
    {1, 145}, {257, 282}, {0x30000, 0x30000}, {0x40000, 0x40000}, {0x50000, 0x50000}};

// The form names of the JSON output.
inline constexpr const char* CapsFormName(CapsForm form) {
  switch (form) {
    case CapsForm::kValue:
      return "value";
    case CapsForm::kList:
      return "list";
    case CapsForm::kNames:
      return "names";
    case CapsForm::kSizes:
      return "sizes";
    case CapsForm::kPair16:
      return "pair16";
    case CapsForm::kPair32:
      return "pair32";
    case CapsForm::kSigned:
      return "signed";
    case CapsForm::kBitmap:
      return "bitmap";
  }
  return "value";
}
