// The graphics DLL's driver entries and its 30 hooks, as GDI calls them. The hooks are
// reached through the DRVFN table DrvEnableDriver hands out; tests call them directly. The
// three driver entries live in a namespace here: the deliverable exports C names that
// forward to them (symbols of a static library are never exported).
#pragma once
#include "winsub/ddi.h"

namespace koltgr {
BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
// The system asks here whether the driver runs in user mode, before it enables it.
BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
void WINAPI DrvDisableDriver();
}  // namespace koltgr

// The value of ERROR_BAD_DRIVER_LEVEL among the Windows error codes.
constexpr DWORD kErrorBadDriverLevel = 119;

// Makes the instance whose DHPDEV GDI passes back later. cjCaps and cjDevInfo bound what may be
// written to pdevcaps and pdi.
DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                            ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                            LPWSTR pwszDeviceName, HANDLE hDriver);
// hdev is GDI's own handle for the device, which engine calls need and which is final only from
// here on.
void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
void WINAPI DrvDisablePDEV(DHPDEV dhpdev);
// Both instances are alive during this call and GDI disables the old one afterwards, so anything
// handed to the new one must not be freed with the old.
BOOL WINAPI DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev);
void WINAPI DrvDisableSurface(DHPDEV dhpdev);

BOOL WINAPI DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
// fl carries ED_ABORTDOC when the job is cancelled, so this also runs for a document that was
// never completed.
BOOL WINAPI DrvEndDoc(SURFOBJ* pso, FLONG fl);
BOOL WINAPI DrvStartPage(SURFOBJ* pso);
BOOL WINAPI DrvSendPage(SURFOBJ* pso);
BOOL WINAPI DrvStartBanding(SURFOBJ* pso, POINTL* pptl);
// GDI replays the page's drawing for each band; pptl answers the next band's origin, or -1 in both
// fields when the page is done.
BOOL WINAPI DrvNextBand(SURFOBJ* pso, POINTL* pptl);
ULONG WINAPI DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);

// rop4 packs two ROP3 codes: the low byte applies where the mask is 1, the next byte where it is
// 0. 0xCCCC copies the source everywhere, while 0xAACC leaves the target alone where the mask is
// 0.
BOOL WINAPI DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4);
BOOL WINAPI DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc);
// prclDest may have its edges swapped, which asks for a mirrored image.
BOOL WINAPI DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                          POINTL* pptlMask, ULONG iMode);
// Takes the brush and rop4 that DrvStretchBlt lacks; rop4 reads as in DrvBitBlt.
BOOL WINAPI DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                             XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                             RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
// FALSE asks GDI to break the path into simpler calls, whereas DDI_ERROR reports a failure. mix
// holds the foreground R2 code in its low byte and the background one in the next.
BOOL WINAPI DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
BOOL WINAPI DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                        MIX mix, FLONG flOptions);
BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions);
// When prclOpaque is not null, that rectangle is painted with pboOpaque beneath the glyphs.
BOOL WINAPI DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                       RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// GDI calls this from inside a drawing hook, when the hook asks for a pattern brush through
// BRUSHOBJ_pvGetRbrush.
BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                            XLATEOBJ* pxlo, ULONG iHatch);
ULONG WINAPI DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);

ULONG WINAPI DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
PIFIMETRICS WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                             ULONG cjSize);
BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                  ULONG cGlyphs);

HANDLE WINAPI DrvIcmCreateColorTransform(DHPDEV dhpdev, void* pLogColorSpace, PVOID pvSourceProfile,
                                         ULONG cjSourceProfile, PVOID pvDestProfile, ULONG cjDestProfile,
                                         PVOID pvTargetProfile, ULONG cjTargetProfile, DWORD dwReserved);
BOOL WINAPI DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE hcmXform);

// The hook table DrvEnableDriver hands out, in its order.
constexpr ULONG kHookCount = 30;
// kHookCount matches the 30 hooks declared above outside the namespace, so adding or dropping one
// means changing the table and the count together.
const DRVFN* HookTable();
