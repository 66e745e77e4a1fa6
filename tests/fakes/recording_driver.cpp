// A printer graphics DLL that records every call GDI makes with the objects it gets, for
// the printer-DC tests. Machine settings choose its surface: "test.surface" = "device"
// (default, 24 bpp, every hook), "device-refuse" (the same, hooks answer FALSE), "bitmap"
// (an engine bitmap whose hooks answer FALSE) or
// "bands" (a banding bitmap of three bands). "test.stroke" = "refuse" makes the stroke hooks
// alone answer FALSE.
#include <cstdio>
#include <string>
#include <vector>

#include "recorded_text.h"
#include "winsub/ddi.h"
#include "winsub/machine.h"

// DrvEnableDriver hands GDI the kFunctions table, and through it GDI calls the hooks below. Each
// hook turns its arguments into one text line in gLog before it answers, so a refused call is
// logged too; TextOut also keeps a RecordedText in gTexts. State of one device lives in an
// Instance, whose pointer travels as the DHPDEV, while the log, the texts, the id counter and the
// last surface are globals shared by all devices. Tests read them through the Recorded exports and
// clear the log, texts and counter with ResetRecordedCalls.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// The height divides evenly by the bands: 90 / 3 = 30 rows, so three steps of NextBand land
// exactly on 90. With a remainder, a further partial band would follow.
const LONG kWidth = 100, kHeight = 90, kBands = 3;

// One device: EnablePDEV allocates it and DisablePDEV deletes it. hdev stays null until
// CompletePDEV, and surface is set only between EnableSurface and DisableSurface.
struct Instance {
  HDEV hdev;
  HSURF surface;
  HPALETTE palette;
  int id;
  LONG bandTop;
};
std::vector<std::string> gLog;
std::vector<RecordedText> gTexts;
int gNextInstance = 1;
// Neither DisableSurface nor ResetRecordedCalls clears this, so the handle can outlive its
// surface.
HSURF gLastSurface = nullptr;

void Record(const std::string& line) { gLog.push_back(line); }
// Read anew on each call, so a test can change the hooks' answers while a document is open; the
// kind of surface is fixed once EnableSurface has run.
std::string Mode() { return winsub::machine::GetSetting("test.surface", "device"); }
bool HooksFail() { return Mode() == "bitmap" || Mode() == "device-refuse"; }

std::string Hex(ULONG v) {
  char text[16];
  std::snprintf(text, sizeof(text), "%X", v);
  return text;
}

// The mask keeps the index inside the four names. A trivial clip prints no bounds because it
// restricts nothing; a complex one prints only its bounding box, as in "complex(0,0,50,20)", not
// its single rectangles.
std::string ClipText(CLIPOBJ* pco) {
  if (!pco) return "none";
  static const char* kKinds[] = {"trivial", "rect", "?", "complex"};
  std::string text = kKinds[pco->iDComplexity & 3];
  if (pco->iDComplexity != DC_TRIVIAL)
    text += "(" + std::to_string(pco->rclBounds.left) + "," + std::to_string(pco->rclBounds.top) + "," +
            std::to_string(pco->rclBounds.right) + "," + std::to_string(pco->rclBounds.bottom) + ")";
  return text;
}

// A solid colour of 0xFFFFFFFF marks a brush that needs realizing. Asking for the realization can
// make the engine call RealizeBrush, so a "DrvRealizeBrush" line comes before the line of the
// drawing hook that is still building its text. A pattern 8 pixels wide prints as "pattern8".
std::string BrushText(BRUSHOBJ* pbo) {
  if (!pbo) return "none";
  if (pbo->iSolidColor != 0xFFFFFFFFu) return Hex(pbo->iSolidColor);
  auto* realized = static_cast<BYTE*>(BRUSHOBJ_pvGetRbrush(pbo));
  return realized ? "pattern" + std::to_string(realized[0]) : "unrealized";
}

// Points are printed raw in 28.4 fixed point, so pixel 10 appears as 160. A closed subpath from
// 0,0 to 10,0 reads "[0,0 160,0 z]", and "b" marks a run of Bezier points.
std::string PathText(PATHOBJ* ppo) {
  std::string text;
  PATHDATA data;
  PATHOBJ_vEnumStart(ppo);
  for (bool more = true; more;) {
    // FALSE means that no further batch follows, yet this batch still holds points, so the loop
    // handles the data before it tests the flag.
    more = PATHOBJ_bEnum(ppo, &data);
    text += (data.flags & PD_BEGINSUBPATH) ? "[" : "";
    text += (data.flags & PD_BEZIERS) ? "b" : "";
    for (ULONG i = 0; i < data.count; ++i)
      text += std::to_string(data.pptfx[i].x) + "," + std::to_string(data.pptfx[i].y) + " ";
    text += (data.flags & PD_CLOSEFIGURE) ? "z" : "";
    text += (data.flags & PD_ENDSUBPATH) ? "]" : "";
  }
  return text;
}

