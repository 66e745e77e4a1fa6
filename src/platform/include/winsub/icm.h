// Colour management: profiles opened from memory or from a file of the virtual drive, and
// colour transforms between them. Little CMS 2 judges every profile by its content; the
// substitute builds transforms to prove they can be made and never applies them.
#pragma once
#include "winsub/types.h"

WINSUB_DECLARE_HANDLE(HPROFILE);
WINSUB_DECLARE_HANDLE(HTRANSFORM);

#define PROFILE_FILENAME 1u
#define PROFILE_MEMBUFFER 2u
#define PROFILE_READ 1u
#define PROFILE_READWRITE 2u

typedef struct tagPROFILE {
  DWORD dwType;
  PVOID pProfileData;  // the bytes, or a Windows path (LPCWSTR) for PROFILE_FILENAME
  DWORD cbDataSize;    // bytes of the data or of the path with its terminator
} PROFILE, *PPROFILE;
static_assert(sizeof(PROFILE) == 24);

typedef LONG FXPT2DOT30;
typedef struct tagCIEXYZ {
  FXPT2DOT30 ciexyzX, ciexyzY, ciexyzZ;
} CIEXYZ;
typedef struct tagCIEXYZTRIPLE {
  CIEXYZ ciexyzRed, ciexyzGreen, ciexyzBlue;
} CIEXYZTRIPLE;

#define LCS_SIGNATURE 0x50534F43u           // 'PSOC'
#define LCS_CALIBRATED_RGB 0x00000000       // endpoints and gammas given
#define LCS_sRGB 0x73524742                 // 'sRGB'
#define LCS_WINDOWS_COLOR_SPACE 0x57696E20  // 'Win '
#define LCS_GM_BUSINESS 0x00000001
#define LCS_GM_GRAPHICS 0x00000002
#define LCS_GM_IMAGES 0x00000004
#define LCS_GM_ABS_COLORIMETRIC 0x00000008

typedef struct tagLOGCOLORSPACEW {
  DWORD lcsSignature;
  DWORD lcsVersion;
  DWORD lcsSize;
  LONG lcsCSType;
  LONG lcsIntent;
  CIEXYZTRIPLE lcsEndpoints;
  DWORD lcsGammaRed;
  DWORD lcsGammaGreen;
  DWORD lcsGammaBlue;
  WCHAR lcsFilename[MAX_PATH];  // a profile of the virtual drive when the type names none
} LOGCOLORSPACEW, *LPLOGCOLORSPACEW;
static_assert(sizeof(LOGCOLORSPACEW) == 588);

// Null with ERROR_INVALID_PARAMETER for a bad PROFILE, ERROR_FILE_NOT_FOUND for a missing
// file, ERROR_INVALID_DATA for bytes that are not a profile.
WINSUB_API HPROFILE OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD dwShareMode,
                                      DWORD dwCreationMode);
WINSUB_API BOOL CloseColorProfile(HPROFILE hProfile);
// From the colour space of the log record to the destination profile, through the target
// profile when one is given.
WINSUB_API HTRANSFORM CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                            HPROFILE hTargetProfile, DWORD dwFlags);
WINSUB_API BOOL DeleteColorTransform(HTRANSFORM hxform);

#ifndef WINSUB_CXX_API
#define WINSUB_CXX_API __attribute__((visibility("default")))
#endif
#include <vector>

namespace winsub::icm {
// Open profiles and transforms of this process (leak checks).
WINSUB_CXX_API long long LiveProfiles();
WINSUB_CXX_API long long LiveTransforms();
// The bytes of an open profile (what a driver's colour-transform hook receives).
WINSUB_CXX_API std::vector<BYTE> ProfileBytes(HPROFILE hProfile);
}  // namespace winsub::icm
