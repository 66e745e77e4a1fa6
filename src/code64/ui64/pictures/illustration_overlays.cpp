// The watermark and copy-guard overlays of the page illustrations. Each draws into a bitmap the
// size of the sheet in the illustration, held in the picture cache's overlay slot, and puts it
// back over the sheet of the picture the layered picture is composing in the cache.
#include "ui64/pictures/illustration_overlays.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/ui_tables/page_pictures.h"

namespace {
constexpr int kFullChannel = 255;
constexpr int kWatermarkDensities = 100;
constexpr int kCopyGuardDensities = 5;
constexpr int kLogicalPointsPerInch = 72;
constexpr int kIllustrationDotsPerInch = 50;  // the sheet's short side in the illustration
constexpr int kPercent = 100;
constexpr LONG kBold = 700;
constexpr LONG kHalfTurnTenths = 1800;
constexpr int kFaceChars = 32;
// Destination OR brush, and destination AND brush.
constexpr DWORD kRopMergeBrush = 0x00FA0089;
constexpr DWORD kRopMaskBrush = 0x00A000C9;

// The watermark block's references, in its order.
enum WatermarkRef : int {
  kRefText,
  kRefFace,
  kRefStyle,
  kRefEffect,
  kRefColour,
  kRefDensity,
  kRefAngle,
  kRefPoints,
  kRefImage,
  kRefScale,
  kRefPosition,
  kRefTile,
  kRefOpaque,
};

enum Effect : int { kEffectFrame = 1, kEffectCircle = 2, kEffectOutline = 3 };
enum FontStyle : int { kStyleBold = 1, kStyleItalic = 2, kStyleBoldItalic = 3 };
// Position codes of a box on the sheet.
enum Position : int {
  kPositionCentre = 0,
  kPositionTopCentre = 2,
  kPositionTopRight = 4,
  kPositionBottomLeft = 8,
  kPositionBottomCentre = 16,
  kPositionBottomRight = 32,
};

// ---- Shared steps ---------------------------------------------------------------------------

// The colour of a colour code over a base value: codes 1 to 6 raise their channels to full,
// any other keeps a grey of the base.
COLORREF ColourOfCode(int code, int base) {
  int red = base, green = base, blue = base;
  switch (code) {
    case 1:
      red = kFullChannel;
      break;
    case 2:
      green = kFullChannel;
      break;
    case 3:
      blue = kFullChannel;
      break;
    case 4:
      green = blue = kFullChannel;
      break;
    case 5:
      red = blue = kFullChannel;
      break;
    case 6:
      red = green = kFullChannel;
      break;
    default:
      break;
  }
  return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

// The sheet's short side in dots.
LONG ShortSide(PrinterContext* context) {
  auto width = static_cast<LONG>(GetMappedValue(context, kSetting_rdmDstPaperWidthDot));
  auto length = static_cast<LONG>(GetMappedValue(context, kSetting_rdmDstPaperLengthDot));
  return width < length ? width : length;
}

// The short side in whole inches; a sheet under an inch (or no resolution) counts as one inch.
LONG WholeInches(PrinterContext* context, LONG shortSide) {
  auto dpi = static_cast<LONG>(GetItemValue(context, kSetting_rdmDstResolutionW));
  LONG inches = dpi > 0 ? shortSide / dpi : 0;
  return inches > 0 ? inches : 1;
}

// A font's height from points: the illustration draws an inch of the sheet as 50 pixels.
LONG FontHeight(PrinterContext* context, LONG points, LONG shortSide) {
  return MulDiv(points, kIllustrationDotsPerInch, kLogicalPointsPerInch) / WholeInches(context, shortSide);
}

// The smallest heights that still show: 3 on a turned line, else 2.
void KeepVisibleHeight(LOGFONTW* font) {
  if (font->lfHeight <= 2 && font->lfEscapement != 0)
    font->lfHeight = 3;
  else if (font->lfHeight <= 1)
    font->lfHeight = 2;
}

void SetFontStyle(LOGFONTW* font, INT_PTR style) {
  if (style == kStyleBold || style == kStyleBoldItalic) font->lfWeight = kBold;
  if (style == kStyleItalic || style == kStyleBoldItalic) font->lfItalic = 1;
}

// The page's font as the overlay's starting point, with the default character set.
LOGFONTW ParentFont(const ControlRecord* control) {
  LOGFONTW font{};
  HWND parent = control->window ? GetParent(control->window) : nullptr;
  auto handle = reinterpret_cast<HFONT>(parent ? SendMessageW(parent, WM_GETFONT, 0, 0) : 0);
  if (handle) GetObjectW(handle, sizeof font, &font);
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = 0;
  return font;
}

void SetFace(LOGFONTW* font, const WCHAR* face) {
  size_t n = 0;
  while (n + 1 < kFaceChars && face[n]) {
    font->lfFaceName[n] = face[n];
    ++n;
  }
  font->lfFaceName[n] = 0;
}

// The text of a setting; empty when the setting is 0 or has none.
void ReadText(PrinterContext* context, WORD setting, WCHAR* buffer) {
  buffer[0] = 0;
  if (setting) GetItemTextById(context, setting, buffer, kScratchTextChars);
}

int TextLength(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// The text's width from its characters' A, B and C widths, with the overhang of a first
// character reaching left and of a last one reaching right.
LONG AbcWidth(HDC dc, const WCHAR* text, int length) {
  LONG total = 0;
  ABC first{}, last{};
  for (int i = 0; i < length; ++i) {
    ABC abc{};
    GetCharABCWidthsW(dc, text[i], text[i], &abc);
    total += abc.abcA + static_cast<LONG>(abc.abcB) + abc.abcC;
    if (i == 0) first = abc;
    last = abc;
  }
  if (length > 0 && first.abcA < 0) total -= first.abcA;
  if (length > 1 && last.abcC < 0) total -= last.abcC;
  return total;
}

// A text's box turned by the font's angle: five points (the four corners, then where the text
// starts) moved so that the box starts at 0, 0, and the box's size.
struct TurnedBox {
  POINT p[5];
  LONG width;
  LONG height;
};

TurnedBox TurnBox(LONG cx, LONG cy, POINT start, int index) {
  TurnedBox box{{{0, 0}, {0, cy}, {cx, cy}, {cx, 0}, start}, 0, 0};
  for (int i = 1; i < 5; ++i) box.p[i] = RotateOverlayPoint(box.p[i], index);
  LONG minX = box.p[0].x, minY = box.p[0].y;
  for (const POINT& q : box.p) {
    minX = std::min(minX, q.x);
    minY = std::min(minY, q.y);
  }
  for (POINT& q : box.p) {
    q.x -= minX;
    q.y -= minY;
    box.width = std::max(box.width, q.x);
    box.height = std::max(box.height, q.y);
  }
  return box;
}

// The circle effect keeps the box square around its centre.
TurnedBox TurnCircleBox(LONG cx, LONG cy, int index) {
  LONG side = std::max(cx, cy) + 12;
  LONG centre = side / 2;
  POINT p0{centre - cx / 2, centre - cy / 2};
  TurnedBox box{
      {p0, {p0.x, p0.y + cy}, {p0.x + cx, p0.y + cy}, {p0.x + cx, p0.y}, {p0.x + 1, p0.y + 5}}, side, side};
  for (POINT& q : box.p) {
    POINT turned = RotateOverlayPoint(POINT{q.x - side / 2, q.y - side / 2}, index);
    q = POINT{turned.x + side / 2, turned.y + side / 2};
  }
  return box;
}

// Where a box of W x H stands on a w x h sheet for a position code.
POINT PlaceBox(INT_PTR code, LONG w, LONG h, LONG boxWidth, LONG boxHeight) {
  switch (code) {
    case kPositionCentre:
      return POINT{w / 2 - boxWidth / 2, h / 2 - boxHeight / 2};
    case kPositionTopCentre:
      return POINT{w / 2 - boxWidth / 2, 0};
    case kPositionTopRight:
      return POINT{w - boxWidth, 0};
    case kPositionBottomLeft:
      return POINT{0, h - boxHeight};
    case kPositionBottomCentre:
      return POINT{w / 2 - boxWidth / 2, h - boxHeight};
    case kPositionBottomRight:
      return POINT{w - boxWidth, h - boxHeight};
    default:
      return POINT{0, 0};
  }
}

// The overlay's bitmap in the cache's overlay slot, selected into its own DC.
struct OverlayFrame {
  HDC cache = nullptr;
  HDC dc = nullptr;
  HGDIOBJ displaced = nullptr;
  LONG width = 0;
  LONG height = 0;
  POINT at{0, 0};  // the frame's place in the cache
};

bool OpenOverlay(PictureState* pictures, int64_t paperWidth, int64_t paperHeight, OverlayFrame* frame) {
  frame->cache = pictures->pictureCacheDc;
  if (!frame->cache) return false;
  frame->dc = CreateCompatibleDC(frame->cache);
  if (!frame->dc) return false;
  frame->width = static_cast<LONG>(paperWidth - 2);
  frame->height = static_cast<LONG>(paperHeight - 2);
  pictures->overlayBitmap = CreateCompatibleBitmap(frame->cache, frame->width, frame->height);
  // Without its bitmap the overlay DC draws into nothing of its own: putting that back would
  // mark the picture with whatever the DC's stock bitmap holds.
  if (!pictures->overlayBitmap) {
    DeleteDC(frame->dc);
    return false;
  }
  frame->displaced = SelectObject(frame->dc, pictures->overlayBitmap);
  return true;
}

void CloseOverlay(PictureState* pictures, OverlayFrame* frame, DWORD rop) {
  BitBlt(frame->cache, frame->at.x, frame->at.y, frame->width, frame->height, frame->dc, 0, 0, rop);
  if (frame->displaced) SelectObject(frame->dc, frame->displaced);
  if (pictures->overlayBitmap) DeleteObject(pictures->overlayBitmap);
  pictures->overlayBitmap = nullptr;
  DeleteDC(frame->dc);
}

// The frame's top-left corner in the cache, centred on the picture's area.
POINT FramePlace(const RECT* rect, LONG width, LONG height, LONG leftInset, LONG portraitInset,
                 LONG landscapeInset) {
  RECT area = rect ? *rect : RECT{};
  LONG cx = (area.left + area.right) / 2;
  LONG cy = (area.top + area.bottom) / 2;
  LONG top = cy - height / 2 - (width < height ? portraitInset : landscapeInset);
  return POINT{cx - width / 2 - leftInset, top};
}

void FillWith(HDC dc, LONG width, LONG height, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

// When the display cannot show the colour exactly, the text is drawn black on white into a
// second DC and the colour laid on afterwards; null when no second DC is needed or it cannot
// be made.
HDC OpenExactColourDc(HDC overlay, COLORREF colour, LONG width, LONG height, HBITMAP* bitmap,
                      HGDIOBJ* displaced) {
  *bitmap = nullptr;
  *displaced = nullptr;
  if (GetNearestColor(overlay, colour) == colour) return nullptr;
  HDC exact = CreateCompatibleDC(overlay);
  if (!exact) return nullptr;
  *bitmap = CreateCompatibleBitmap(overlay, width, height);
  if (!*bitmap) {
    DeleteDC(exact);
    return nullptr;
  }
  *displaced = SelectObject(exact, *bitmap);
  FillWith(exact, width, height, kWhite);
  return exact;
}

// Lays the real colour from the black-on-white text onto the overlay: blended, the text is
// ANDed in; opaque, the text's hole is cut and filled.
void ApplyExactColour(HDC overlay, HDC exact, HBITMAP bitmap, HGDIOBJ displaced, COLORREF colour, LONG width,
                      LONG height, bool opaque) {
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ oldBrush = SelectObject(exact, brush);
  if (!opaque) {
    PatBlt(exact, 0, 0, width, height, kRopMergeBrush);
    BitBlt(overlay, 0, 0, width, height, exact, 0, 0, SRCAND);
  } else {
    BitBlt(overlay, 0, 0, width, height, exact, 0, 0, SRCAND);
    PatBlt(exact, 0, 0, width, height, DSTINVERT);
    PatBlt(exact, 0, 0, width, height, kRopMaskBrush);
    BitBlt(overlay, 0, 0, width, height, exact, 0, 0, SRCPAINT);
  }
  SelectObject(exact, oldBrush);
  DeleteObject(brush);
  SelectObject(exact, displaced);
  DeleteObject(bitmap);
  DeleteDC(exact);
}

// The pen, text colour and mode of a drawing DC, put back by Restore.
struct TextTools {
  HDC dc;
  COLORREF oldText;
  int oldMode;
  HPEN pen;
  HGDIOBJ oldPen;

  void Restore() {
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
};

TextTools SelectTextTools(HDC dc, COLORREF colour) {
  TextTools tools{dc, SetTextColor(dc, colour), SetBkMode(dc, TRANSPARENT), CreatePen(PS_SOLID, 1, colour),
                  nullptr};
  tools.oldPen = SelectObject(dc, tools.pen);
  return tools;
}

// ---- Watermark ------------------------------------------------------------------------------

// Reads the watermark block's settings by their kind of reading; 0 for a reference of 0.
struct WatermarkSettings {
  PrinterContext* context;
  const WORD* refs;
  INT_PTR Value(int ref) const { return refs[ref] ? GetItemValue(context, refs[ref]) : 0; }
  INT_PTR Code(int ref) const { return refs[ref] ? GetMappedValue(context, refs[ref]) : 0; }
};

void DrawDecoration(HDC dc, const TurnedBox& box, int effect, POINT at) {
  if (effect == kEffectFrame) {
    MoveToEx(dc, at.x + box.p[0].x, at.y + box.p[0].y, nullptr);
    for (int i : {1, 2, 3, 0}) LineTo(dc, at.x + box.p[i].x, at.y + box.p[i].y);
  } else if (effect == kEffectCircle) {
    int endX = at.x + box.width, endY = at.y + box.height / 2;
    Arc(dc, at.x, at.y, at.x + box.width, at.y + box.height, endX, endY, endX, endY);
  }
}

void DrawWatermarkText(const WatermarkSettings& s, HDC dc, const ControlRecord* control, COLORREF colour,
                       LONG shortSide, LONG w, LONG h) {
  TextTools tools = SelectTextTools(dc, colour);
  LOGFONTW logfont = ParentFont(control);
  WCHAR text[kScratchTextChars];
  if (s.refs[kRefFace]) {
    ReadText(s.context, s.refs[kRefFace], text);
    SetFace(&logfont, text);
  }
  if (s.refs[kRefPoints])
    logfont.lfHeight = FontHeight(s.context, static_cast<LONG>(s.Code(kRefPoints)), shortSide);
  if (s.refs[kRefAngle]) logfont.lfEscapement = static_cast<LONG>(s.Code(kRefAngle)) * 10;
  KeepVisibleHeight(&logfont);
  if (s.refs[kRefStyle]) SetFontStyle(&logfont, s.Value(kRefStyle));
  HFONT font = CreateFontIndirectW(&logfont);
  HGDIOBJ oldFont = SelectObject(dc, font);
  auto effect = static_cast<int>(s.Value(kRefEffect));
  if (effect == kEffectOutline) BeginPath(dc);
  ReadText(s.context, s.refs[kRefText], text);
  int length = TextLength(text);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, length, &extent);
  if (extent.cx > 0 && extent.cy > 0) {
    LONG cx = std::max(extent.cx, AbcWidth(dc, text, length)) + 2;
    LONG cy = extent.cy + 10;
    int index = OverlayAngleIndex(logfont.lfEscapement / 10);
    TurnedBox box =
        effect == kEffectCircle ? TurnCircleBox(cx, cy, index) : TurnBox(cx, cy, POINT{1, 5}, index);
    auto draw = [&](POINT at) {
      TextOutW(dc, at.x + box.p[4].x, at.y + box.p[4].y, text, length);
      DrawDecoration(dc, box, effect, at);
    };
    if (s.Value(kRefTile) == 1) {
      for (LONG y = 0; y < h; y += box.height + 1)
        for (LONG x = 0; x < w; x += box.width + 1) draw(POINT{x, y});
    } else {
      draw(PlaceBox(s.Value(kRefPosition), w, h, box.width, box.height));
    }
    if (effect == kEffectOutline) {
      EndPath(dc);
      StrokePath(dc);
    }
  } else if (effect == kEffectOutline) {
    EndPath(dc);
  }
  tools.Restore();
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// The image file stretched to its printed size on the illustration's sheet, tiled or placed.
// The image of the path the settings name, kept in the picture record: the preview repaints often,
// and the file is read again only when the path changes.
HBITMAP WatermarkImageOf(const WatermarkSettings& s, PictureState* pictures, LONG* wi, LONG* hi) {
  WCHAR path[kScratchTextChars];
  ReadText(s.context, s.refs[kRefImage], path);
  if (!pictures->watermarkImageTried || std::u16string_view(path) != pictures->watermarkImagePath) {
    if (pictures->watermarkImage) DeleteObject(pictures->watermarkImage);
    pictures->watermarkImage =
        LoadDibFile(path, &pictures->watermarkImageWidth, &pictures->watermarkImageHeight);
    std::memcpy(pictures->watermarkImagePath, path, sizeof path);
    pictures->watermarkImageTried = 1;
  }
  *wi = pictures->watermarkImageWidth;
  // A top-down file gives its height negative; the picture is as tall either way.
  *hi = pictures->watermarkImageHeight < 0 ? -pictures->watermarkImageHeight : pictures->watermarkImageHeight;
  return pictures->watermarkImage;
}

void DrawWatermarkImage(const WatermarkSettings& s, PictureState* pictures, HDC dc, LONG shortSide, LONG w,
                        LONG h) {
  auto scale = static_cast<LONG>(s.Code(kRefScale));
  LONG wi = 0, hi = 0;
  HBITMAP image = WatermarkImageOf(s, pictures, &wi, &hi);
  if (!image) return;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ displaced = SelectObject(source, image);
  auto dpi = static_cast<LONG>(GetItemValue(s.context, kSetting_rdmDstResolutionW));
  LONG side = shortSide > 0 ? shortSide : 1;
  auto printed = [&](LONG natural) {
    LONG size = (natural * scale / kPercent) * (dpi / kPercent);
    size = size * kIllustrationDotsPerInch / side;
    return natural > 0 && size < 1 ? 1 : size;
  };
  LONG width = printed(wi), height = printed(hi);
  if (width > 0 && height > 0) {
    if (s.Value(kRefTile) == 1) {
      HDC tile = CreateCompatibleDC(dc);
      HBITMAP tileBitmap = tile ? CreateCompatibleBitmap(dc, width, height) : nullptr;
      if (tileBitmap) {
        HGDIOBJ old = SelectObject(tile, tileBitmap);
        StretchBlt(tile, 0, 0, width, height, source, 0, 0, wi, hi, SRCCOPY);
        for (LONG y = 0; y < h; y += height)
          for (LONG x = 0; x < w; x += width) BitBlt(dc, x, y, width, height, tile, 0, 0, SRCCOPY);
        SelectObject(tile, old);
        DeleteObject(tileBitmap);
      }
      if (tile) DeleteDC(tile);
    } else {
      POINT at = PlaceBox(s.Value(kRefPosition), w, h, width, height);
      StretchBlt(dc, at.x, at.y, width, height, source, 0, 0, wi, hi, SRCCOPY);
    }
  }
  SelectObject(source, displaced);
  DeleteDC(source);
}

// ---- Copy guard -----------------------------------------------------------------------------

// The copy-guard font from the copy-protection settings; the second one turned half a turn
// further for reversed rows.
LOGFONTW CopyGuardFont(PrinterContext* context, const ControlRecord* control, LONG shortSide) {
  LOGFONTW logfont = ParentFont(control);
  WCHAR face[kScratchTextChars];
  ReadText(context, kSetting_rdmCopyProtectFontName, face);
  SetFace(&logfont, face);
  logfont.lfHeight = FontHeight(
      context, static_cast<LONG>(GetMappedValue(context, kSetting_rdmCopyProtectFontPoint)), shortSide);
  logfont.lfEscapement = static_cast<LONG>(GetMappedValue(context, kSetting_rdmCopyProtectAngle)) * 10;
  KeepVisibleHeight(&logfont);
  SetFontStyle(&logfont, GetItemValue(context, kSetting_rdmCopyProtectFontStyle));
  return logfont;
}

// The copied sheet's text rows: every second row runs from the right edge leftwards in the
// reversed font when reverse is on.
void DrawCopyGuardText(PrinterContext* context, HDC dc, const ControlRecord* control, COLORREF colour,
                       LONG shortSide, LONG w, LONG h) {
  TextTools tools = SelectTextTools(dc, colour);
  LOGFONTW logfont = CopyGuardFont(context, control, shortSide);
  HFONT normal = CreateFontIndirectW(&logfont);
  HGDIOBJ oldFont = SelectObject(dc, normal);
  HFONT reversed = nullptr;
  bool outline = GetItemValue(context, kSetting_rdmCopyProtectFuncSelectOutline) != 0;
  if (outline) BeginPath(dc);
  WCHAR text[kScratchTextChars];
  ReadText(context, kSetting_rdmCopyProtectChar, text);
  int length = TextLength(text);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, length, &extent);
  LONG cx = std::max(extent.cx, AbcWidth(dc, text, length));
  LONG cy = extent.cy;
  if (cx > 0 && cy > 0) {
    TurnedBox box = TurnBox(cx, cy, POINT{0, 0}, OverlayAngleIndex(logfont.lfEscapement / 10));
    bool reverse = GetItemValue(context, kSetting_rdmCopyProtectFuncSelectReverse) == 1;
    TurnedBox back{};
    if (reverse) {
      LOGFONTW turned = logfont;
      turned.lfEscapement += logfont.lfEscapement < kHalfTurnTenths ? kHalfTurnTenths : -kHalfTurnTenths;
      back = TurnBox(cx, cy, POINT{0, 0}, OverlayAngleIndex(turned.lfEscapement / 10));
      reversed = CreateFontIndirectW(&turned);
    }
    LONG pitch = static_cast<LONG>(GetItemValue(context, kSetting_rdmCopyProtectLinePitch)) / 70;
    if (GetItemValue(context, kSetting_rdmCopyProtectFuncSelectRepeat) == 1) {
      int row = 1;
      for (LONG y = 0; y < h; y += pitch + box.height, ++row) {
        if (reverse && row % 2 == 0) {
          SelectObject(dc, reversed);
          for (LONG x = w; x > 0; x -= back.width + 1)
            TextOutW(dc, x - box.p[4].x, y + back.p[4].y, text, length);
        } else {
          SelectObject(dc, normal);
          for (LONG x = 0; x < w; x += box.width + 1)
            TextOutW(dc, x + box.p[4].x, y + box.p[4].y, text, length);
        }
        if (pitch + box.height <= 0) break;
      }
    } else {
      POINT at = PlaceBox(GetItemValue(context, kSetting_rdmCopyProtectPosi), w, h, box.width, box.height);
      TextOutW(dc, at.x + box.p[4].x, at.y + box.p[4].y, text, length);
    }
  }
  if (outline) {
    EndPath(dc);
    StrokePath(dc);
  }
  tools.Restore();
  SelectObject(dc, oldFont);
  DeleteObject(normal);
  if (reversed) DeleteObject(reversed);
}

// The copied sheet shows the density the copy guard prints with, not the user's.
int CopyGuardDensity(PrinterContext* context, const ControlRecord* control) {
  bool guard = GetItemValue(context, kSetting_rdmCopyProtectFuncSelectCopyGuard) != 0;
  DWORD density = control->controlId == kControl_RPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW && guard
                      ? DescItemDefault(kSetting_rdmCopyProtectDensity, context)
                      : static_cast<DWORD>(GetMappedValue(context, kSetting_rdmCopyProtectDensity));
  return static_cast<BYTE>(density);
}
}  // namespace

int OverlayAngleIndex(int degrees) {
  int wrapped = degrees % kRotationSteps;
  return (kRotationSteps - wrapped) % kRotationSteps;
}

POINT RotateOverlayPoint(POINT point, int index) {
  int a = ((index % kRotationSteps) + kRotationSteps) % kRotationSteps;
  const SHORT* sines = GetRotationSines();
  const SHORT* cosines = GetRotationCosines();
  return POINT{(cosines[a] * point.x - sines[a] * point.y) / 100,
               (sines[a] * point.x + cosines[a] * point.y) / 100};
}

// While a stamp dialog is open the previews show the stamp it edits, before stamp printing is
// turned on.
static bool StampDialogOpen(PrinterContext* context) {
  for (WORD id : {kPage_RPD_IDD_DIALOG_STAMP_CHAR, kPage_RPD_IDD_DIALOG_STAMP_IMAGE}) {
    const PageRecord* page = FindPageRecord(context, id);
    if (page && page->modalOpen) return true;
  }
  return false;
}

void DrawWatermarkPreview(PrinterContext* context, const ControlRecord* control, int64_t paperWidth,
                          int64_t paperHeight, HDC, const RECT* rect) {
  PictureState* pictures = GetPictureState(context);
  if (!pictures || !control || !control->extraBlock || control->extraBlock->tag != kWatermarkPreviewBlockTag)
    return;
  if (GetMappedValue(context, kSetting_rdmFuncSelectWaterMark) == 0 && !StampDialogOpen(context)) return;
  const auto* block = reinterpret_cast<const WatermarkPreviewBlock*>(control->extraBlock);
  WatermarkSettings s{context, block->refs};
  LONG shortSide = ShortSide(context);
  OverlayFrame frame;
  if (!OpenOverlay(pictures, paperWidth, paperHeight, &frame)) return;
  frame.at = FramePlace(rect, frame.width, frame.height, 1, 2, 3);
  bool opaque = s.Code(kRefOpaque) != 0;
  if (opaque)
    BitBlt(frame.dc, 0, 0, frame.width, frame.height, frame.cache, frame.at.x, frame.at.y, SRCCOPY);
  else
    FillWith(frame.dc, frame.width, frame.height, kWhite);
  INT_PTR kind = GetMappedValue(context, kSetting_rdmWmKind);
  if (kind == kStampText) {
    auto density = static_cast<int>(s.Code(kRefDensity));
    int base = MulDiv(kFullChannel, kWatermarkDensities - density, kWatermarkDensities);
    COLORREF colour = ColourOfCode(static_cast<int>(s.Value(kRefColour)), base);
    HBITMAP exactBitmap = nullptr;
    HGDIOBJ exactDisplaced = nullptr;
    HDC exact = OpenExactColourDc(frame.dc, colour, frame.width, frame.height, &exactBitmap, &exactDisplaced);
    DrawWatermarkText(s, exact ? exact : frame.dc, control, exact ? kBlack : colour, shortSide, frame.width,
                      frame.height);
    if (exact)
      ApplyExactColour(frame.dc, exact, exactBitmap, exactDisplaced, colour, frame.width, frame.height,
                       opaque);
  } else if (kind == kStampImage && block->refs[kRefImage]) {
    DrawWatermarkImage(s, pictures, frame.dc, shortSide, frame.width, frame.height);
  }
  CloseOverlay(pictures, &frame, opaque ? SRCCOPY : SRCAND);
}

void DrawCopyGuardPreview(PrinterContext* context, const ControlRecord* control, int64_t paperWidth,
                          int64_t paperHeight, HDC, const RECT* rect) {
  PictureState* pictures = GetPictureState(context);
  if (!pictures || !control) return;
  if (control->controlId != kControl_RPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW &&
      control->controlId != kControl_RPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW)
    return;
  if (GetMappedValue(context, kSetting_rdmFuncSelectCopyProtect) == 0) return;
  LONG shortSide = ShortSide(context);
  OverlayFrame frame;
  if (!OpenOverlay(pictures, paperWidth, paperHeight, &frame)) return;
  frame.at = FramePlace(rect, frame.width, frame.height, 2, 2, 1);
  BitBlt(frame.dc, 0, 0, frame.width, frame.height, frame.cache, frame.at.x, frame.at.y, SRCCOPY);
  int density = CopyGuardDensity(context, control);
  int base = MulDiv(kFullChannel, kCopyGuardDensities - density, kCopyGuardDensities);
  COLORREF colour = ColourOfCode(static_cast<int>(GetItemValue(context, kSetting_rdmCopyProtectColor)), base);
  HBITMAP exactBitmap = nullptr;
  HGDIOBJ exactDisplaced = nullptr;
  HDC exact = OpenExactColourDc(frame.dc, colour, frame.width, frame.height, &exactBitmap, &exactDisplaced);
  HDC dc = exact ? exact : frame.dc;
  COLORREF drawing = exact ? kBlack : colour;
  bool guard = GetItemValue(context, kSetting_rdmCopyProtectFuncSelectCopyGuard) != 0;
  if (control->controlId == kControl_RPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW || guard)
    FillWith(dc, frame.width, frame.height, drawing);
  if (control->controlId == kControl_RPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW)
    DrawCopyGuardText(context, dc, control, drawing, shortSide, frame.width, frame.height);
  if (exact)
    ApplyExactColour(frame.dc, exact, exactBitmap, exactDisplaced, colour, frame.width, frame.height, true);
  CloseOverlay(pictures, &frame, SRCCOPY);
}
