/*
 * Passes the call straight on to KeepGlDriverLoaded in the platform code.
 */
#include "support/GlDriverPin.h"

#include "platform/GlDriverModules.h"

void PinGlDriver() { KeepGlDriverLoaded(); }
