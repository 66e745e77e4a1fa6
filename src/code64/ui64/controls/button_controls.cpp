#include "ui64/controls/button_controls.h"

#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/kind_support.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/session/page_lookups.h"

namespace {
constexpr int kStringChars = 1025;
constexpr int kCaptionChars = 256;  // the face painter's 512-byte caption buffer
constexpr UINT kFaceStyleMask = 0x0F;
constexpr UINT kFaceStyleBevel = 2;
constexpr UINT kFaceStyleQuadrants = 4;
// The quadrant pictures of style 4: the left half's by bits 0x30, the right half's by 0xC0.
constexpr WORD kQuadrantPictureA = 220;
constexpr WORD kQuadrantPictureB = 221;
constexpr WORD kQuadrantPictureC = 222;
// Draw flags of the pictures on a face: centred both ways over the face (two-line buttons),
// over the face at the position given (the others); the four quarters of a quadrant picture,
// each anchored to its own corner.
constexpr UINT kTwoLinePictureFlags = kPictureOver | kPictureCentred;
constexpr UINT kButtonPictureFlags = kPictureOver;
constexpr UINT kQuarterFlags[4] = {kPictureOpaque, kPictureOpaque | kPictureBottom,
                                   kPictureOpaque | kPictureRight,
                                   kPictureOpaque | kPictureRight | kPictureBottom};
// The two-line caption's margins: the text stands 8 pixels in, the text 7 below the title.
constexpr int kTwoLineMargin = 8;
constexpr int kTwoLineGap = 7;
constexpr int kSeparatorAbove = 4;
constexpr WCHAR kNoCaptionRowText[] = u"...";

const DescItem* NodeOf(const ControlRecord* control) {
  return static_cast<const DescItem*>(control->constraintNode);
}

// One picture of a face, straight into the face's DC.
void DrawFacePicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control, HDC dc,
                     const RECT* rect, int x, int y, WORD picture, UINT flags) {
  DrawPictureLayer(context, page, control, dc, rect, x, y, picture, flags, 0);
}

int TextLength(const WCHAR* text) {
  int length = 0;
  while (text[length]) ++length;
  return length;
}

void CopyText(WCHAR* buffer, int capacity, const WCHAR* text) {
  int i = 0;
  for (; i + 1 < capacity && text[i]; ++i) buffer[i] = text[i];
  buffer[i] = 0;
}

// The codes of the node's value list up to the first 0 that no hide judge removes, in order.
template <typename Visit>
void ForEachVisibleCode(PrinterContext* context, const DescItem* node, Visit visit) {
  if (!node) return;
  DescItem copy = ImgRead(node);
  if (!ImgIsListType(copy.type)) return;
  for (auto* entry = static_cast<const DescValue*>(copy.values); entry; entry = ImgRead(entry).next) {
    WORD code = static_cast<WORD>(ImgRead(entry).optionCode);
    if (code == 0) return;
    if (IsOptionDisabled(node, code, context)) continue;
    if (!visit(code)) return;
  }
}

// Whether the resource modules hold a picture for any code the button shows.
bool HasFacePicture(PrinterContext* context, const ControlRecord* control) {
  bool found = false;
  ForEachVisibleCode(context, NodeOf(control), [&](WORD code) {
    found = FindPictureResource(context, code) != nullptr;
    return !found;
  });
  return found;
}

// ---- The face ------------------------------------------------------------------------------

void Shrink(RECT* rect, int dx, int dy) {
  rect->left += dx;
  rect->right -= dx;
  rect->top += dy;
  rect->bottom -= dy;
}

void Line(HDC dc, int colourIndex, const POINT* points, int count) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colourIndex));
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, points, count);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// One ring of the bevel: its top-left and its bottom-right lines.
void BevelRing(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  const POINT upper[3] = {{r.left, r.bottom - 2}, {r.left, r.top}, {r.right - 2, r.top}};
  const POINT lower[3] = {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top}};
  Line(dc, topLeft, upper, 3);
  Line(dc, bottomRight, lower, 3);
}

