// The drawing script's runner: each command as the GDI calls an application would make on a
// printer DC, so that the driver's hooks see what they see on Windows. The first failed call
// stops the drawing; the open page and the document are still ended.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "print_script.h"
#include "winsub/errors.h"
#include "winsub/host/gdi_host.h"

namespace printscript {
namespace {

// Goes in as the background half of MAKEROP4 in DrawImage, so pixels under a 0 in the mask stay as
// they were on the page.
constexpr DWORD kDestinationRop = 0x00AA0029u;  // keeps the destination where a mask is 0
constexpr INT kPassthroughEscape = 19;

// Holds the state that outlives a single command: the pixel density, the page and brush flags, and
// the pen, brush and font it created. Each command method answers false to stop the drawing, and
// by then Check or Dots has put the reason in report_.
class Runner {
 public:
  // Keeps a pointer to the caller's DC handle and a reference to its reset callback, so both must
  // outlive the Runner. The DEVMODE bytes are its own copy, which Reset edits.
  Runner(HDC* hdc, const ResetDevmode& reset, std::vector<uint8_t> devmode)
      : hdc_(hdc), reset_(reset), devmode_(std::move(devmode)) {
    ReadResolution();
  }

  // Starts the document, executes commands until one answers false, then ends whatever was opened.
  // When StartDocW fails it returns at once, because there is no document to end and no command
  // has created an object yet.
  RunReport Run(const Script& script, const std::u16string& documentName) {
    std::u16string name = documentName;
    // The name is needed before the first command runs, so the list is searched ahead of time.
    // With several document commands the last one wins.
    for (const Command& c : script.commands)
      if (c.op == Op::kDocument) name = c.text;
    DOCINFOW doc = {sizeof(DOCINFOW), name.c_str(), nullptr, nullptr, 0};
    line_ = 0;
    INT job = StartDocW(*hdc_, &doc);
    if (!Check(job > 0, "StartDocW")) return report_;
    report_.job = static_cast<DWORD>(job);
    for (const Command& c : script.commands) {
      line_ = c.line;
      if (!Execute(c)) break;
    }
    // These calls run after a failed command too. Check keeps the first failure, so an EndPage
    // that fails as a consequence can't hide the cause.
    if (pageOpen_) Check(EndPage(*hdc_) > 0, "EndPage");
    Check(EndDoc(*hdc_) > 0, "EndDoc");
    ReleaseObjects();
    CountLeftToGdi();
    return report_;
  }

 private:
  // Records the first failed call with its last error; answers ok.
  bool Check(bool ok, const char* call) {
    if (!ok && !report_.failed && !report_.badInput) {
      report_.failed = true;
      report_.call = call;
      report_.lastError = GetLastError();
      report_.line = line_;
    }
    return ok;
  }
  // Converts a script length to device dots with the density of its axis. A length that doesn't
  // fit is reported as badInput with its own message, not as a failed GDI call, and a later
  // failing call won't overwrite it.
  bool Dots(const Length& length, bool vertical, LONG* dots) {
    if (ToDots(length, vertical ? dpiY_ : dpiX_, dots)) return true;
    report_.badInput = true;
    report_.line = line_;
    report_.message =
        "a length past the device's coordinate range at " + std::to_string(vertical ? dpiY_ : dpiX_) + " dpi";
    return false;
  }
  bool DotsOf(const Point& p, POINT* out) {
    LONG x = 0, y = 0;
    if (!Dots(p.x, false, &x) || !Dots(p.y, true, &y)) return false;
    *out = POINT{x, y};
    return true;
  }
  bool DotsOf(const std::vector<Point>& points, std::vector<POINT>* out) {
    out->resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
      if (!DotsOf(points[i], &(*out)[i])) return false;
    return true;
  }
  // The box holds left, top, right and bottom in that order, so odd indexes are vertical and use
  // dpiY_: k = 1 is the top and k = 3 the bottom.
  bool BoxOf(const Command& c, RECT* r) {
    LONG v[4];
    for (int k = 0; k < 4; ++k)
      if (!Dots(c.box[k], k % 2 == 1, &v[k])) return false;
    *r = RECT{v[0], v[1], v[2], v[3]};
    return true;
  }
  // Called again after each reset, since a new DEVMODE may change the density. The fallback to 96
  // keeps a zero or negative answer out of the length conversion.
  void ReadResolution() {
    dpiX_ = GetDeviceCaps(*hdc_, LOGPIXELSX);
    dpiY_ = GetDeviceCaps(*hdc_, LOGPIXELSY);
    if (dpiX_ <= 0) dpiX_ = 96;
    if (dpiY_ <= 0) dpiY_ = 96;
  }
  // The engine device outlives ResetDCW, so its log holds the whole document.
  void CountLeftToGdi() {
    report_.leftToGdi = static_cast<long long>(winsub::ddi::CallLog(winsub::gdi::DeviceOfDc(*hdc_)).size());
  }

