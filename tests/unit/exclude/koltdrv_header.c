/* The public header compiles as C11: its records and constants as an application sees them. */
#include <stddef.h>

#include "kolt/koltdrv.h"

int KoltdrvHeaderInitLevelOffset(void);
int KoltdrvHeaderInitLevelOffset(void) { return (int)offsetof(DrvInitRecord, level); }

unsigned KoltdrvHeaderFreeRecordId(void);
unsigned KoltdrvHeaderFreeRecordId(void) { return KOLTDRV_CAPS_FREE_RECORD; }

/* Every export has its pointer type. */
KOLTDrvGetCapsProc KoltdrvHeaderGetCapsPointer(void);
KOLTDrvGetCapsProc KoltdrvHeaderGetCapsPointer(void) { return (KOLTDrvGetCapsProc)0; }
