#pragma once

#include <cstdint>

// Bounds on what one remote peer can make a host hold. ENet's own defaults
// (32 MB per packet and per peer's waiting data, every peer slot open to one
// address) let any peer claim that much.
struct NetLimits
{
    // Largest message sent or accepted; lengths are 32-bit signed.
    std::uint32_t maximumPacketSize = 256 * 1024;
    // Data ENet may buffer for one peer before the application reads it.
    std::uint32_t maximumWaitingData = 1024 * 1024;
    // Copies a peer keeps of received messages; the oldest make room.
    std::uint32_t maximumReceivedMessages = 1024;
    std::uint32_t maximumReceivedBytes = 1024 * 1024;
    // Connections and handshakes one IP address may hold at once, so that
    // half-open handshakes from one address cannot take every free slot.
    // Four leaves room for a household behind one router.
    std::uint32_t maximumPeersPerAddress = 4;
};
