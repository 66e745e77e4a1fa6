#include "settings/services/option_names.h"

#include "settings/services/decorated_strings.h"
#include "tables/option_display_strings.h"
#include "tables/option_texts.h"

void LoadOptionName(PrinterContext* context, UINT settingId, UINT optionCode, WCHAR* buffer, int capacity,
                    int decorate) {
  if (!buffer || capacity <= 0) return;
  auto own = static_cast<UINT>(OptionTextId(settingId, optionCode));
  auto shown = static_cast<UINT>(RemapOptionDisplayString(own));
  LoadResourceString(context, shown, buffer, capacity, decorate);
  if (!buffer[0] && shown != own) LoadResourceString(context, own, buffer, capacity, decorate);
}