void DrawBevel(HDC dc, RECT* rect, bool pushed) {
  BevelRing(dc, *rect, pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT,
            pushed ? COLOR_BTNFACE : COLOR_3DDKSHADOW);
  Shrink(rect, 1, 1);
  BevelRing(dc, *rect, pushed ? COLOR_3DDKSHADOW : COLOR_BTNFACE,
            pushed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
}

WORD QuadrantPicture(UINT bits) {
  switch (bits) {
    case 1:
      return kQuadrantPictureA;
    case 2:
      return kQuadrantPictureB;
    case 3:
      return kQuadrantPictureC;
    default:
      return 0;
  }
}

// Each half's picture in its two quarters, upper then lower.
void DrawQuadrants(PrinterContext* context, const PageRecord* page, const ControlRecord* control, HDC dc,
                   RECT* rect, UINT style) {
  int w = (rect->right - rect->left) / 2;
  int h = (rect->bottom - rect->top) / 2;
  WORD left = QuadrantPicture((style >> 4) & 3);
  // The right half's bits name the same three pictures in the other order.
  UINT rightBits = (style >> 6) & 3;
  WORD right = rightBits ? QuadrantPicture(4 - rightBits) : 0;
  if (left) {
    DrawFacePicture(context, page, control, dc, rect, 0, 0, left, kQuarterFlags[0]);
    DrawFacePicture(context, page, control, dc, rect, 0, h, left, kQuarterFlags[1]);
  }
  if (right) {
    DrawFacePicture(context, page, control, dc, rect, w, 0, right, kQuarterFlags[2]);
    DrawFacePicture(context, page, control, dc, rect, w, h, right, kQuarterFlags[3]);
  }
  Shrink(rect, 4, 2);
}

COLORREF CurrentTextColour(HDC dc) {
  COLORREF colour = SetTextColor(dc, 0);
  SetTextColor(dc, colour);
  return colour;
}

// "<" and ">" are drawn as a triangle pointing left or right, centred on the face: about half as
// high as the face is wide and half as wide as it is high, so the button's bevel stands clear round
// it and it reads as a push button's arrow, as a scroll bar's arrow does, not as a loose shape.
void DrawArrowCaption(HDC dc, const RECT& rect, bool pointsLeft, bool focused) {
  int left = rect.left + (focused ? 1 : 0);
  int span = rect.right - 1 - left;
  int height = span / 2 + 2 < 4 ? 4 : span / 2 + 2;
  height -= height % 2;  // an even height puts the point on a whole row
  int width = height / 2;
  int x = left + (span - width) / 2;
  int top = (rect.top + rect.bottom - height) / 2;
  int middle = top + height / 2;
  POINT points[3];
  if (pointsLeft) {
    points[0] = {x, middle};
    points[1] = {x + width, top};
    points[2] = {x + width, top + height};
  } else {
    points[0] = {x + width, middle};
    points[1] = {x, top};
    points[2] = {x, top + height};
  }
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_MENUTEXT));
  HPEN pen = CreatePen(PS_SOLID, 1, CurrentTextColour(dc));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, points, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// Enabled text in the DC's colour; disabled text etched: white one pixel down and right, then
// the grey text colour in place.
void DrawCaptionText(HDC dc, const WCHAR* text, RECT* rect, UINT format, bool enabled) {
  if (enabled) {
    DrawTextW(dc, text, -1, rect, format);
    return;
  }
  COLORREF old = SetTextColor(dc, kWhite);
  RECT shifted = *rect;
  OffsetRect(&shifted, 1, 1);
  DrawTextW(dc, text, -1, &shifted, format);
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, text, -1, rect, format);
  SetTextColor(dc, old);
}

int DrawCaption(PrinterContext* context, HWND window, HDC dc, RECT* rect, bool focused) {
  auto* caption = static_cast<WCHAR*>(AllocMem(kCaptionChars * sizeof(WCHAR)));
  if (!caption) return 0;
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  ButtonCaptionText(context, window, caption, kCaptionChars);
  SIZE size{};
  if (caption[0]) MeasureText(dc, caption, &size);
  int top = rect->top + ((rect->bottom - rect->top) - size.cy) / 2;
  rect->bottom = top + size.cy;
  rect->top = top;
  bool arrow = (caption[0] == u'<' || caption[0] == u'>') && caption[1] == 0;
  // The caption stands on the face just painted: an item's DC fills behind text by default.
  int oldMode = SetBkMode(dc, TRANSPARENT);
  if (arrow)
    DrawArrowCaption(dc, *rect, caption[0] == u'<', focused);
  else if (caption[0])
    DrawCaptionText(dc, caption, rect, DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER,
                    IsWindowEnabled(window) != FALSE);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
  FreeMem(caption);
  return size.cx;
}
}  // namespace

// ---- Captions ------------------------------------------------------------------------------

WORD LookupButtonCaption(PrinterContext* context, const ControlRecord* control) {
  ControlState* controls = GetControlState(context);
  if (!controls) return 0;
  controls->buttonCaptionId = kButtonCaptionNoRow;
  for (const ButtonCaptionRow* row = GetButtonCaptionTable(); control && row && row->controlId; ++row) {
    if (row->controlId == control->controlId) {
      controls->buttonCaptionId = row->captionId;
      break;
    }
  }
  return controls->buttonCaptionId;
}

