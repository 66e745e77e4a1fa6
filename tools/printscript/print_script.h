// The drawing script (samples/jobs/README.md): its reader, the BMP and gradient images it
// names, the built-in pages, and the runner that sends each command through GDI to a printer
// DC. The reader trusts nothing: every input is bounded by the limits below and a fault is a
// message with its line, never a read past the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "winsub/gdi.h"

namespace printscript {

inline constexpr size_t kMaxLineBytes = 4096;
inline constexpr size_t kMaxStringUnits = 4096;
inline constexpr size_t kMaxPathPoints = 100000;
inline constexpr int kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImageBytes = 256ull << 20;
// Device coordinates must fit the integer part of a 28.4 fixed-point number.
inline constexpr long long kMaxCoordinate = winsub::gdi::kMaxDeviceCoordinate;
inline constexpr long long kMinCoordinate = winsub::gdi::kMinDeviceCoordinate;

enum class Unit { kDots, kMm, kIn, kPt };
struct Length {
  double value = 0;
  Unit unit = Unit::kDots;
};
struct Point {
  Length x, y;
};

// A decoded image: a DIB of 1, 4, 8, 16, 24 or 32 bits a pixel in its file's row order.
struct Image {
  int width = 0, height = 0;  // height > 0; topDown gives the row order
  int bpp = 0;
  bool topDown = false;
  std::vector<RGBQUAD> palette;  // 2^bpp entries at most, for 1 to 8 bits
  std::vector<uint8_t> bits;     // rows of RowBytes() bytes
  size_t RowBytes() const { return ((static_cast<size_t>(width) * bpp + 31) / 32) * 4; }
};
// A BMP file's bytes (uncompressed, an info header of 40, 108 or 124 bytes); false with the
// reason when the header does not describe the file or the image is past the limits.
bool ReadBmp(const uint8_t* data, size_t size, Image* image, std::string* error);
// "gradient:WxH:BPP" without its prefix; false with the reason.
bool MakeGradient(const std::string& spec, Image* image, std::string* error);
// The packed DIB (header, colours, rows) GDI takes for pattern brushes and DIB calls.
std::vector<uint8_t> PackedDib(const Image& image);

enum class Op {
  kDocument,
  kSet,
  kPage,
  kReset,
  kPen,
  kBrush,
  kTextColor,
  kBackground,
  kRop2,
  kFillMode,
  kFont,
  kClip,
  kRect,
  kPatBlt,
  kLine,
  kPolygon,
  kBezier,
  kPath,
  kText,
  kImage,
  kEscape,
  kPassthrough,
};

enum class PathStepKind { kMove, kLine, kBezier, kClose };
struct PathStep {
  PathStepKind kind;
  std::vector<Point> points;
};

// One command of a script. Only the fields of its operation are used.
struct Command {
  Op op = Op::kPage;
  int line = 0;
  std::u16string text;                   // document name, text, passthrough bytes
  std::vector<std::string> assignments;  // set, reset: NAME=VALUE
  // pen
  Length width;
  COLORREF color = 0;  // pen, brush, text-color, background
  DWORD style = PS_SOLID;
  std::vector<Length> dashes;  // style=user:...
  DWORD cap = PS_ENDCAP_ROUND, join = PS_JOIN_ROUND;
  bool extended = false;  // geometric, cap, join or a user style: ExtCreatePen
  bool geometric = false;
  // brush: BS_NULL, BS_SOLID, BS_HATCHED or BS_DIBPATTERNPT
  UINT brushStyle = BS_SOLID;
  ULONG hatch = 0;
  // background, rop2, fill-mode, escape code
  int mode = 0;
  // font
  std::u16string face;
  bool bold = false, italic = false, glyphIndex = false;
  int tenthsOfDegree = 0;
  // clip: 0 none, 1 rect, 2 polygon; rect, patblt, text's opaque box: left, top, right, bottom
  int clip = 0;
  Length box[4];
  bool hasBox = false;
  DWORD rop = 0;
  std::vector<Point> points;  // line, polygon, bezier, clip polygon; text and image: the origin
  std::vector<PathStep> path;
  int pathEnd = 0;         // 1 stroke, 2 fill, 3 both
  std::vector<Length> dx;  // text advances
  // image: the size it is drawn at (when given), the route, the pixels and the mask
  bool hasSize = false;
  Length size[2];
  int via = 0;  // 0 bitblt, 1 stretchblt, 2 copybits
  bool hasRop = false;
  std::string file, maskFile;  // as written; images: the file or "gradient:..."
  Image image, mask;
  bool hasMask = false;
  // escape
  std::vector<uint8_t> input;
  int outBytes = 0;
};

struct Script {
  std::string name;  // for messages: the file as given, or "builtin:NAME"
  std::vector<Command> commands;
};

// Reads a script's text. Image and pattern files are named, not read (LoadScriptImages);
// gradients are made at once. false with "LINE: message".
bool ParseScript(const std::string& text, Script* script, int* errorLine, std::string* error);
// Reads every image and pattern file the commands name, relative to baseDir; false with the
// line of the first that cannot be read or decoded.
bool LoadScriptImages(Script* script, const std::string& baseDir, int* errorLine, std::string* error);
// The text of the built-in page NAME; false when there is none.
bool BuiltinScript(const std::string& name, std::string* text);

// Converts a length to device dots at dpi; false when it falls outside 28.4.
bool ToDots(const Length& length, int dpi, LONG* dots);

// What one run of a script did.
struct RunReport {
  DWORD job = 0;
  int pages = 0;
  bool failed = false;    // a GDI call failed: call, lastError, line
  bool badInput = false;  // a length past 28.4 at the device's resolution: line, message
  std::string call;       // the call that failed
  DWORD lastError = 0;
  int line = 0;
  std::string message;
  long long leftToGdi = 0;  // engine calls made for the driver's device surfaces
  struct Escape {
    int line;
    int code;
    int answer;
    std::vector<uint8_t> output;
  };
  std::vector<Escape> escapes;
};

// The DEVMODE of a reset: the assignments applied over the current one; false with a message.
using ResetDevmode =
    std::function<bool(const std::vector<std::string>& assignments, std::vector<uint8_t>* devmode)>;

// Runs the script on a printer DC: StartDocW with the document name (documentName when the
// script names none), its pages, EndDoc. After a failed call drawing stops, and an open page and
// the document are still ended so that the spool side sees its ends. *hdc follows ResetDCW.
RunReport RunScript(const Script& script, HDC* hdc, const std::u16string& documentName,
                    std::vector<uint8_t> devmode, const ResetDevmode& resetDevmode);

}  // namespace printscript