  // Selects one of our objects in place of the last, keeping the DC's own first object to
  // restore at the end.
  bool Select(HGDIOBJ object, HGDIOBJ* ours, HGDIOBJ* original, const char* call) {
    // Callers pass the result of a Create call directly, so a null object means that call failed,
    // and it is reported under its name.
    if (!Check(object != nullptr, call)) return false;
    HGDIOBJ old = SelectObject(*hdc_, object);
    if (!Check(old != nullptr && old != HGDI_ERROR, "SelectObject")) {
      // The new object never got into the DC, so it is deleted here; the previous one stays
      // selected and still belongs to *ours.
      DeleteObject(object);
      return false;
    }
    // Only the first selection sees the DC's own object; later ones get back our previous object.
    // That one can be deleted now because it has just been replaced in the DC, and GDI objects
    // must not be deleted while selected.
    if (!*original) *original = old;
    if (*ours) DeleteObject(*ours);
    *ours = object;
    return true;
  }
  // Puts the DC's own object back before deleting ours. The original stays recorded, so a later
  // Select doesn't need to capture it again. Does nothing when we have no object selected.
  void Restore(HGDIOBJ* ours, HGDIOBJ original) {
    if (!*ours) return;
    SelectObject(*hdc_, original);
    DeleteObject(*ours);
    *ours = nullptr;
  }
  void ReleaseObjects() {
    Restore(&pen_, originalPen_);
    Restore(&brush_, originalBrush_);
    Restore(&font_, originalFont_);
  }

  // Widths and dashes are measured on the horizontal axis, even where the two densities differ. A
  // plain pen goes through CreatePen; an extended one adds cap, join, type and dash lengths.
  bool Pen(const Command& c) {
    LONG width = 0;
    if (!Dots(c.width, false, &width)) return false;
    if (!c.extended)
      return Select(CreatePen(static_cast<INT>(c.style), width, c.color), &pen_, &originalPen_, "CreatePen");
    std::vector<DWORD> dashes;
    for (const Length& dash : c.dashes) {
      LONG d = 0;
      if (!Dots(dash, false, &d)) return false;
      dashes.push_back(static_cast<DWORD>(d));
    }
    LOGBRUSH brush = {BS_SOLID, c.color, 0};
    DWORD style = c.style | c.cap | c.join | (c.geometric ? PS_GEOMETRIC : PS_COSMETIC);
    // An empty dash list is passed as count 0 with a null pointer, the form ExtCreatePen expects
    // for styles other than PS_USERSTYLE.
    return Select(ExtCreatePen(style, static_cast<DWORD>(width), &brush, static_cast<DWORD>(dashes.size()),
                               dashes.empty() ? nullptr : dashes.data()),
                  &pen_, &originalPen_, "ExtCreatePen");
  }

  bool Brush(const Command& c) {
    // Figure and Path read this flag to leave out the fill, so it must be updated by every brush
    // command, including those that bring a real brush back.
    brushNone_ = c.brushStyle == BS_NULL;
    if (brushNone_) {
      // Figures are then outlined only; patblt paints with the DC's own brush.
      Restore(&brush_, originalBrush_);
      return true;
    }
    if (c.brushStyle == BS_SOLID)
      return Select(CreateSolidBrush(c.color), &brush_, &originalBrush_, "CreateSolidBrush");
    if (c.brushStyle == BS_HATCHED)
      return Select(CreateHatchBrush(static_cast<INT>(c.hatch), c.color), &brush_, &originalBrush_,
                    "CreateHatchBrush");
    // What is left is a pattern brush, built from the image that LoadScriptImages put in the
    // command.
    std::vector<uint8_t> dib = PackedDib(c.image);
    return Select(CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS), &brush_, &originalBrush_,
                  "CreateDIBPatternBrushPt");
  }

