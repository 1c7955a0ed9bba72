#pragma once

#include "sound/SoundOutputDevice.h"

// The OpenAL back end's only output entry, "SAL - OpenALSoft".
const SoundOutputDevice& GetOpenALOutputDevice();
