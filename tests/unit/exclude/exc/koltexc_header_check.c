/* The settings-check API's public header compiles as C11, and each function-pointer type is the
 * type of its export (the operands of _Generic are not evaluated, so nothing is linked). */
#include "kolt/koltexc.h"

#define KOLTEXC_SAME_TYPE(function) \
  _Static_assert(_Generic(&function, PFN_##function: 1, default: 0), #function " and PFN_" #function)

KOLTEXC_SAME_TYPE(ExcGetExclusive);
KOLTEXC_SAME_TYPE(ExcFreeExclusive);
KOLTEXC_SAME_TYPE(ExcSetCommandBase);
KOLTEXC_SAME_TYPE(ExcGetCommandBase);
KOLTEXC_SAME_TYPE(ExcUpdateCommand);
KOLTEXC_SAME_TYPE(ExcGetCommandChange);
KOLTEXC_SAME_TYPE(ExcGetCommandValue);
KOLTEXC_SAME_TYPE(ExcGetPrinterOption);
KOLTEXC_SAME_TYPE(ExcGetPrinterValue);
KOLTEXC_SAME_TYPE(ExcGetWaterMarkList);
KOLTEXC_SAME_TYPE(ExcGetIniFileName);
KOLTEXC_SAME_TYPE(ExcGetDriverDevmode);

_Static_assert(KOLTEXC_DEVMODEA_SIZE == 1172, "the DEVMODEA of ExcGetDriverDevmode");
