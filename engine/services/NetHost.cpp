/*
 * Wraps one ENet host and keeps a NetPeer for each connection it tracks. Create or CreateClient
 * leads to Open; after that the owner calls Service regularly, which flushes queued messages,
 * turns ENet events into NetPeer calls and user callbacks, and finally trims unfinished
 * handshakes. The ENet peer's data pointer leads from an event to its NetPeer, while peers_ finds
 * the same object by id and owns it. Limits can be set before or after the host is opened, since
 * both paths apply them.
 */
#include "services/NetHost.h"

#include "services/NetPeer.h"
#include "services/NetQueuedMessage.h"

#include "platform/MonotonicClock.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

namespace
{
    constexpr std::uint32_t kPoolPageSlots = 1024;
    constexpr const char* kDefaultAddress = "127.0.0.1";

    std::atomic<int> s_nextHostId{0};
    std::atomic<int> s_nextPeerId{0};
}

NetHost::NetHost()
    : id_(s_nextHostId.fetch_add(1))
    , messagePool_(sizeof(NetQueuedMessage), kPoolPageSlots)
{
}

NetHost::~NetHost()
{
    Destroy();
}

bool NetHost::Create(const char* address, std::uint16_t port, std::size_t peerCount, std::size_t channelLimit,
                     std::uint32_t incomingBandwidth, std::uint32_t outgoingBandwidth)
{
    if (created_)
        return true;
    // The address may be a host name, and resolving one can block the calling thread. ENet keeps
    // the port in host byte order, so it is stored unconverted.
    ENetAddress bindAddress{};
    // Never the machine's external interfaces unless the caller names one.
    if (enet_address_set_host(&bindAddress, address != nullptr ? address : kDefaultAddress) != 0)
        return false;
    bindAddress.port = port;
    return Open(&bindAddress, peerCount, channelLimit, incomingBandwidth, outgoingBandwidth);
}

bool NetHost::CreateClient(std::size_t peerCount, std::size_t channelLimit, std::uint32_t incomingBandwidth,
                           std::uint32_t outgoingBandwidth)
{
    if (created_)
        return true;
    // A null address makes ENet create the host without binding it to a chosen address.
    return Open(nullptr, peerCount, channelLimit, incomingBandwidth, outgoingBandwidth);
}

bool NetHost::Open(const ENetAddress* address, std::size_t peerCount, std::size_t channelLimit,
                   std::uint32_t incomingBandwidth, std::uint32_t outgoingBandwidth)
{
    // ENet would ask its allocator for an empty peer array.
    if (peerCount == 0)
        return false;
    enetHost_ = enet_host_create(address, peerCount, channelLimit, incomingBandwidth, outgoingBandwidth);
    if (enetHost_ == nullptr)
        return false;
    // One entry for each ENet peer slot, under the same index as enetHost_->peers.
    handshakes_.assign(peerCount, HandshakeSighting{});
    // Limits set before the host existed have only been stored, so they are applied now.
    ApplyLimits();
    created_ = true;
    return true;
}

bool NetHost::Connect(const char* address, std::uint16_t port, std::size_t channelCount, int& peerId)
{
    if (enetHost_ == nullptr || address == nullptr)
        return false;
    ENetAddress remote{};
    if (enet_address_set_host(&remote, address) != 0)
        return false;
    remote.port = port;
    // This only starts the handshake; null means that ENet could not provide a peer, for example
    // because no slot is free. Success is reported later by a connect event.
    ENetPeer* enetPeer = enet_host_connect(enetHost_, &remote, channelCount, 0);
    if (enetPeer == nullptr)
        return false;
    const int id = AddPeer(enetPeer);
    if (id < 0)
    {
        // Frees the ENet slot again, which would otherwise stay taken by a connection no NetPeer
        // handles. peerId is left untouched on failure.
        enet_peer_reset(enetPeer);
        return false;
    }
    peerId = id;
    return true;
}

int NetHost::AddPeer(ENetPeer* enetPeer)
{
    // The counter is shared by all hosts and starts at 0, so a valid id is not mistaken for the -1
    // of a failure. An id is used up even if the allocation fails.
    const int id = s_nextPeerId.fetch_add(1);
    auto* peer = new (std::nothrow) NetPeer(id, *this, enetPeer);
    if (peer == nullptr)
        return -1;
    peers_[id] = peer;
    return id;
}

