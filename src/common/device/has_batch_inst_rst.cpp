// Stub until the default presets are merged here: reads "BatchInstRst" the way they do; this file goes then.
#include "context/model_record.h"
#include "device/device_mapping.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"

int HasBatchInstRst(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  WCHAR nameBuffer[MAX_PATH];
  const WCHAR* name = ModelRecordWide(context, kModelSlotUserIniName, nameBuffer, MAX_PATH);
  const WCHAR* fileName = name ? FileNamePart(name) : nullptr;
  if (!fileName || !fileName[0]) return 0;
  WCHAR path[MAX_PATH];
  if (!PathInDataFolder(path, MAX_PATH, fileName, context) || !path[0]) return 0;
  const WCHAR* section = PrinterNameWithServer(context);
  if (!section || !section[0]) return 0;
  WCHAR value[MAX_PATH];
  IniGetString(section, u"BatchInstRst", u"", value, MAX_PATH, path);
  return value[0] ? 1 : 0;
}
