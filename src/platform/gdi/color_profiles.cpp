// Colour profiles and transforms over Little CMS 2, with a context of its own for every
// call so that no state is shared between threads or callers.
#include <lcms2.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "winsub/errors.h"
#include "winsub/icm.h"
#include "winsub/machine.h"

namespace {
// Checks colour profiles and the transforms between them, and gives out handles that are the
// addresses of small heap objects. Two sets under one lock hold the live handles, so an unknown
// handle is refused without being read. A profile keeps its own copy of the bytes, taken from
// memory or a file and accepted once Little CMS can open them. Creating a transform opens those
// bytes again, builds the Little CMS transform to prove that the profiles combine, and frees it at
// once; the handle keeps just the rendering intent.
struct Profile {
  std::vector<BYTE> bytes;
};
struct Transform {
  int intent;
};

// Guards both sets. It is not recursive, so no function may call ProfileOf while holding it.
std::mutex gLock;
// Allocated once and not destroyed, so handles can still be looked up while other statics are torn
// down at exit.
std::set<const void*>& Profiles() {
  static auto* set = new std::set<const void*>();
  return *set;
}
std::set<const void*>& Transforms() {
  static auto* set = new std::set<const void*>();
  return *set;
}

// The lock covers the lookup alone, so the caller has to keep the handle open for as long as it
// uses the pointer.
Profile* ProfileOf(HPROFILE handle) {
  std::lock_guard<std::mutex> guard(gLock);
  return Profiles().count(handle) ? reinterpret_cast<Profile*>(handle) : nullptr;
}

// Little CMS reads the whole profile: tags it cannot parse make the bytes unacceptable.
bool IsProfile(const std::vector<BYTE>& bytes) {
  // Turns away short and empty buffers before Little CMS is asked.
  if (bytes.size() < 132) return false;
  cmsContext context = cmsCreateContext(nullptr, nullptr);
  if (!context) return false;
  cmsHPROFILE profile =
      cmsOpenProfileFromMemTHR(context, bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  bool ok = profile != nullptr;
  if (profile) cmsCloseProfile(profile);
  // The context goes last, as the profile was opened in it.
  cmsDeleteContext(context);
  return ok;
}

// False means that the path did not convert or the file did not open. An empty file is a success
// with no bytes, which IsProfile then refuses for OpenColorProfileW.
bool ReadDriveFile(LPCWSTR path, std::vector<BYTE>* bytes) {
  std::string host;
  if (!path || !winsub::machine::ToHostPath(path, host)) return false;
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The pixel layout has to match the profile's colour space, or Little CMS refuses the transform.
// Spaces not listed are taken as 8-bit RGB.
cmsUInt32Number FormatterOf(cmsHPROFILE profile) {
  switch (cmsGetColorSpace(profile)) {
    case cmsSigGrayData:
      return TYPE_GRAY_8;
    case cmsSigCmykData:
      return TYPE_CMYK_8;
    case cmsSigLabData:
      return TYPE_Lab_DBL;
    default:
      return TYPE_RGB_8;
  }
}

// LCS_GM_IMAGES and unknown values fall through to the perceptual intent.
cmsUInt32Number IntentOf(LONG gamutMatch) {
  switch (gamutMatch) {
    case LCS_GM_BUSINESS:
      return INTENT_SATURATION;
    case LCS_GM_GRAPHICS:
      return INTENT_RELATIVE_COLORIMETRIC;
    case LCS_GM_ABS_COLORIMETRIC:
      return INTENT_ABSOLUTE_COLORIMETRIC;
    default:
      return INTENT_PERCEPTUAL;
  }
}
}  // namespace

WINSUB_API HPROFILE OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD, DWORD) {
  if (!pProfile || !pProfile->pProfileData ||
      (dwDesiredAccess != PROFILE_READ && dwDesiredAccess != PROFILE_READWRITE) ||
      (pProfile->dwType != PROFILE_MEMBUFFER && pProfile->dwType != PROFILE_FILENAME)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* profile = new Profile();
  if (pProfile->dwType == PROFILE_MEMBUFFER) {
    const BYTE* data = static_cast<const BYTE*>(pProfile->pProfileData);
    // Copied, so the caller may free its buffer once the call returns.
    profile->bytes.assign(data, data + pProfile->cbDataSize);
  } else if (!ReadDriveFile(static_cast<LPCWSTR>(pProfile->pProfileData), &profile->bytes)) {
    delete profile;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (!IsProfile(profile->bytes)) {
    delete profile;
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // The handle is published after the check, so the set holds just profiles that Little CMS could
  // open.
  std::lock_guard<std::mutex> guard(gLock);
  Profiles().insert(profile);
  return reinterpret_cast<HPROFILE>(profile);
}

WINSUB_API BOOL CloseColorProfile(HPROFILE hProfile) {
  std::lock_guard<std::mutex> guard(gLock);
  // Erasing is test and removal in one step under the lock, so of two threads closing the same
  // handle one deletes and the other gets the error.
  if (!Profiles().erase(hProfile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete reinterpret_cast<Profile*>(hProfile);
  return TRUE;
}

WINSUB_API HTRANSFORM CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                            HPROFILE hTargetProfile, DWORD) {
  Profile* dest = ProfileOf(hDestProfile);
  // A null target means no proofing, while a target that is given but unknown fails the call
  // below.
  Profile* target = hTargetProfile ? ProfileOf(hTargetProfile) : nullptr;
  if (!pLogColorSpace || pLogColorSpace->lcsSignature != LCS_SIGNATURE || !dest ||
      (hTargetProfile && !target)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<BYTE> sourceBytes;
  // The file name counts just for a colour space that is neither sRGB nor the Windows one. A
  // calibrated space with an empty name uses the built-in sRGB profile as its source.
  bool fromFile = pLogColorSpace->lcsCSType != LCS_sRGB &&
                  pLogColorSpace->lcsCSType != LCS_WINDOWS_COLOR_SPACE && pLogColorSpace->lcsFilename[0];
  if (fromFile && !ReadDriveFile(pLogColorSpace->lcsFilename, &sourceBytes)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  cmsContext context = cmsCreateContext(nullptr, nullptr);
  if (!context) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  cmsHPROFILE source = fromFile ? cmsOpenProfileFromMemTHR(context, sourceBytes.data(),
                                                           static_cast<cmsUInt32Number>(sourceBytes.size()))
                                : cmsCreate_sRGBProfileTHR(context);
  cmsHPROFILE destination =
      cmsOpenProfileFromMemTHR(context, dest->bytes.data(), static_cast<cmsUInt32Number>(dest->bytes.size()));
  cmsHPROFILE proof = target ? cmsOpenProfileFromMemTHR(context, target->bytes.data(),
                                                        static_cast<cmsUInt32Number>(target->bytes.size()))
                             : nullptr;
  cmsHTRANSFORM transform = nullptr;
  cmsUInt32Number intent = IntentOf(pLogColorSpace->lcsIntent);
  // A target that does not open fails the call rather than dropping the proofing silently.
  if (source && destination && (!target || proof)) {
    transform = proof ? cmsCreateProofingTransformTHR(context, source, FormatterOf(source), destination,
                                                      FormatterOf(destination), proof, intent,
                                                      INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_SOFTPROOFING)
                      : cmsCreateTransformTHR(context, source, FormatterOf(source), destination,
                                              FormatterOf(destination), intent, 0);
  }
  // Transform, profiles and context are freed in the reverse of the order they were made. From
  // here on the transform pointer serves as a success flag and is not used to reach the object.
  if (transform) cmsDeleteTransform(transform);
  for (cmsHPROFILE p : {source, destination, proof})
    if (p) cmsCloseProfile(p);
  cmsDeleteContext(context);
  if (!transform) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto* handle = new Transform{static_cast<int>(intent)};
  std::lock_guard<std::mutex> guard(gLock);
  Transforms().insert(handle);
  return reinterpret_cast<HTRANSFORM>(handle);
}

WINSUB_API BOOL DeleteColorTransform(HTRANSFORM hxform) {
  std::lock_guard<std::mutex> guard(gLock);
  if (!Transforms().erase(hxform)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete reinterpret_cast<Transform*>(hxform);
  return TRUE;
}

namespace winsub::icm {
WINSUB_CXX_API long long LiveProfiles() {
  std::lock_guard<std::mutex> guard(gLock);
  return static_cast<long long>(Profiles().size());
}

WINSUB_CXX_API long long LiveTransforms() {
  std::lock_guard<std::mutex> guard(gLock);
  return static_cast<long long>(Transforms().size());
}

// Answers a copy. An open profile has at least 132 bytes, so an empty result can only mean an
// unknown handle.
WINSUB_CXX_API std::vector<BYTE> ProfileBytes(HPROFILE hProfile) {
  Profile* profile = ProfileOf(hProfile);
  return profile ? profile->bytes : std::vector<BYTE>();
}
}  // namespace winsub::icm
