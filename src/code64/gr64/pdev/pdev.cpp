/*
 * Turns the handle or surface GDI passes into an instance: the surface check forwards its dhpdev
 * to CheckedPdev, which relies on ValidPdev.
 */
#include "pdev/pdev.h"

#include "winsub/errors.h"

bool ValidPdev(const Pdev* pdev) { return pdev && pdev->magic == kPdevMagic && pdev->magicEnd == kPdevMagic; }

Pdev* CheckedPdev(DHPDEV dhpdev) {
  auto* pdev = reinterpret_cast<Pdev*>(dhpdev);
  if (ValidPdev(pdev)) return pdev;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

Pdev* CheckedSurfacePdev(const SURFOBJ* pso) {
  if (pso) return CheckedPdev(pso->dhpdev);
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}
