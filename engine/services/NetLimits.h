#pragma once

#include <cstdint>

// Bounds on what one remote peer can make a host hold. ENet's own defaults
// (32 MB per packet and per peer's waiting data, an unbounded send queue per
// peer, every peer slot open to one address) let any peer claim that much.
struct NetLimits
{
    // Largest message sent or accepted; lengths are 32-bit signed.
    std::uint32_t maximumPacketSize = 256 * 1024;
    // Data ENet may buffer for one peer before the application reads it.
    std::uint32_t maximumWaitingData = 1024 * 1024;
    // Copies a peer keeps of received messages; the oldest make room.
    std::uint32_t maximumReceivedMessages = 1024;
    std::uint32_t maximumReceivedBytes = 1024 * 1024;
    // Sent data ENet may hold for one peer, waiting to go out or for its
    // acknowledgement. Beyond it messages stay in the peer's ring, whose
    // limit then refuses or overwrites, so a peer that reads slowly costs
    // bounded memory and bounded work per update.
    std::uint32_t maximumPeerBacklog = 1024 * 1024;
    // A peer whose backlog stays at its maximum this long is disconnected.
    std::uint32_t backlogTimeLimitMs = 10000;
    // Connections and handshakes one IP address may hold at once, so that
    // half-open handshakes from one address cannot take every free slot.
    // Four leaves room for a household behind one router.
    std::uint32_t maximumPeersPerAddress = 4;
    // Handshakes other hosts started and never finish would each hold a
    // slot for half a minute, so a flood from a few addresses would lock
    // new players out. They may hold at most this share of the peer table
    // (at least one slot): past it the oldest are dropped after each
    // service round, so a new player's handshake finds a slot.
    std::uint32_t handshakeSharePercent = 50;
    // A handshake not finished in this time is dropped.
    std::uint32_t handshakeTimeLimitMs = 5000;
};