void ClearButtonCaption(PrinterContext* context) {
  if (ControlState* controls = FindControlState(context)) controls->buttonCaptionId = kButtonCaptionNoRow;
}

void ButtonCaptionText(PrinterContext* context, HWND window, WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  buffer[0] = 0;
  const ControlState* controls = FindControlState(context);
  WORD id = controls ? controls->buttonCaptionId : kButtonCaptionNoRow;
  if (id == kButtonCaptionNoRow) {
    // A button without a caption row shows the text its template gave it; "..." only stands in
    // when there is none.
    if (window && GetWindowTextW(window, buffer, capacity) > 0) return;
    CopyText(buffer, capacity, kNoCaptionRowText);
    return;
  }
  if (id == kButtonCaptionNone) return;
  LoadResourceString(context, id, buffer, capacity, 0);
}

// ---- The button kinds ----------------------------------------------------------------------

INT_PTR InitPictureButton(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!control) return 1;
  WORD id = LookupButtonCaption(context, control);
  // A picture-only button keeps its template's text: it names the button where no picture shows.
  if (id != kButtonCaptionNoRow && id != kButtonCaptionNone && control->window) {
    WCHAR text[kStringChars];
    LoadResourceString(context, id, text, kStringChars, 1);
    SetWindowTextW(control->window, text);
  }
  ClearButtonCaption(context);
  return 1;
}

INT_PTR InitTwoLineButton(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  const auto* block =
      reinterpret_cast<const TwoLineCaptionBlock*>(GetControlExtra(control, kTwoLineCaptionBlockTag));
  if (!block || !control->window) return 1;
  WCHAR title[kStringChars];
  WCHAR text[kStringChars];
  LoadResourceString(context, block->titleId, title, kStringChars, 1);
  LoadResourceString(context, block->textId, text, kStringChars, 1);
  WCHAR joined[2 * kStringChars];
  int length = TextLength(title);
  CopyText(joined, kStringChars, title);
  joined[length] = u' ';
  CopyText(joined + length + 1, kStringChars, text);
  SetWindowTextW(control->window, joined);
  return 1;
}

INT_PTR OnPictureButtonCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                               WPARAM, LPARAM) {
  const DescItem* node = control ? NodeOf(control) : nullptr;
  if (!node) return 1;
  PageRecord* own = ContextPage(context, page);
  if (CheckOptionChange(context, own, node) == 0)
    ApplyRulesAndFollowUp(context, own, node, control->changeClass);
  return 1;
}

namespace {
INT_PTR MeasureButton(const ControlRecord* control, LPARAM lParam) {
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (!measure) return 1;
  RECT client{};
  // Before its window exists the button keeps the size it was measured with.
  if (!GetClientRect(control->window, &client)) return 1;
  measure->itemWidth = static_cast<UINT>(client.right - client.left);
  measure->itemHeight = static_cast<UINT>(client.bottom - client.top);
  return 1;
}

// The title, a gap, then the text beside the picture square; the separator between them.
void DrawTwoLineCaption(PrinterContext* context, const ControlRecord* control,
                        const TwoLineCaptionBlock* block, HDC dc, const RECT& item) {
  HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control->window, WM_GETFONT, 0, 0)));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT text = item;
  text.left += item.bottom - item.top;
  text.top += kTwoLineMargin;
  text.right -= kTwoLineMargin;
  text.bottom -= kTwoLineMargin;
  WCHAR title[kStringChars];
  WCHAR body[kStringChars];
  LoadResourceString(context, block->titleId, title, kStringChars, 1);
  LoadResourceString(context, block->textId, body, kStringChars, 1);
  RECT measured = text;
  DrawTextW(dc, title, -1, &measured, DT_WORDBREAK | DT_CALCRECT);
  bool enabled = IsWindowEnabled(control->window) != FALSE;
  DrawCaptionText(dc, title, &text, DT_WORDBREAK, enabled);
  text.top += (measured.bottom - measured.top) + kTwoLineGap;
  DrawCaptionText(dc, body, &text, DT_WORDBREAK, enabled);
  if (block->separator) {
    const POINT line[2] = {{text.left, text.top - kSeparatorAbove}, {text.right, text.top - kSeparatorAbove}};
    if (enabled) {
      Polyline(dc, line, 2);
    } else {
      Line(dc, COLOR_GRAYTEXT, line, 2);
    }
  }
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
}

