// Stub until the DEVMODE versions: a DEVMODE answers "not older" (0), none answers -1.
#include "settings/devmode_versions.h"

int CompareDevmodeVersion(const BYTE* devmode) { return devmode ? 0 : -1; }