  bool Font(const Command& c) {
    LONG height = 0;
    // The command's width field carries the font height here, hence the vertical density.
    if (!Dots(c.width, true, &height)) return false;
    LOGFONTW font = {};
    // A negative lfHeight asks for the character height without internal leading, a positive one
    // for the cell height. 50 dots becomes -50.
    font.lfHeight = -height;
    font.lfWeight = c.bold ? 700 : 400;
    font.lfItalic = c.italic ? 1 : 0;
    font.lfEscapement = font.lfOrientation = c.tenthsOfDegree;
    // The structure was zeroed above, so a name shorter than the lfFaceName array is terminated
    // without copying a null.
    std::memcpy(font.lfFaceName, c.face.data(), c.face.size() * sizeof(char16_t));
    // Remembered for the text commands that follow: Text then passes its code units as glyph
    // indexes until another font command changes this.
    glyphIndex_ = c.glyphIndex;
    return Select(CreateFontIndirectW(&font), &font_, &originalFont_, "CreateFontIndirectW");
  }

  // A figure drawn without a brush goes through a path and is only stroked, as GDI draws it
  // with a null brush.
  template <typename Draw>
  bool Figure(const char* call, Draw figure) {
    if (!brushNone_) return Check(figure(), call);
    return Check(BeginPath(*hdc_), "BeginPath") && Check(figure(), call) &&
           Check(EndPath(*hdc_), "EndPath") && Check(StrokePath(*hdc_), "StrokePath");
  }

  bool Clip(const Command& c) {
    // A null region removes the clipping altogether.
    if (c.clip == 0) return Check(SelectClipRgn(*hdc_, nullptr) != ERROR_REGION, "SelectClipRgn");
    if (c.clip == 1) {
      RECT r;
      // IntersectClipRect can only shrink the current region, so the old clip is dropped first;
      // otherwise two clip commands in a row would leave just their overlap.
      return BoxOf(c, &r) && Check(SelectClipRgn(*hdc_, nullptr) != ERROR_REGION, "SelectClipRgn") &&
             Check(IntersectClipRect(*hdc_, r.left, r.top, r.right, r.bottom) != ERROR_REGION,
                   "IntersectClipRect");
    }
    std::vector<POINT> points;
    // RGN_COPY makes the polygon replace the old clip, so no separate removal is needed here.
    return DotsOf(c.points, &points) && Check(BeginPath(*hdc_), "BeginPath") &&
           Check(Polygon(*hdc_, points.data(), static_cast<INT>(points.size())), "Polygon") &&
           Check(EndPath(*hdc_), "EndPath") && Check(SelectClipPath(*hdc_, RGN_COPY), "SelectClipPath");
  }

  // Replays the steps inside one path bracket, then paints it. The Poly...To calls continue from
  // the current position, which is why the order of the steps matters.
  bool Path(const Command& c) {
    if (!Check(BeginPath(*hdc_), "BeginPath")) return false;
    for (const PathStep& step : c.path) {
      std::vector<POINT> points;
      if (!DotsOf(step.points, &points)) return false;
      bool ok = true;
      const char* call = "CloseFigure";
      switch (step.kind) {
        case PathStepKind::kMove:
          call = "MoveToEx";
          ok = MoveToEx(*hdc_, points[0].x, points[0].y, nullptr);
          break;
        case PathStepKind::kLine:
          call = "PolylineTo";
          ok = PolylineTo(*hdc_, points.data(), static_cast<DWORD>(points.size()));
          break;
        case PathStepKind::kBezier:
          call = "PolyBezierTo";
          ok = PolyBezierTo(*hdc_, points.data(), static_cast<DWORD>(points.size()));
          break;
        case PathStepKind::kClose:
          ok = CloseFigure(*hdc_);
          break;
      }
      if (!Check(ok, call)) return false;
    }
    if (!Check(EndPath(*hdc_), "EndPath")) return false;
    // pathEnd 1 means stroke only, 2 fill only, and other values both. A missing brush cancels the
    // fill: "both" turns into a stroke, and 2 leaves neither.
    bool fill = c.pathEnd != 1 && !brushNone_, stroke = c.pathEnd != 2;
    // One combined call, because painting a path discards it: FillPath followed by StrokePath
    // would find nothing to stroke.
    if (fill && stroke) return Check(StrokeAndFillPath(*hdc_), "StrokeAndFillPath");
    if (fill) return Check(FillPath(*hdc_), "FillPath");
    if (stroke) return Check(StrokePath(*hdc_), "StrokePath");
    return Check(AbortPath(*hdc_), "AbortPath");  // a fill without a brush draws nothing
  }

