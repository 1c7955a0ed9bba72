#pragma once

#include "core/ObjectPool.h"
#include "services/NetLimits.h"
#include "services/NetMessage.h"

#include <enet/enet.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class NetPeer;

// One ENet host and its connections, each a NetPeer under an id that is
// unique in the process. Remote peers are accepted unchecked up to the peer
// count given at creation and the limits' count per address. Main thread
// only; callbacks must not destroy the host that calls them.
class NetHost
{
public:
    using PeerCallback = std::function<void(int peerId)>;
    using ReceiveCallback = std::function<void(int peerId, const NetMessage& message, int channel)>;

    NetHost();
    ~NetHost();
    NetHost(const NetHost&) = delete;
    NetHost& operator=(const NetHost&) = delete;

    // Binds the address, 127.0.0.1 when none is given; port 0 takes a free
    // one. True at once when the host already exists.
    bool Create(const char* address, std::uint16_t port, std::size_t peerCount, std::size_t channelLimit,
                std::uint32_t incomingBandwidth, std::uint32_t outgoingBandwidth);
    // A host that only connects out.
    bool CreateClient(std::size_t peerCount, std::size_t channelLimit, std::uint32_t incomingBandwidth,
                      std::uint32_t outgoingBandwidth);
    // The peer exists at once, so messages can be queued before the connect
    // event; they go out with the first flush after it.
    bool Connect(const char* address, std::uint16_t port, std::size_t channelCount, int& peerId);
    // -1 when no peer can be made.
    int AddPeer(ENetPeer* enetPeer);
    NetPeer* FindPeer(int peerId) const;

    // Flushes every peer, then handles the events of one round of ENet's
    // socket work, so a sender flooding the host cannot hold the caller;
    // then drops the handshakes past the limits' time and share.
    void Service(std::uint32_t timeoutMs);
    // Handshakes other hosts started here that are not finished yet.
    std::size_t CountHandshakes() const;
    void OnPeerConnected(ENetPeer* enetPeer);
    void OnPeerDisconnected(ENetPeer* enetPeer);
    // Destroys the packet.
    void OnReceive(ENetPeer* enetPeer, int channel, ENetPacket* packet);
    void Destroy();

    // Applied to the ENet host at once when it exists.
    void SetLimits(const NetLimits& limits);
    // Milliseconds on a clock that never jumps back; the backlog time limit
    // is measured on it. The platform's monotonic clock unless set.
    void SetClock(std::function<std::uint64_t()> nowMs) { clock_ = std::move(nowMs); }
    std::uint64_t NowMs() const;
    const NetLimits& GetLimits() const { return limits_; }
    void SetOnConnect(PeerCallback callback) { onConnect_ = std::move(callback); }
    void SetOnDisconnect(PeerCallback callback) { onDisconnect_ = std::move(callback); }
    void SetOnReceive(ReceiveCallback callback) { onReceive_ = std::move(callback); }

    // In-flight messages of every peer of this host.
    ObjectPool& GetMessagePool() { return messagePool_; }

    int GetId() const { return id_; }
    bool IsCreated() const { return created_; }
    // The bound socket address.
    bool GetAddress(ENetAddress& address) const;
    bool GetAddressText(char* buffer, std::size_t size) const;
    // -1 when the ENet peer is not one of this host's.
    int GetPeerIndex(const ENetPeer* enetPeer) const;
    // The connections that have a NetPeer.
    int GetPeerCount() const { return static_cast<int>(peers_.size()); }
    std::uint32_t GetTotalSentPackets() const;
    std::uint32_t GetTotalReceivedPackets() const;
    std::uint32_t GetTotalSentData() const;
    std::uint32_t GetTotalReceivedData() const;

private:
    // When a slot's handshake was first seen: the service round and the
    // clock. connectId tells a new handshake in the same slot.
    struct HandshakeSighting
    {
        std::uint32_t connectId = 0;
        std::uint64_t round = 0;
        std::uint64_t sinceMs = 0;
        bool open = false;
    };

    void BoundHandshakes();
    bool Open(const ENetAddress* address, std::size_t peerCount, std::size_t channelLimit,
              std::uint32_t incomingBandwidth, std::uint32_t outgoingBandwidth);
    void ApplyLimits();
    void Dispatch(const ENetEvent& event);

    int id_;
    ENetHost* enetHost_ = nullptr;
    std::map<int, NetPeer*> peers_;
    PeerCallback onConnect_;
    PeerCallback onDisconnect_;
    ReceiveCallback onReceive_;
    bool created_ = false;
    NetLimits limits_;
    std::function<std::uint64_t()> clock_;
    ObjectPool messagePool_;
    std::vector<HandshakeSighting> handshakes_;
    std::uint64_t serviceRound_ = 0;
};