std::string RectText(const RECTL* r) {
  return r ? std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
                 std::to_string(r->bottom)
           : "none";
}

Instance* Of(DHPDEV dhpdev) { return reinterpret_cast<Instance*>(dhpdev); }

DHPDEV WINAPI EnablePDEV(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG cjCaps, ULONG* caps, ULONG cjDevInfo,
                         DEVINFO* di, HDEV, LPWSTR, HANDLE printer) {
  auto* instance =
      new Instance{nullptr, nullptr, EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0), gNextInstance++, 0};
  Record("DrvEnablePDEV " + std::to_string(instance->id) + (printer ? " printer" : " no-printer"));
  GDIINFO gi = {};
  gi.ulVersion = 0x500;
  gi.ulTechnology = DT_RASPRINTER;
  gi.ulHorzRes = kWidth;
  gi.ulVertRes = kHeight;
  gi.cBitsPixel = 24;
  gi.cPlanes = 1;
  gi.ulLogPixelsX = gi.ulLogPixelsY = 600;
  // A negative size is in micrometres: 100 pixels at 600 dpi are 100 / 600 * 25400 = 4233.
  gi.ulHorzSize = static_cast<ULONG>(-4233);
  // Each structure is written only when the caller's buffer holds it whole; a smaller one is left
  // untouched and the call still succeeds. Of DEVINFO only the default palette is set.
  if (cjCaps >= sizeof(gi)) *reinterpret_cast<GDIINFO*>(caps) = gi;
  if (cjDevInfo >= sizeof(DEVINFO)) di->hpalDefault = instance->palette;
  return reinterpret_cast<DHPDEV>(instance);
}

// EnableSurface passes this handle to EngAssociateSurface, so this call has to come first.
void WINAPI CompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  Of(dhpdev)->hdev = hdev;
  Record("DrvCompletePDEV " + std::to_string(Of(dhpdev)->id));
}

// The id is logged before the delete that ends its life. Only the palette is released here; the
// surface is DisableSurface's task and has to be gone already.
void WINAPI DisablePDEV(DHPDEV dhpdev) {
  Record("DrvDisablePDEV " + std::to_string(Of(dhpdev)->id));
  EngDeletePalette(Of(dhpdev)->palette);
  delete Of(dhpdev);
}

BOOL WINAPI ResetPDEV(DHPDEV from, DHPDEV to) {
  Record("DrvResetPDEV " + std::to_string(Of(from)->id) + " " + std::to_string(Of(to)->id));
  return TRUE;
}

HSURF WINAPI EnableSurface(DHPDEV dhpdev) {
  Instance* instance = Of(dhpdev);
  std::string mode = Mode();
  FLONG hooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH |
                HOOK_STROKEANDFILLPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP;
  // Comparing six characters matches both "device" and "device-refuse". A value that is neither of
  // these nor "bands" gives a bitmap of the full height.
  if (mode.compare(0, 6, "device") == 0) {
    // The engine has no bits to draw on for a device surface, so its output has to go through the
    // hooks.
    instance->surface =
        EngCreateDeviceSurface(reinterpret_cast<DHSURF>(instance), SIZEL{kWidth, kHeight}, BMF_24BPP);
  } else {
    // A banding bitmap holds 90 / 3 = 30 rows and is used again for each band.
    LONG rows = mode == "bands" ? kHeight / kBands : kHeight;
    instance->surface =
        reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{kWidth, rows}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    if (mode == "bands") EngMarkBandingSurface(instance->surface);
  }
  // The flags decide which drawing calls on this surface reach the DLL, so a new drawing hook
  // needs its flag here as well as its entry in kFunctions.
  EngAssociateSurface(instance->surface, instance->hdev, hooks);
  gLastSurface = instance->surface;
  Record("DrvEnableSurface " + std::to_string(instance->id));
  return instance->surface;
}

void WINAPI DisableSurface(DHPDEV dhpdev) {
  Record("DrvDisableSurface " + std::to_string(Of(dhpdev)->id));
  EngDeleteSurface(Of(dhpdev)->surface);
  Of(dhpdev)->surface = nullptr;
}