  bool Text(const Command& c) {
    POINT at;
    RECT box = {};
    if (!DotsOf(c.points[0], &at) || (c.hasBox && !BoxOf(c, &box))) return false;
    std::vector<INT> dx;
    for (const Length& advance : c.dx) {
      LONG d = 0;
      if (!Dots(advance, false, &d)) return false;
      dx.push_back(d);
    }
    // A box is filled with the background colour behind the text. Without one, ETO_OPAQUE is left
    // out and the rectangle pointer is null.
    UINT options = (glyphIndex_ ? ETO_GLYPH_INDEX : 0) | (c.hasBox ? ETO_OPAQUE : 0);
    return Check(ExtTextOutW(*hdc_, at.x, at.y, options, c.hasBox ? &box : nullptr, c.text.c_str(),
                             static_cast<UINT>(c.text.size()), dx.empty() ? nullptr : dx.data()),
                 "ExtTextOutW");
  }

  // A DIB section holding the image, in a memory DC of its own.
  struct Source {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The DC goes first: the bitmap is still selected into it, and DeleteObject fails on a
    // selected bitmap.
    ~Source() {
      if (dc) DeleteDC(dc);
      if (bitmap) DeleteObject(bitmap);
    }
  };
  // On failure the handles made so far stay in *source, whose destructor frees them. The header in
  // dib and the pixels copied must come from the same image, since the section is sized by the
  // header.
  bool MakeSource(const std::vector<uint8_t>& dib, const Image& image, Source* source) {
    void* bits = nullptr;
    source->dc = CreateCompatibleDC(nullptr);
    if (!Check(source->dc != nullptr, "CreateCompatibleDC")) return false;
    source->bitmap = CreateDIBSection(source->dc, reinterpret_cast<const BITMAPINFO*>(dib.data()),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!Check(source->bitmap != nullptr && bits != nullptr, "CreateDIBSection")) return false;
    std::memcpy(bits, image.bits.data(), image.bits.size());
    // A memory DC starts without a bitmap, so the previous one may be none.
    return Check(SelectObject(source->dc, source->bitmap) != HGDI_ERROR, "SelectObject");
  }

  // Three routes to the device: via 2 sends the DIB directly, via 1 stretches from a memory DC,
  // and other values copy pixel for pixel, with a mask if there is one.
  bool DrawImage(const Command& c) {
    POINT at;
    if (!DotsOf(c.points[0], &at)) return false;
    const Image& image = c.image;
    std::vector<uint8_t> dib = PackedDib(image);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    if (c.via == 2) {
      // The pixels are the tail of the packed DIB, after header and colours. With 1064 bytes in
      // all and 1000 of pixels, they start at offset 64.
      const void* bits = dib.data() + (dib.size() - image.bits.size());
      return Check(SetDIBitsToDevice(*hdc_, at.x, at.y, static_cast<DWORD>(image.width),
                                     static_cast<DWORD>(image.height), 0, 0, 0,
                                     static_cast<UINT>(image.height), bits, info, DIB_RGB_COLORS) > 0,
                   "SetDIBitsToDevice");
    }
    Source source;
    if (!MakeSource(dib, image, &source)) return false;
    if (c.via == 1) {
      // Without a size the image takes one dot per pixel; with one, the size is converted to dots
      // per axis.
      LONG w = image.width, h = image.height;
      if (c.hasSize && (!Dots(c.size[0], false, &w) || !Dots(c.size[1], true, &h))) return false;
      return Check(StretchBlt(*hdc_, at.x, at.y, w, h, source.dc, 0, 0, image.width, image.height, c.rop),
                   "StretchBlt");
    }
    if (!c.hasMask)
      return Check(BitBlt(*hdc_, at.x, at.y, image.width, image.height, source.dc, 0, 0, c.rop), "BitBlt");
    std::vector<uint8_t> maskDib = PackedDib(c.mask);
    Source mask;
    if (!MakeSource(maskDib, c.mask, &mask)) return false;
    return Check(MaskBlt(*hdc_, at.x, at.y, image.width, image.height, source.dc, 0, 0, mask.bitmap, 0, 0,
                         MAKEROP4(c.rop, kDestinationRop)),
                 "MaskBlt");
  }

