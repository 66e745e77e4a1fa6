/*
 * Makes profile bytes for tests: a complete sRGB profile saved by lcms2, and a bare header with a
 * few tags set.
 */
#include "srgb_profile.h"

#include <lcms2.h>

std::vector<BYTE> SrgbProfileBytes() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  // With a null buffer this call just reports the size needed; the second call fills the buffer.
  cmsSaveProfileToMem(srgb, nullptr, &size);
  std::vector<BYTE> bytes(size);
  cmsSaveProfileToMem(srgb, bytes.data(), &size);
  cmsCloseProfile(srgb);
  return bytes;
}

std::string FamilyProfileHeader(size_t size) {
  // The last tag starts at 48 and is 4 bytes long, so a shorter string could not hold it.
  std::string bytes(size < 52 ? 52 : size, '\0');
  bytes.replace(4, 4, "TBXW");
  bytes.replace(12, 4, "prtr");
  bytes.replace(16, 4, "RGB ");
  bytes.replace(20, 4, "RGB ");
  bytes.replace(36, 4, "acsp");
  bytes.replace(48, 4, "MLVS");
  return bytes;
}
