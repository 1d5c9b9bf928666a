/*
 * Sets only the log tag and ignores the debug flag.
 */
#include "services/UniAdHelper.h"

void UniAdHelper::Init(bool) { TAG = "[UNIAD] "; }