  // The driver's answer is recorded whatever its value and never goes through Check, so an escape
  // that is refused or unsupported doesn't stop the drawing.
  void Escape(const Command& c, int code, const std::vector<uint8_t>& input) {
    std::vector<uint8_t> output(static_cast<size_t>(c.outBytes));
    INT answer = ExtEscape(*hdc_, code, static_cast<INT>(input.size()),
                           reinterpret_cast<LPCSTR>(input.empty() ? nullptr : input.data()), c.outBytes,
                           reinterpret_cast<LPSTR>(output.empty() ? nullptr : output.data()));
    report_.escapes.push_back({c.line, code, answer, output});
  }

  bool Reset(const Command& c) {
    // ResetDCW isn't allowed between StartPage and EndPage, so an open page is ended first.
    // Drawing needs a new page command afterwards.
    if (pageOpen_ && !Check(EndPage(*hdc_) > 0, "EndPage")) return false;
    pageOpen_ = false;
    // The assignments are applied to the DEVMODE kept from the start or from the previous reset,
    // so successive resets add up.
    if (!reset_ || !reset_(c.assignments, &devmode_)) return Check(false, "the DEVMODE of reset");
    HDC reset = ResetDCW(*hdc_, reinterpret_cast<const DEVMODEW*>(devmode_.data()));
    if (!Check(reset != nullptr, "ResetDCW")) return false;
    *hdc_ = reset;
    // Lengths in later commands must use the new density: at 300 dpi an inch is half as many dots
    // as at 600.
    ReadResolution();
    return true;
  }

  bool Execute(const Command& c) {
    std::vector<POINT> points;
    RECT r;
    switch (c.op) {
      // Run has already taken the document name, and a set command makes no GDI call here.
      case Op::kDocument:
      case Op::kSet:
        return true;
      case Op::kPage:
        if (pageOpen_ && !Check(EndPage(*hdc_) > 0, "EndPage")) return false;
        // Cleared before StartPage, so that if it fails Run doesn't end a page that never started.
        pageOpen_ = false;
        if (!Check(StartPage(*hdc_) > 0, "StartPage")) return false;
        pageOpen_ = true;
        ++report_.pages;
        return true;
      case Op::kReset:
        return Reset(c);
      case Op::kPen:
        return Pen(c);
      case Op::kBrush:
        return Brush(c);
      case Op::kTextColor:
        return Check(SetTextColor(*hdc_, c.color) != CLR_INVALID, "SetTextColor");
      case Op::kBackground:
        return Check(SetBkColor(*hdc_, c.color) != CLR_INVALID, "SetBkColor") &&
               Check(SetBkMode(*hdc_, c.mode) != 0, "SetBkMode");
      case Op::kRop2:
        return Check(SetROP2(*hdc_, c.mode) != 0, "SetROP2");
      case Op::kFillMode:
        return Check(SetPolyFillMode(*hdc_, c.mode) != 0, "SetPolyFillMode");
      case Op::kFont:
        return Font(c);
      case Op::kClip:
        return Clip(c);
      case Op::kRect:
        return BoxOf(c, &r) &&
               Figure("Rectangle", [&] { return Rectangle(*hdc_, r.left, r.top, r.right, r.bottom); });
      case Op::kPatBlt:
        // PatBlt wants a width and height where Rectangle takes edges: left 100 and right 350 give
        // a width of 250.
        return BoxOf(c, &r) &&
               Check(PatBlt(*hdc_, r.left, r.top, r.right - r.left, r.bottom - r.top, c.rop), "PatBlt");
      case Op::kLine:
        return DotsOf(c.points, &points) &&
               Check(Polyline(*hdc_, points.data(), static_cast<INT>(points.size())), "Polyline");
      case Op::kPolygon:
        return DotsOf(c.points, &points) && Figure("Polygon", [&] {
                 return Polygon(*hdc_, points.data(), static_cast<INT>(points.size()));
               });
      case Op::kBezier:
        return DotsOf(c.points, &points) &&
               Check(PolyBezier(*hdc_, points.data(), static_cast<DWORD>(points.size())), "PolyBezier");
      case Op::kPath:
        return Path(c);
      case Op::kText:
        return Text(c);
      case Op::kImage:
        return DrawImage(c);
      case Op::kEscape:
        Escape(c, c.mode, c.input);
        return true;
      case Op::kPassthrough: {
        // The escape's input: a 16-bit count, then the bytes.
        std::vector<uint8_t> input = {static_cast<uint8_t>(c.text.size()),
                                      static_cast<uint8_t>(c.text.size() >> 8)};
        for (char16_t unit : c.text) input.push_back(static_cast<uint8_t>(unit));
        Escape(c, kPassthroughEscape, input);
        return true;
      }
    }
    return true;
  }

