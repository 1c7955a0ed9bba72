#pragma once

#include "services/NetMessage.h"
#include "services/NetMessageRing.h"
#include "services/NetReceivedList.h"

#include <enet/enet.h>

#include <cstdint>
#include <functional>

class NetHost;

// One connection of a NetHost. Outgoing messages wait in a ring until a
// flush hands them to ENet without copying; received messages are kept as
// copies until the user reads and removes them. Main thread only.
class NetPeer
{
public:
    using PeerCallback = std::function<void(int peerId)>;
    using ReceiveCallback = std::function<void(int peerId, const NetMessage& message, int channel)>;

    // Links itself to the ENet peer through the ENet peer's user data.
    NetPeer(int id, NetHost& host, ENetPeer* enetPeer);
    // Releases the messages still queued (their callbacks run) and frees the
    // received copies. A peer still linked drops its ENet connection first,
    // so ENet releases the messages it holds while the peer is there.
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // Queues a message for the next flush. Refused without data, with a
    // length of 0 or above the host's maximum packet size, and when the ring
    // is full unless overwrite drops the oldest queued message. Without
    // kOwnedCopy the caller's data must stay valid until its release callback.
    bool Send(const NetMessage& message, bool overwrite);
    // Hands the queued messages to ENet on channel 0 while connected and once
    // the queued bytes reach the flush threshold, until ENet's backlog for
    // this peer reaches the host's maximum. A backlog that stays at the
    // maximum past the host's time limit disconnects the peer.
    void Flush();

    void OnReceive(const NetMessage& view, int channel);
    void OnConnected();
    void OnDisconnected();

    // Asks ENet to close the connection; the host reports the end.
    void Disconnect();
    bool IsDisconnected() const;

    void SetOnConnected(PeerCallback callback) { onConnected_ = std::move(callback); }
    void SetOnDisconnected(PeerCallback callback) { onDisconnected_ = std::move(callback); }
    void SetOnReceive(ReceiveCallback callback) { onReceive_ = std::move(callback); }
    void SetFlushThreshold(std::int64_t bytes) { flushThreshold_ = bytes; }

    // The received copies, oldest first; the user removes what it has read.
    const NetReceivedList& GetReceived() const { return received_; }
    bool RemoveOldestReceived() { return received_.RemoveOldest(); }

    int GetId() const { return id_; }
    ENetPeer* GetEnetPeer() const { return enetPeer_; }
    std::uint32_t GetQueuedCount() const { return ring_.Count(); }
    std::int64_t GetQueuedBytes() const { return queuedBytes_; }
    // What ENet holds of this peer's messages: their lengths and records.
    std::uint64_t GetBacklogBytes() const { return backlogBytes_; }

    bool GetAddress(ENetAddress& address) const;
    bool GetAddressText(char* buffer, std::size_t size) const;
    std::uint64_t GetBytesReceived() const { return bytesReceived_; }
    std::uint64_t GetBytesSent() const { return bytesSent_; }
    std::uint32_t GetPacketsSent() const;
    std::uint32_t GetPacketsLost() const;
    std::uint32_t GetPacketLoss() const;
    std::uint32_t GetLastRoundTripTime() const;
    std::uint32_t GetLowestRoundTripTime() const;
    std::uint32_t GetRoundTripTime() const;

    // ENet's free callback of the packets a peer sends.
    static void ReleaseSentMessage(ENetPacket* packet);

private:
    // What a message costs in the backlog: its data, ENet's packet and
    // command records and our own.
    static std::uint64_t BacklogCharge(const NetMessage& message);
    // True while ENet's backlog for the peer is below the maximum. Times how
    // long it stays at the maximum and disconnects the peer past the limit.
    bool HasBacklogRoom();
    void Unlink();

    int id_;
    NetHost& host_;
    ENetPeer* enetPeer_;
    NetReceivedList received_;
    std::int64_t queuedBytes_ = 0;
    NetMessageRing ring_;
    std::int64_t flushThreshold_ = 0;
    std::uint64_t backlogBytes_ = 0;
    bool backlogFull_ = false;
    std::uint64_t backlogFullSinceMs_ = 0;
    std::uint64_t bytesSent_ = 0;
    std::uint64_t bytesReceived_ = 0;
    PeerCallback onConnected_;
    PeerCallback onDisconnected_;
    ReceiveCallback onReceive_;
};
