/*
 * Folds each byte into the running state, so data fed in pieces digests as if fed whole.
 */
#include "core/Fingerprint.h"

void Fingerprint::AddBytes(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < length; ++i)
        state_ = (state_ ^ bytes[i]) * kPrime;
}