  HDC* hdc_;
  const ResetDevmode& reset_;
  std::vector<uint8_t> devmode_;
  RunReport report_;
  int line_ = 0;
  int dpiX_ = 96, dpiY_ = 96;
  bool pageOpen_ = false;
  bool brushNone_ = false;
  bool glyphIndex_ = false;
  HGDIOBJ pen_ = nullptr, brush_ = nullptr, font_ = nullptr;
  HGDIOBJ originalPen_ = nullptr, originalBrush_ = nullptr, originalFont_ = nullptr;
};

// The file's bytes, at most limit of them; false when it cannot be read or is larger.
bool ReadFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes) {
  // Opening at the end lets tellg give the size, so the limit is checked before any memory is
  // reserved.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > limit) return false;
  in.seekg(0);
  bytes->resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes->data()), size)) || size == 0;
}

bool LoadImage(const std::string& file, const std::string& baseDir, Image* image, std::string* error) {
  if (file.compare(0, 9, "gradient:") == 0) return true;  // made by the reader
  // Relative names are taken from baseDir: "a.bmp" with "/scripts" becomes "/scripts/a.bmp".
  // Absolute names, or an empty baseDir, leave the name as it is.
  std::string path = file.empty() || file[0] == '/' || baseDir.empty() ? file : baseDir + "/" + file;
  std::vector<uint8_t> bytes;
  // A BMP at the limits: 256 MiB of pixels, a 124-byte header and 256 colours.
  if (!ReadFile(path, kMaxImageBytes + 4096, &bytes)) {
    *error = "cannot read the image file " + file;
    return false;
  }
  std::string why;
  if (!ReadBmp(bytes.data(), bytes.size(), image, &why)) {
    *error = file + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

// Must succeed before RunScript, which draws from the images stored in the commands and reads no
// files. *errorLine is set for every command visited, so it only means something when the answer
// is false.
bool LoadScriptImages(Script* script, const std::string& baseDir, int* errorLine, std::string* error) {
  for (Command& c : script->commands) {
    *errorLine = c.line;
    bool image = c.op == Op::kImage || (c.op == Op::kBrush && c.brushStyle == BS_DIBPATTERNPT);
    if (!image) continue;
    if (!LoadImage(c.file, baseDir, &c.image, error)) return false;
    if (!c.hasMask) continue;
    if (!LoadImage(c.maskFile, baseDir, &c.mask, error)) return false;
    // MaskBlt needs a monochrome mask, and DrawImage uses it from its corner over the full image
    // size, so the dimensions must match exactly.
    if (c.mask.bpp != 1 || c.mask.width != c.image.width || c.mask.height != c.image.height) {
      *error = "a mask is 1 bit a pixel and of the image's size";
      return false;
    }
  }
  return true;
}

// *hdc is replaced if a reset returns another handle, so the caller must go on with the value left
// there. The DC still belongs to the caller; nothing here deletes it.
RunReport RunScript(const Script& script, HDC* hdc, const std::u16string& documentName,
                    std::vector<uint8_t> devmode, const ResetDevmode& resetDevmode) {
  Runner runner(hdc, resetDevmode, std::move(devmode));
  return runner.Run(script, documentName);
}

}  // namespace printscript