NetPeer* NetHost::FindPeer(int peerId) const
{
    const auto found = peers_.find(peerId);
    return found != peers_.end() ? found->second : nullptr;
}

void NetHost::Service(std::uint32_t timeoutMs)
{
    if (enetHost_ == nullptr)
        return;
    // Flushed before ENet's round, so messages handed to ENet here can go out in that same round.
    for (const auto& entry : peers_)
        entry.second->Flush();

    ENetEvent event;
    // Waits up to timeoutMs for an event. Both 0 for no event and a negative failure skip the
    // loop, but the handshakes are still checked.
    int result = enet_host_service(enetHost_, &event, timeoutMs);
    while (result > 0)
    {
        Dispatch(event);
        // Only what that round received: no further reads from the socket.
        result = enet_host_check_events(enetHost_, &event);
    }
    BoundHandshakes();
}

// Works in two passes: the first ends handshakes that are too old and collects the rest, the
// second ends the oldest of those above the share. Resetting a peer frees its slot without telling
// the other side.
void NetHost::BoundHandshakes()
{
    ++serviceRound_;
    const std::uint64_t now = NowMs();
    std::vector<std::size_t> open;
    for (std::size_t slot = 0; slot < enetHost_->peerCount && slot < handshakes_.size(); ++slot)
    {
        ENetPeer& peer = enetHost_->peers[slot];
        HandshakeSighting& sighting = handshakes_[slot];
        // Only handshakes others started: a connection of our own waits in
        // the connecting states, and its peer is ours to end.
        if (peer.state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT)
        {
            sighting.open = false;
            continue;
        }
        // A changed connectID means the slot was reused between rounds, so the new handshake gets
        // its own start time instead of inheriting an expired one.
        if (!sighting.open || sighting.connectId != peer.connectID)
            sighting = HandshakeSighting{peer.connectID, serviceRound_, now, true};
        // The subtraction is unsigned: a clock that went back would give a huge age and drop the
        // handshake at once. A limit of 0 drops it in the round it is first seen.
        if (now - sighting.sinceMs >= limits_.handshakeTimeLimitMs)
        {
            enet_peer_reset(&peer);
            sighting.open = false;
            continue;
        }
        open.push_back(slot);
    }
    // With 32 slots and 25 percent, 8 handshakes may stay open. With 3 slots the division gives 0
    // and the maximum raises it to 1, so that a small host can still accept a connection.
    const std::size_t share =
        std::max<std::size_t>(1, enetHost_->peerCount * std::min(limits_.handshakeSharePercent, 100u) / 100);
    if (open.size() <= share)
        return;
    // The oldest go first; those seen in one round by their slot.
    std::stable_sort(open.begin(), open.end(), [this](std::size_t left, std::size_t right) {
        return handshakes_[left].round < handshakes_[right].round;
    });
    // With 10 open and a share of 8, the first 2 in the sorted order are reset.
    for (std::size_t i = 0; i < open.size() - share; ++i)
    {
        enet_peer_reset(&enetHost_->peers[open[i]]);
        handshakes_[open[i]].open = false;
    }
}

std::size_t NetHost::CountHandshakes() const
{
    std::size_t count = 0;
    for (std::size_t slot = 0; enetHost_ != nullptr && slot < enetHost_->peerCount; ++slot)
    {
        if (enetHost_->peers[slot].state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT)
            ++count;
    }
    return count;
}

