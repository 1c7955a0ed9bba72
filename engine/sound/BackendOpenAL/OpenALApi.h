#pragma once

// The OpenAL entry points of the back end, extensions included: OpenAL Soft
// exports the loopback device and EFX functions directly. Include this
// before any other header that brings in alext.h or efx.h, or their
// prototypes stay hidden.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
