// The description of a text call's font that the font records carry.
#pragma once
#include <cstdint>

constexpr int kFontNameBytes = 260;

// How a font reaches the printer: resident characters, outlines, or a downloaded font.
inline constexpr uint8_t kCharacterKind = 2;
inline constexpr uint8_t kOutlineKind = 4;
inline constexpr uint8_t kDownloadKind = 5;

struct FontDescription {
  uint8_t italic;  // italic simulation
  uint8_t bold;    // bold simulation
  uint8_t bold2;   // the same value, a second field
  uint8_t kind;    // kCharacterKind, kOutlineKind or kDownloadKind
  uint8_t vertical;
  uint8_t charSet;
  uint8_t pitchAndFamily;
  uint8_t glyphIndexKind;  // 3 for glyph-index text, else 2
  uint16_t weight;
  int16_t escapement;  // degrees, 0 to 359
  int16_t emHeight, emWidth;
  int16_t leading;
  uint16_t defaultChar;
  char familyName[kFontNameBytes];  // ANSI, zero-filled
  char faceName[kFontNameBytes];
  uint32_t fontId;           // filled by the download route; no record carries it
  uint16_t cacheGeneration;  // likewise
};