INT_PTR DrawButtonItem(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                       const DRAWITEMSTRUCT* item) {
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))) return 1;
  BOOL pushed = (item->itemState & ODS_SELECTED) != 0;
  BOOL focused = (item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS);
  const RECT& rc = item->rcItem;
  int width = rc.right - rc.left;
  int height = rc.bottom - rc.top;
  const auto* twoLine =
      reinterpret_cast<const TwoLineCaptionBlock*>(GetControlExtra(control, kTwoLineCaptionBlockTag));
  if (twoLine) {
    DrawButtonFace(context, page, control, nullptr, item->hDC, &rc, kFaceStyleBevel, pushed, focused);
    DrawTwoLineCaption(context, control, twoLine, item->hDC, rc);
    ForEachVisibleCode(context, NodeOf(control), [&](WORD code) {
      DrawFacePicture(context, page, control, item->hDC, &rc, rc.left + height / 2, (rc.top + rc.bottom) / 2,
                      code, kTwoLinePictureFlags);
      return true;
    });
    return 1;
  }
  // A picture-only button whose pictures the resource modules lack would paint a blank face:
  // it paints its window text instead.
  if (LookupButtonCaption(context, control) == kButtonCaptionNone && !HasFacePicture(context, control))
    GetControlState(context)->buttonCaptionId = kButtonCaptionNoRow;
  WCHAR caption[kCaptionChars];
  ButtonCaptionText(context, control->window, caption, kCaptionChars);
  int captionWidth = DrawButtonFace(context, page, control, control->window, item->hDC, &rc, kFaceStyleBevel,
                                    pushed, focused);
  ClearButtonCaption(context);
  // The picture stands one item height left of a centred caption, or centred without one.
  int x = caption[0] ? width / 2 - captionWidth / 2 - height : width / 2 - height / 2;
  ForEachVisibleCode(context, NodeOf(control), [&](WORD code) {
    DrawFacePicture(context, page, control, item->hDC, &rc, x, 2, code, kButtonPictureFlags);
    return true;
  });
  return 1;
}
}  // namespace

INT_PTR DrawPictureButton(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          UINT message, WPARAM, LPARAM lParam) {
  if (!control) return 0;
  if (message == WM_MEASUREITEM) return MeasureButton(control, lParam);
  if (message != WM_DRAWITEM) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  return item ? DrawButtonItem(context, page, control, item) : 0;
}

INT_PTR ApplyStepGroup(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  const auto* block = reinterpret_cast<const StepGroupBlock*>(GetControlExtra(control, kStepGroupBlockTag));
  if (!block || !page) return 1;
  for (WORD i = 0; i < block->rowCount && block->rows; ++i) {
    const StepGroupRow& row = block->rows[i];
    const ControlRecord* target = FindControlById(context, page, row.controlId);
    if (!target || !target->optionItem || !target->constraintNode) continue;
    DescItem node = ImgRead(NodeOf(target));
    if (DescBaseType(node.type) != kUiNumeric || !node.values) continue;
    NumericRange range = ImgRead(static_cast<const NumericRange*>(node.values));
    INT_PTR value = GetControlValue(context, target) + row.delta;
    if (value < range.minimum) value = range.minimum;
    if (value > range.maximum) value = range.maximum;
    SetControlValue(context, target, value);
  }
  return 1;
}

// ---- Shared painting and selection ---------------------------------------------------------

int DrawButtonFace(PrinterContext* context, const PageRecord* page, const ControlRecord* control, HWND window,
                   HDC dc, const RECT* rectangle, UINT style, BOOL pushed, BOOL focused) {
  if (!dc || !rectangle) return 0;
  RECT rect = *rectangle;
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldBrush = SelectObject(dc, face);
  Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  SelectObject(dc, oldBrush);
  DeleteObject(face);
  if (focused) Shrink(&rect, 1, 1);
  if ((style & kFaceStyleMask) == kFaceStyleBevel) DrawBevel(dc, &rect, pushed != FALSE);
  if ((style & kFaceStyleMask) == kFaceStyleQuadrants)
    DrawQuadrants(context, page, control, dc, &rect, style);
  int width = 0;
  if (window) {
    RECT captionRect = rect;
    width = DrawCaption(context, window, dc, &captionRect, focused != FALSE);
  }
  if (focused) {
    Shrink(&rect, 2, 2);
    DrawFocusRect(dc, &rect);
  }
  return width;
}

void FillRectColor(HDC dc, const RECT* rectangle, COLORREF colour) {
  if (!dc || !rectangle) return;
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, rectangle->left, rectangle->top, rectangle->right, rectangle->bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}
