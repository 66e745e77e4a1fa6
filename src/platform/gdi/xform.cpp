// Transform objects: a 2 x 2 matrix with an offset, applied to points.
#include <cmath>

#include "engine.h"
#include "winsub/errors.h"

using namespace winsub::gdi;

static Xform* XformOf(XFORMOBJ* pxo) {
  return IsObject(pxo, kKindXform) ? reinterpret_cast<Xform*>(pxo) : nullptr;
}

// The matrix and its complexity: identity, offset only, scale (no shear) or general.
WINSUB_API ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  Xform* xform = XformOf(pxo);
  if (!xform) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return DDI_ERROR;
  }
  const XFORML& m = xform->m;
  if (pxform) *pxform = m;
  // The order matters: shear or rotation is ruled out first, then scale, so GX_SCALE may come with
  // an offset as well. The comparisons are exact, and a factor of 0.9999 already counts as a
  // scale.
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  return (m.eDx != 0 || m.eDy != 0) ? GX_OFFSET : GX_IDENTITY;
}

// XF_LTOL and XF_INV_LTOL work on POINTL, XF_LTOFX gives POINTFIX from POINTL.
WINSUB_API BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
  Xform* xform = XformOf(pxo);
  if (!xform || !pvIn || !pvOut || iMode > XF_LTOFX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  double m11 = xform->m.eM11, m12 = xform->m.eM12, m21 = xform->m.eM21, m22 = xform->m.eM22;
  double dx = xform->m.eDx, dy = xform->m.eDy;
  if (iMode == XF_INV_LTOL) {
    double det = m11 * m22 - m12 * m21;
    // Such a matrix flattens the plane and has no inverse to divide out.
    if (det == 0) return FALSE;
    // With scale 2 and offset 10, the inverse has scale 0.5 and offset -5, taking 30 back to 10.
    // The separate names keep the old offset usable until the new one is worked out.
    double i11 = m22 / det, i12 = -m12 / det, i21 = -m21 / det, i22 = m11 / det;
    double idx = -(dx * i11 + dy * i21), idy = -(dx * i12 + dy * i22);
    m11 = i11, m12 = i12, m21 = i21, m22 = i22, dx = idx, dy = idy;
  }
  auto* in = static_cast<POINTL*>(pvIn);
  // POINTFIX counts sixteenths, so 3.5 becomes 56.
  double scale = iMode == XF_LTOFX ? 16 : 1;
  for (ULONG i = 0; i < cPoints; ++i) {
    // Both coordinates are read before the result is written, so pvIn and pvOut may be the same
    // array.
    double x = in[i].x, y = in[i].y;
    double ox = (x * m11 + y * m21 + dx) * scale, oy = (x * m12 + y * m22 + dy) * scale;
    // Checked before the conversion, which cannot hold larger values. Points before the failing
    // one are already written.
    if (std::fabs(ox) > 2147483647.0 || std::fabs(oy) > 2147483647.0) return FALSE;
    static_cast<POINTL*>(pvOut)[i] =
        POINTL{static_cast<LONG>(std::lround(ox)), static_cast<LONG>(std::lround(oy))};
  }
  return TRUE;
}

namespace winsub::ddi {
WINSUB_CXX_API XFORMOBJ* CreateXform(const XFORML& m) {
  auto* xform = new Xform();
  xform->xo = XFORMOBJ{0};
  xform->m = m;
  RegisterObject(xform, kKindXform);
  return &xform->xo;
}

WINSUB_CXX_API void DeleteXform(XFORMOBJ* pxo) {
  Xform* xform = XformOf(pxo);
  if (!xform) return;
  UnregisterObject(xform);
  delete xform;
}
}  // namespace winsub::ddi
