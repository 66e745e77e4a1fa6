/*
 * Fits DEVMODE data to the form its receiver expects. The shared copy step is handed two images
 * and no sizes, so the output's version and size fields must be settled before it runs.
 * WriteCallerDevmode chooses them from the context's image and the caller's input, CDM_CONVERT351
 * sets them to constants, and CDM_CONVERT takes them as the caller left them in the output.
 */
#include "ui64/session/devmode_sizes.h"

#include <cstring>

#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/errors.h"

namespace {
const BYTE* Bytes(const DEVMODEW* devmode) { return reinterpret_cast<const BYTE*>(devmode); }
BYTE* Bytes(DEVMODEW* devmode) { return reinterpret_cast<BYTE*>(devmode); }

int Fail(DWORD error) {
  SetLastError(error);
  return kConvertFailed;
}
}  // namespace

int WriteCallerDevmode(const BYTE* contextDevmode, const DEVMODEW* input, DEVMODEW* output,
                       PrinterContext* context) {
  if (!output) return -1;
  DEVMODEW own;
  std::memcpy(&own, contextDevmode, sizeof own);
  // A caller's DEVMODE whose public size is below the smallest version's, or whose version the
  // copy cannot read, says nothing about the form the caller wants: it gets the driver's own
  // form, as the merge takes the driver's settings for it, rather than a private part written
  // over its public fields.
  if (input && (input->dmSize < kDevmodeSize188 || SpecVersionForSize(Bytes(input)) == 0)) input = nullptr;
  if (!input) {
    // The length comes from the context image's own header, public size plus private size, so the
    // output must have room for both.
    std::memcpy(output, contextDevmode, static_cast<size_t>(own.dmSize) + own.dmDriverExtra);
    return 1;
  }
  // The comparison is strict: at equal or larger input sizes the context's version and size are
  // used, so the output's public part never exceeds the context's.
  bool smallerPublic = input->dmSize < own.dmSize;
  output->dmSpecVersion = smallerPublic ? input->dmSpecVersion : own.dmSpecVersion;
  output->dmSize = smallerPublic ? input->dmSize : own.dmSize;
  // With a context private size of 1000, an input of 600 keeps 600 and its own driver version,
  // while 1000 or more gets the context's 1000 and version.
  bool wholePrivate = input->dmDriverExtra >= own.dmDriverExtra ||
                      (input->dmDriverExtra == 0 && GetItemValue(context, kSetting_rdmHidden3Func0) != 0);
  output->dmDriverVersion = wholePrivate ? own.dmDriverVersion : input->dmDriverVersion;
  output->dmDriverExtra = wholePrivate ? own.dmDriverExtra : input->dmDriverExtra;
  return CopyDevmodeAcrossVersions(contextDevmode, Bytes(output)) > 0 ? 1 : 0;
}

int ConvertDevmodeForSpooler(const WCHAR*, const DEVMODEW* input, DEVMODEW* output, LONG* needed,
                             DWORD mode) {
  if (!needed) return Fail(ERROR_INVALID_PARAMETER);
  if (mode == CDM_CONVERT) {
    // The output's header is input here: it must already state the wanted sizes, and their sum is
    // what the buffer has to hold.
    LONG size = output ? static_cast<LONG>(output->dmSize) + output->dmDriverExtra : 0;
    if (!output || *needed < size || CopyDevmodeAcrossVersions(Bytes(input), Bytes(output)) <= 0)
      return Fail(ERROR_INVALID_PARAMETER);
    *needed = size;
    return kConvertDone;
  }
  if (mode == CDM_CONVERT351) {
    if (!output || *needed < static_cast<LONG>(kDevmode351Bytes)) {
      *needed = kDevmode351Bytes;
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    output->dmSpecVersion = kDevmode351SpecVersion;
    // The public size is what the private part leaves of the 1204 bytes, so both sizes always add
    // up to the length checked above.
    output->dmSize = kDevmode351Bytes - kPrivateDevmodeBytes;
    output->dmDriverVersion = kDevmode351DriverVersion;
    output->dmDriverExtra = kPrivateDevmodeBytes;
    if (CopyDevmodeAcrossVersions(Bytes(input), Bytes(output)) <= 0) return Fail(ERROR_INVALID_PARAMETER);
    *needed = kDevmode351Bytes;
    return kConvertDone;
  }
  if (mode == CDM_DRIVER_DEFAULT) {
    if (!output || *needed < static_cast<LONG>(kDevmodeBytes)) {
      *needed = kDevmodeBytes;
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    *needed = kDevmodeBytes;
    return kConvertNotHandled;
  }
  return kConvertNotHandled;
}
