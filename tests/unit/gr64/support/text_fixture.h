// An instance for the text hooks without a printer: its heap, graphics state and record
// stream captured in memory, DejaVu Sans at 40 pixels as the font, and strings of a few of
// its glyphs laid out by their advances.
#pragma once
#include <string>
#include <vector>

#include "job_decoder.h"
#include "machine_fixture.h"
#include "winsub/ddi.h"

struct Pdev;

// DejaVu Sans 40 pixels high on a 600 dpi device, the font the text tests draw with; null when
// the font is not installed.
FONTOBJ* CreateTestFont();

class TextFixture : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A string of the characters on one baseline from (100, 200), each glyph at the last one's
  // advance; flAccel as given. With givePositions false the engine hands out batches of 2.
  STROBJ* String(const std::u16string& text, FLONG accel = SO_HORIZONTAL, bool givePositions = true);
  // The advance of a character in whole pixels.
  LONG Advance(char16_t c);
  // DrvTextOut with a black solid brush and R2_COPYPEN, transparent background.
  BOOL Draw(STROBJ* pstro, RECTL* extra = nullptr, RECTL* opaque = nullptr, FONTOBJ* font = nullptr);
  // Overwrites the font's family and face name (they share one place, of 11 characters).
  void RenameFont(const std::u16string& name);

  // The records since the last call, each as a short line; attribute records are left out.
  std::vector<std::string> Records();
  std::vector<jobstream::Record> Decoded();

  Pdev* pdev_ = nullptr;
  SURFOBJ surface_{};
  FONTOBJ* font_ = nullptr;
  BRUSHOBJ* black_ = nullptr;
  std::vector<STROBJ*> strings_;
  std::vector<BYTE> bytes_;
};