// Each UTF-16 unit is cut to its low byte, so only ASCII names are logged faithfully. A null name
// logs as empty text.
BOOL WINAPI StartDoc(SURFOBJ*, LPWSTR name, DWORD job) {
  std::string text;
  for (LPWSTR p = name; p && *p; ++p) text += static_cast<char>(*p);
  Record("DrvStartDoc " + text + " " + std::to_string(job));
  return TRUE;
}
BOOL WINAPI EndDoc(SURFOBJ*, FLONG fl) {
  Record("DrvEndDoc " + std::to_string(fl));
  return TRUE;
}
BOOL WINAPI StartPage(SURFOBJ*) {
  Record("DrvStartPage");
  return TRUE;
}
BOOL WINAPI SendPage(SURFOBJ*) {
  Record("DrvSendPage");
  return TRUE;
}

// Starts each page at the top again, since NextBand leaves bandTop at the full height after the
// last band.
BOOL WINAPI StartBanding(SURFOBJ* pso, POINTL* origin) {
  Of(pso->dhpdev)->bandTop = 0;
  *origin = POINTL{0, 0};
  Record("DrvStartBanding");
  return TRUE;
}

// After StartBanding, successive calls move bandTop to 30, 60 and 90 and log 30, 60 and -1. The
// origin -1,-1 tells GDI that the page has no more bands; the return value stays TRUE, as FALSE
// would mean an error.
BOOL WINAPI NextBand(SURFOBJ* pso, POINTL* origin) {
  Instance* instance = Of(pso->dhpdev);
  instance->bandTop += kHeight / kBands;
  *origin = instance->bandTop >= kHeight ? POINTL{-1, -1} : POINTL{0, instance->bandTop};
  Record("DrvNextBand " + std::to_string(origin->y));
  return TRUE;
}

// Only escape 4100, the one recording_config.cpp sends, gets a non-zero answer, so a test can tell
// that the result came back from here. That call logs "DrvEscape 4100 3".
ULONG WINAPI Escape(SURFOBJ*, ULONG esc, ULONG cjIn, PVOID, ULONG, PVOID) {
  Record("DrvEscape " + std::to_string(esc) + " " + std::to_string(cjIn));
  return esc == 4100 ? 7 : 0;
}

// The first byte carries the pattern's width to BrushText, modulo 256; 0 stands for a brush
// realized without a pattern bitmap.
BOOL WINAPI RealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ*, ULONG hatch) {
  Record("DrvRealizeBrush " + std::to_string(hatch));
  auto* bytes = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, 4));
  bytes[0] = pattern ? static_cast<BYTE>(pattern->sizlBitmap.cx) : 0;
  return TRUE;
}

// Source and mask are logged only as present (1) or absent (0). The ROP4 holds a ROP3 in each of
// its two bytes, so a plain source copy reads CCCC.
BOOL WINAPI BitBlt(SURFOBJ*, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ*, RECTL* rect, POINTL*,
                   POINTL*, BRUSHOBJ* pbo, POINTL*, ROP4 rop4) {
  Record("DrvBitBlt " + Hex(rop4) + " src=" + std::to_string(src != nullptr) +
         " mask=" + std::to_string(mask != nullptr) + " clip=" + ClipText(pco) + " rect=" + RectText(rect) +
         " brush=" + BrushText(pbo));
  return !HooksFail();
}

BOOL WINAPI CopyBits(SURFOBJ*, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ*, RECTL* rect, POINTL*) {
  Record("DrvCopyBits src=" + std::to_string(src != nullptr) + " clip=" + ClipText(pco) +
         " rect=" + RectText(rect));
  return !HooksFail();
}

BOOL WINAPI StretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                       RECTL* dest, RECTL* src, POINTL*, ULONG mode) {
  Record("DrvStretchBlt " + RectText(dest) + " from " + RectText(src) + " mode=" + std::to_string(mode) +
         " clip=" + ClipText(pco));
  return !HooksFail();
}

BOOL WINAPI StretchBltROP(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                          RECTL* dest, RECTL*, POINTL*, ULONG, BRUSHOBJ*, DWORD rop4) {
  Record("DrvStretchBltROP " + RectText(dest) + " rop4=" + Hex(rop4));
  return !HooksFail();
}

