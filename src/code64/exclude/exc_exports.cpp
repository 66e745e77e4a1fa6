// The exported Exc names; the work is in exc/.
#include "exc/exclusive_api.h"
#include "kolt/export.h"

// Each export hands its arguments to the ExcApi function with the same ending, in the same order,
// and returns that result unchanged, so argument checks and error codes come from there. The
// handle obtained here is the first argument of the command, option, value and watermark calls,
// and ExcFreeExclusive takes it last.
KOLT_EXPORT HKOLTEXC ExcGetExclusive(const char* printerName) { return ExcApiGetExclusive(printerName); }
KOLT_EXPORT void ExcFreeExclusive(HKOLTEXC handle) { ExcApiFreeExclusive(handle); }
// changeLength is passed straight through as a pointer, so any length reported there comes from
// ExcApiSetCommandBase.
KOLT_EXPORT int32_t ExcSetCommandBase(HKOLTEXC handle, const char* commandText, int32_t* changeLength) {
  return ExcApiSetCommandBase(handle, commandText, changeLength);
}
// bufferSize comes before buffer in this and the later getters, and the pointer for the needed
// size goes last.
KOLT_EXPORT int32_t ExcGetCommandBase(HKOLTEXC handle, int32_t bufferSize, char* buffer, int32_t* needed) {
  return ExcApiGetCommandBase(handle, bufferSize, buffer, needed);
}
KOLT_EXPORT int32_t ExcUpdateCommand(HKOLTEXC handle, const char* commandLine, int32_t* changeLength) {
  return ExcApiUpdateCommand(handle, commandLine, changeLength);
}
KOLT_EXPORT int32_t ExcGetCommandChange(HKOLTEXC handle, int32_t bufferSize, char* buffer, int32_t* needed) {
  return ExcApiGetCommandChange(handle, bufferSize, buffer, needed);
}
KOLT_EXPORT int32_t ExcGetCommandValue(HKOLTEXC handle, const char* commandName, int32_t settableOnly,
                                       int32_t bufferSize, char* buffer, int32_t* needed) {
  return ExcApiGetCommandValue(handle, commandName, settableOnly, bufferSize, buffer, needed);
}
KOLT_EXPORT int32_t ExcGetPrinterOption(HKOLTEXC handle, const char* commandName, int32_t bufferSize,
                                        char* buffer, int32_t* needed) {
  return ExcApiGetPrinterOption(handle, commandName, bufferSize, buffer, needed);
}
KOLT_EXPORT int32_t ExcGetPrinterValue(HKOLTEXC handle, const char* commandName, int32_t bufferSize,
                                       char* buffer, int32_t* needed) {
  return ExcApiGetPrinterValue(handle, commandName, bufferSize, buffer, needed);
}
KOLT_EXPORT int32_t ExcGetWaterMarkList(HKOLTEXC handle, int32_t kind, int32_t bufferSize, char* buffer,
                                        int32_t* needed) {
  return ExcApiGetWaterMarkList(handle, kind, bufferSize, buffer, needed);
}
// A printer name stands in place of the handle, so no handle from ExcGetExclusive is needed.
KOLT_EXPORT int32_t ExcGetIniFileName(const char* printerName, int32_t bufferSize, char* buffer,
                                      int32_t* needed) {
  return ExcApiGetIniFileName(printerName, bufferSize, buffer, needed);
}
// This getter also goes by printer name. Its buffer is untyped, so bufferSize is what tells
// ExcApiGetDriverDevmode how much room there is.
KOLT_EXPORT int32_t ExcGetDriverDevmode(const char* printerName, int32_t flags, int32_t bufferSize,
                                        void* devmodeA, int32_t* needed) {
  return ExcApiGetDriverDevmode(printerName, flags, bufferSize, devmodeA, needed);
}
