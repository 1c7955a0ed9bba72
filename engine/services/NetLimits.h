#pragma once

#include <cstdint>

// Bounds on what one remote peer can make a host hold. ENet's own defaults
// (32 MB per packet and per peer's waiting data) let any sender claim that
// much memory.
struct NetLimits
{
    // Largest message sent or accepted; lengths are 32-bit signed.
    std::uint32_t maximumPacketSize = 256 * 1024;
    // Data ENet may buffer for one peer before the application reads it.
    std::uint32_t maximumWaitingData = 1024 * 1024;
    // Copies a peer keeps of received messages; the oldest make room.
    std::uint32_t maximumReceivedMessages = 1024;
    std::uint32_t maximumReceivedBytes = 1024 * 1024;
};