// A styled line's entries: pixels (LONGs) for a cosmetic line, device lengths (FLOATLs)
// for a geometric one, with its width.
std::string StyleText(const LINEATTRS* la) {
  if (!la || !(la->fl & LA_STYLED) || !la->pstyle) return "";
  // The style entries are a union, and this flag tells which member is valid; reading the other
  // would print meaningless bits. Cosmetic entries 3 and 1 give " style=3,1 width=1".
  const bool geometric = (la->fl & LA_GEOMETRIC) != 0;
  std::string text = " style=";
  for (ULONG i = 0; i < la->cstyle; ++i) {
    char entry[32];
    if (geometric)
      std::snprintf(entry, sizeof entry, "%s%g", i ? "," : "", static_cast<double>(la->pstyle[i].e));
    else
      std::snprintf(entry, sizeof entry, "%s%d", i ? "," : "", static_cast<int>(la->pstyle[i].l));
    text += entry;
  }
  char width[32];
  std::snprintf(width, sizeof width, " width=%g", geometric ? static_cast<double>(la->elWidth.e) : 1.0);
  return text + width;
}

// "test.stroke" = "refuse" declines strokes alone, as a driver does with lines it cannot send.
BOOL WINAPI StrokePath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*, LINEATTRS* la,
                       MIX mix) {
  Record("DrvStrokePath " + PathText(ppo) + "clip=" + ClipText(pco) + " pen=" + BrushText(pbo) +
         " la=" + Hex(la ? la->fl : 0) + " mix=" + Hex(mix) + StyleText(la));
  return !HooksFail() && winsub::machine::GetSetting("test.stroke", "") != "refuse";
}

// The mode is the DDI's fill rule: 1 for alternate, 2 for winding.
BOOL WINAPI FillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix, FLONG options) {
  Record("DrvFillPath " + PathText(ppo) + "clip=" + ClipText(pco) + " brush=" + BrushText(pbo) +
         " mix=" + Hex(mix) + " mode=" + std::to_string(options));
  return !HooksFail();
}

// Refused by "test.stroke" too, because the call includes a stroke. The line attributes and the
// mix are not logged.
BOOL WINAPI StrokeAndFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pen, LINEATTRS*,
                              BRUSHOBJ* fill, POINTL*, MIX, FLONG options) {
  Record("DrvStrokeAndFillPath " + PathText(ppo) + "clip=" + ClipText(pco) + " pen=" + BrushText(pen) +
         " brush=" + BrushText(fill) + " mode=" + std::to_string(options));
  return !HooksFail() && winsub::machine::GetSetting("test.stroke", "") != "refuse";
}

BOOL WINAPI TextOut(SURFOBJ*, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL*, RECTL* opaque,
                    BRUSHOBJ* fore, BRUSHOBJ*, POINTL*, MIX) {
  std::string text = "DrvTextOut font=" + std::to_string(pfo ? pfo->iUniq : 0) + " at";
  ULONG count = 0;
  GLYPHPOS* pos = nullptr;
  STROBJ_vEnumStart(pstro);
  for (bool more = true; more;) {
    more = STROBJ_bEnum(pstro, &count, &pos);
    for (ULONG i = 0; i < count; ++i)
      text += " " + std::to_string(pos[i].ptl.x) + "," + std::to_string(pos[i].ptl.y);
  }
  Record(text + " opaque=" + RectText(opaque) + " fore=" + BrushText(fore) + " clip=" + ClipText(pco));
  // Values are copied out, as the string and font objects belong to GDI and are good only during
  // this call.
  RecordedText seen;
  seen.accel = pstro->flAccel;
  seen.background = pstro->rclBkGround;
  seen.opaque = opaque != nullptr;
  if (opaque) seen.opaqueBox = *opaque;
  // The first pass used up the enumeration, so it has to be rewound before the positions are read
  // again.
  STROBJ_vEnumStart(pstro);
  for (bool more = true; more;) {
    more = STROBJ_bEnum(pstro, &count, &pos);
    for (ULONG i = 0; i < count; ++i) seen.positions.push_back(pos[i].ptl);
  }
  if (pfo) {
    seen.fontType = pfo->flFontType;
    XFORML xform = {};
    if (XFORMOBJ* xo = FONTOBJ_pxoGetXform(pfo); xo && XFORMOBJ_iGetXform(xo, &xform) != 0) {
      seen.eM11 = xform.eM11, seen.eM12 = xform.eM12, seen.eM21 = xform.eM21, seen.eM22 = xform.eM22;
    }
  }
  // One entry for each "DrvTextOut" line, in the same order, so the nth text belongs to the nth
  // such line.
  gTexts.push_back(seen);
  return !HooksFail();
}

