// DEVMODE files and the Devmode report that kolthost's devmode subcommands share.
//
// A DEVMODE file is untrusted: any size, any bytes. Nothing here reads past the file's end; a
// field the file does not hold is reported as null. The private part is read at the file's own
// dmSize, as the driver finds it in a DEVMODE of any public size.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "kolt/option_item.h"
#include "winsub/windows.h"

struct PrinterContext;

// Files larger than this are refused unread: the largest DEVMODE (65535 + 65535 bytes) fits
// well inside it even as hex text.
constexpr size_t kDevmodeFileLimit = 4u << 20;

// Reads a DEVMODE file: hex text when every byte is a hex digit or white space (the digits pair
// up, white space anywhere is ignored), else the bytes as they are. false with a message for a
// missing, unreadable or too large file and for hex text with an odd number of digits.
bool ReadDevmodeFile(const std::string& path, std::vector<BYTE>* bytes, std::string* error);
// The file's bytes in a buffer of at least the size the DEVMODE claims (and 72, the smallest
// public part), zero past the file: the driver reads an incoming DEVMODE up to its claim, so
// nothing reads past what was allocated.
std::vector<BYTE> ClaimedDevmodeBuffer(const std::vector<BYTE>& file);
// Writes the bytes as they are, or as lowercase hex text of 16 bytes a line (the form of the
// reviewed files under tests/golden); false with a message.
bool WriteDevmodeFile(const std::string& path, const std::vector<BYTE>& bytes, bool hex, std::string* error);

// A DEVMODE's bytes laid out as a settings image, so that the layout's accessors and the item
// store read them: the public bytes at 0, the private part (from the file's dmSize) at 220,
// zero where the file has nothing, the block offsets rewritten to the layout's own; blocks 2
// and 3 are the base image's (zero without one).
struct DevmodeView {
  std::vector<BYTE> image;  // kSettingsImageBytes
  size_t fileBytes = 0;     // the DEVMODE's own size
  bool hasSize = false;     // the bytes hold dmSize
  DWORD dmSize = 0;         // where the private part begins in the DEVMODE
};
// base: a settings image to take blocks 2 and 3 from, or null.
DevmodeView MakeDevmodeView(const std::vector<BYTE>& bytes, const BYTE* base);
// True when the bytes [imageOffset, imageOffset + size) of the view's block 1 come from the
// DEVMODE: public fields from offset 72 on also lie before dmSize; private fields lie inside the
// file at dmSize + (imageOffset - 220).
bool DevmodeHolds(const DevmodeView& view, DWORD imageOffset, DWORD size);
// A block-1 setting's value in the view: V (an integer, or a string for text and raw settings),
// or null when the DEVMODE does not hold its field.
std::string DevmodeSettingJson(const DevmodeView& view, OptionItem* item);

// The Devmode object of a DEVMODE's bytes. context: the printer's context (its items and names;
// the private part is validated against it and option codes are mapped with the DEVMODE as its
// current image for the while), or null: the model's catalogue, "privateValid" null, option codes
// mapped without a context.
std::string DevmodeJson(const std::vector<BYTE>& bytes, PrinterContext* context);