void NetHost::Dispatch(const ENetEvent& event)
{
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        OnPeerConnected(event.peer);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        OnPeerDisconnected(event.peer);
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        OnReceive(event.peer, event.channelID, event.packet);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void NetHost::OnPeerConnected(ENetPeer* enetPeer)
{
    // A connection started by Connect already has its NetPeer here; null marks a remote peer that
    // needs one now.
    auto* peer = static_cast<NetPeer*>(enetPeer->data);
    if (peer == nullptr)
    {
        const int id = AddPeer(enetPeer);
        if (id < 0)
        {
            // Without a NetPeer the connection cannot be served, so it is ended and onConnect_ is
            // not called.
            enet_peer_disconnect_now(enetPeer, 0);
            return;
        }
        peer = FindPeer(id);
    }
    peer->OnConnected();
    if (onConnect_)
        onConnect_(peer->GetId());
}

void NetHost::OnPeerDisconnected(ENetPeer* enetPeer)
{
    auto* peer = static_cast<NetPeer*>(enetPeer->data);
    if (peer == nullptr)
        return;
    // The id is kept and the entry removed before the callbacks, so FindPeer returns null for it
    // and GetPeerCount no longer includes it. The object itself is deleted last, because
    // OnDisconnected still runs on it.
    const int id = peer->GetId();
    peers_.erase(id);
    peer->OnDisconnected();
    if (onDisconnect_)
        onDisconnect_(id);
    delete peer;
}

void NetHost::OnReceive(ENetPeer* enetPeer, int channel, ENetPacket* packet)
{
    auto* peer = static_cast<NetPeer*>(enetPeer->data);
    // ENet refuses packets above the host's maximum, so the length fits.
    if (peer != nullptr && packet->dataLength <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    {
        // The view borrows the packet's bytes, which are gone once this method returns, so a
        // callback that needs them longer must copy them. The NetPeer sees the message before
        // onReceive_ does.
        NetMessage view;
        view.length = static_cast<std::int32_t>(packet->dataLength);
        view.data = packet->data;
        peer->OnReceive(view, channel);
        if (onReceive_)
            onReceive_(peer->GetId(), view, channel);
    }
    // Reached for skipped packets too, since ENet leaves a received packet to the receiver to
    // destroy.
    enet_packet_destroy(packet);
}

void NetHost::Destroy()
{
    // The NetPeers go before the ENet host, whose peers they were made with. onDisconnect_ is not
    // called from here, and the host can be created again afterwards.
    for (const auto& entry : peers_)
        delete entry.second;
    peers_.clear();
    if (enetHost_ != nullptr)
        enet_host_destroy(enetHost_);
    enetHost_ = nullptr;
    handshakes_.clear();
    created_ = false;
}

void NetHost::SetLimits(const NetLimits& limits)
{
    limits_ = limits;
    const auto largestLength = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    // NetMessage holds a signed 32-bit length, so a limit of 3,000,000,000 is cut to
    // 2,147,483,647.
    if (limits_.maximumPacketSize > largestLength)
        limits_.maximumPacketSize = largestLength;
    ApplyLimits();
}

void NetHost::ApplyLimits()
{
    if (enetHost_ == nullptr)
        return;
    enetHost_->maximumPacketSize = limits_.maximumPacketSize;
    enetHost_->maximumWaitingData = limits_.maximumWaitingData;
    // ENet refuses every connection at 0.
    enetHost_->duplicatePeers = std::clamp<std::size_t>(limits_.maximumPeersPerAddress, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
}

std::uint64_t NetHost::NowMs() const
{
    if (clock_)
        return clock_();
    // Ticks are divided by ticks per millisecond: at 10,000,000 ticks a second the divisor would
    // be 10,000.
    return MonotonicClock::Now() / (MonotonicClock::kTicksPerSecond / 1000);
}

bool NetHost::GetAddress(ENetAddress& address) const
{
    return enetHost_ != nullptr && enet_socket_get_address(enetHost_->socket, &address) == 0;
}

// Writes the numeric form of the address; false when there is no host or the conversion fails, as
// with too small a buffer.
bool NetHost::GetAddressText(char* buffer, std::size_t size) const
{
    ENetAddress address;
    return GetAddress(address) && enet_address_get_host_ip(&address, buffer, size) == 0;
}

int NetHost::GetPeerIndex(const ENetPeer* enetPeer) const
{
    // Accepts pointers from the first slot up to, but not including, the one past the last; the
    // distance from the first is the index.
    if (enetHost_ == nullptr || enetPeer < enetHost_->peers || enetPeer >= enetHost_->peers + enetHost_->peerCount)
        return -1;
    return static_cast<int>(enetPeer - enetHost_->peers);
}

// The four totals are ENet's own 32-bit counters and wrap to 0 after 4,294,967,295; an unsigned
// difference of two readings stays right across one wrap. Without a host they read 0.
std::uint32_t NetHost::GetTotalSentPackets() const
{
    return enetHost_ != nullptr ? enetHost_->totalSentPackets : 0;
}

std::uint32_t NetHost::GetTotalReceivedPackets() const
{
    return enetHost_ != nullptr ? enetHost_->totalReceivedPackets : 0;
}

std::uint32_t NetHost::GetTotalSentData() const
{
    return enetHost_ != nullptr ? enetHost_->totalSentData : 0;
}

std::uint32_t NetHost::GetTotalReceivedData() const
{
    return enetHost_ != nullptr ? enetHost_->totalReceivedData : 0;
}