// The handle is a fixed number with nothing allocated behind it; IcmDelete logs it back as 1234.
HANDLE WINAPI IcmCreate(DHPDEV, void*, PVOID, ULONG, PVOID dest, ULONG cjDest, PVOID, ULONG, DWORD) {
  Record("DrvIcmCreateColorTransform " + std::to_string(cjDest) + (dest ? " bytes" : " none"));
  return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(0x1234));
}

BOOL WINAPI IcmDelete(DHPDEV, HANDLE h) {
  Record("DrvIcmDeleteColorTransform " + Hex(static_cast<ULONG>(reinterpret_cast<LONG_PTR>(h))));
  return TRUE;
}

using winsub::ddi::AsPfn;
// Each entry carries its own index, so their order is free. GDI receives a pointer to this array,
// which therefore has to last as long as the DLL is loaded.
DRVFN kFunctions[] = {
    {INDEX_DrvEnablePDEV, AsPfn(&EnablePDEV)},
    {INDEX_DrvCompletePDEV, AsPfn(&CompletePDEV)},
    {INDEX_DrvDisablePDEV, AsPfn(&DisablePDEV)},
    {INDEX_DrvResetPDEV, AsPfn(&ResetPDEV)},
    {INDEX_DrvEnableSurface, AsPfn(&EnableSurface)},
    {INDEX_DrvDisableSurface, AsPfn(&DisableSurface)},
    {INDEX_DrvStartDoc, AsPfn(&StartDoc)},
    {INDEX_DrvEndDoc, AsPfn(&EndDoc)},
    {INDEX_DrvStartPage, AsPfn(&StartPage)},
    {INDEX_DrvSendPage, AsPfn(&SendPage)},
    {INDEX_DrvStartBanding, AsPfn(&StartBanding)},
    {INDEX_DrvNextBand, AsPfn(&NextBand)},
    {INDEX_DrvEscape, AsPfn(&Escape)},
    {INDEX_DrvRealizeBrush, AsPfn(&RealizeBrush)},
    {INDEX_DrvBitBlt, AsPfn(&BitBlt)},
    {INDEX_DrvCopyBits, AsPfn(&CopyBits)},
    {INDEX_DrvStretchBlt, AsPfn(&StretchBlt)},
    {INDEX_DrvStretchBltROP, AsPfn(&StretchBltROP)},
    {INDEX_DrvStrokePath, AsPfn(&StrokePath)},
    {INDEX_DrvFillPath, AsPfn(&FillPath)},
    {INDEX_DrvStrokeAndFillPath, AsPfn(&StrokeAndFillPath)},
    {INDEX_DrvTextOut, AsPfn(&TextOut)},
    {INDEX_DrvIcmCreateColorTransform, AsPfn(&IcmCreate)},
    {INDEX_DrvIcmDeleteColorTransform, AsPfn(&IcmDelete)},
};
}  // namespace

EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  Record("DrvQueryDriverInfo " + std::to_string(mode));
  if (needed) *needed = 4;
  // The needed size is already stored, so a call with a null buffer fails but still learns that 4
  // bytes are wanted.
  if (mode != DRVQUERY_USERMODE || !buffer || size < 4) return FALSE;
  *static_cast<DWORD*>(buffer) = 1;
  return TRUE;
}

EXPORT BOOL WINAPI DrvEnableDriver(ULONG version, ULONG size, DRVENABLEDATA* data) {
  Record("DrvEnableDriver " + Hex(version));
  // Too small a structure is refused before anything is written to it; the call is logged all the
  // same.
  if (size < sizeof(DRVENABLEDATA)) return FALSE;
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
  data->c = sizeof(kFunctions) / sizeof(kFunctions[0]);
  data->pdrvfn = kFunctions;
  return TRUE;
}

EXPORT void WINAPI DrvDisableDriver() { Record("DrvDisableDriver"); }

// The calls recorded since the last reset, one a line.
EXPORT const std::vector<std::string>* RecordedCalls() { return &gLog; }
// The DrvTextOut calls since the last reset, with their strings and fonts.
EXPORT const std::vector<RecordedText>* RecordedTexts() { return &gTexts; }
// Empties the vectors in place, so pointers from RecordedCalls and RecordedTexts stay usable. Ids
// start at 1 again, even if older devices are still open.
EXPORT void ResetRecordedCalls() {
  gLog.clear();
  gTexts.clear();
  gNextInstance = 1;
}
EXPORT HSURF RecordedSurface() { return gLastSurface; }
