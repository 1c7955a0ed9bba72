/*
 * Moves a peer's messages from its ring to ENet and accounts for them until ENet lets go. Send
 * checks and queues; Flush wraps each message in a pooled record, makes it the packet's user data
 * and adds its charge to the backlog. When ENet frees the packet, ReleaseSentMessage takes the
 * same charge off and releases message and record. Incoming data goes the other way, through
 * OnReceive into the received list and on to the user's callback.
 */
#include "services/NetPeer.h"

#include "core/MemoryManager.h"
#include "core/ObjectPool.h"
#include "services/NetHost.h"
#include "services/NetQueuedMessage.h"

#include <cstring>
#include <new>

namespace
{
    void ReleaseRecord(NetQueuedMessage* record)
    {
        record->message.Release();
        // Read before the destructor ends the record, which the pool needs back as raw memory.
        ObjectPool* pool = record->pool;
        record->~NetQueuedMessage();
        pool->Free(record);
    }
}

NetPeer::NetPeer(int id, NetHost& host, ENetPeer* enetPeer)
    : id_(id)
    , host_(host)
    , enetPeer_(enetPeer)
{
    if (enetPeer_ != nullptr)
        enetPeer_->data = this;
}

NetPeer::~NetPeer()
{
    // ENet releases the packets it holds for this peer now, while the
    // backlog they count in is still there.
    if (enetPeer_ != nullptr)
        enet_peer_reset(enetPeer_);
    // The ENet peer slot outlives this object, so its pointer back must be cleared.
    Unlink();
    while (!ring_.IsEmpty())
        ring_.PopOldest().Release();
}

void NetPeer::Unlink()
{
    if (enetPeer_ != nullptr)
        enetPeer_->data = nullptr;
    enetPeer_ = nullptr;
}

bool NetPeer::Send(const NetMessage& message, bool overwrite)
{
    // A refused message is not released: its callback does not run and the data stays the
    // caller's.
    if (message.data == nullptr || message.length <= 0 ||
        static_cast<std::uint32_t>(message.length) > host_.GetLimits().maximumPacketSize)
        return false;
    if (!ring_.Reserve() || (ring_.IsFull() && !overwrite))
        return false;

    NetMessage queued = message;
    if ((message.flags & NetMessage::kOwnedCopy) != 0)
    {
        // Copied before any old message is dropped, so a failed allocation leaves the queue as it
        // was.
        queued.data = MemoryManager::Alloc(static_cast<std::size_t>(message.length));
        if (queued.data == nullptr)
            return false;
        std::memcpy(queued.data, message.data, static_cast<std::size_t>(message.length));
    }

    if (ring_.IsFull())
    {
        const NetMessage oldest = ring_.PopOldest();
        queuedBytes_ -= oldest.length;
        oldest.Release();
    }
    ring_.Push(queued);
    queuedBytes_ += queued.length;
    return true;
}

void NetPeer::Flush()
{
    // The backlog is checked before the threshold, so a stalled peer is timed even while few bytes
    // are queued. The default threshold of 0 lets any amount through.
    if (IsDisconnected() || !HasBacklogRoom() || queuedBytes_ < flushThreshold_)
        return;
    const std::uint64_t maximumBacklog = host_.GetLimits().maximumPeerBacklog;
    ObjectPool& pool = host_.GetMessagePool();
    // Tested before each message, so the last one may carry the backlog past the maximum by up to
    // its own charge.
    while (!ring_.IsEmpty() && backlogBytes_ < maximumBacklog)
    {
        void* slot = pool.Allocate();
        // Without a record the rest stays queued for a later flush.
        if (slot == nullptr)
            return;
        auto* record = new (slot) NetQueuedMessage{ring_.PopOldest(), &pool, this};
        const NetMessage& message = record->message;
        queuedBytes_ -= message.length;

        const enet_uint32 packetFlags = ENET_PACKET_FLAG_NO_ALLOCATE |
                                        ((message.flags & NetMessage::kReliable) != 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
        ENetPacket* packet = enet_packet_create(message.data, static_cast<std::size_t>(message.length), packetFlags);
        if (packet == nullptr)
        {
            // No charge has been added yet, so the record is released directly and not through the
            // packet callback, which would subtract one.
            ReleaseRecord(record);
            continue;
        }
        packet->userData = record;
        packet->freeCallback = &NetPeer::ReleaseSentMessage;
        // Kept apart because the record belongs to the packet once ENet has it.
        const std::int32_t length = message.length;
        // Added before the send, since destroying a refused packet runs the callback that
        // subtracts it.
        backlogBytes_ += BacklogCharge(message);
        // A refused packet is still ours: destroying it releases the message.
        if (enet_peer_send(enetPeer_, 0, packet) < 0)
        {
            enet_packet_destroy(packet);
            continue;
        }
        bytesSent_ += static_cast<std::uint32_t>(length);
    }
}

bool NetPeer::HasBacklogRoom()
{
    const NetLimits& limits = host_.GetLimits();
    if (backlogBytes_ < limits.maximumPeerBacklog)
    {
        // One check below the maximum ends the stall; the next full backlog is timed from the
        // start.
        backlogFull_ = false;
        return true;
    }
    const std::uint64_t now = host_.NowMs();
    if (!backlogFull_)
    {
        // The time runs from the first check that finds the backlog full. With a limit of 10000
        // ms, full at 2000 and still full at 12000 disconnects the peer.
        backlogFull_ = true;
        backlogFullSinceMs_ = now;
    }
    else if (now - backlogFullSinceMs_ >= limits.backlogTimeLimitMs)
    {
        // A peer that takes nothing for this long is stalled, not slow;
        // ENet drops what it holds for it at once.
        Disconnect();
    }
    return false;
}

std::uint64_t NetPeer::BacklogCharge(const NetMessage& message)
{
    // The fixed part makes tiny messages count for the memory around them. The sum depends on the
    // length alone, so adding and subtracting it match as long as the length is unchanged.
    return static_cast<std::uint64_t>(message.length) + sizeof(ENetPacket) + sizeof(ENetOutgoingCommand) +
           sizeof(NetQueuedMessage);
}

void NetPeer::ReleaseSentMessage(ENetPacket* packet)
{
    auto* record = static_cast<NetQueuedMessage*>(packet->userData);
    packet->userData = nullptr;
    if (record == nullptr)
        return;
    // Done before the release, which destroys the record that names the sender and length.
    record->sender->backlogBytes_ -= BacklogCharge(record->message);
    ReleaseRecord(record);
}

void NetPeer::OnReceive(const NetMessage& view, int channel)
{
    // Counts messages the list then refuses as well.
    bytesReceived_ += static_cast<std::uint32_t>(view.length);
    const NetLimits& limits = host_.GetLimits();
    const NetMessage* stored =
        received_.Append(view.data, view.length, limits.maximumReceivedMessages, limits.maximumReceivedBytes);
    // The user gets the stored copy, not the view, so it stays readable after the callback until
    // it is removed from the list.
    if (stored != nullptr && onReceive_)
        onReceive_(id_, *stored, channel);
}

void NetPeer::OnConnected()
{
    if (onConnected_)
        onConnected_(id_);
}

void NetPeer::OnDisconnected()
{
    if (enetPeer_ != nullptr)
        enet_peer_reset(enetPeer_);
    // Unlinked before the callback runs, so the user already sees the peer as disconnected there.
    Unlink();
    if (onDisconnected_)
        onDisconnected_(id_);
}

void NetPeer::Disconnect()
{
    if (enetPeer_ != nullptr)
        enet_peer_disconnect(enetPeer_, 0);
}

bool NetPeer::IsDisconnected() const
{
    // A peer still in its handshake counts as disconnected too; what is sent meanwhile waits in
    // the ring.
    return enetPeer_ == nullptr || enetPeer_->state != ENET_PEER_STATE_CONNECTED;
}

bool NetPeer::GetAddress(ENetAddress& address) const
{
    if (enetPeer_ == nullptr)
        return false;
    address = enetPeer_->address;
    return true;
}

bool NetPeer::GetAddressText(char* buffer, std::size_t size) const
{
    return enetPeer_ != nullptr && enet_address_get_host_ip(&enetPeer_->address, buffer, size) == 0;
}

std::uint32_t NetPeer::GetPacketsSent() const
{
    // Like the other ENet figures below, this falls to 0 once the peer is unlinked, while the byte
    // totals remain.
    return enetPeer_ != nullptr ? enetPeer_->packetsSent : 0;
}

std::uint32_t NetPeer::GetPacketsLost() const
{
    return enetPeer_ != nullptr ? enetPeer_->packetsLost : 0;
}

std::uint32_t NetPeer::GetPacketLoss() const
{
    return enetPeer_ != nullptr ? enetPeer_->packetLoss : 0;
}

std::uint32_t NetPeer::GetLastRoundTripTime() const
{
    return enetPeer_ != nullptr ? enetPeer_->lastRoundTripTime : 0;
}

std::uint32_t NetPeer::GetLowestRoundTripTime() const
{
    return enetPeer_ != nullptr ? enetPeer_->lowestRoundTripTime : 0;
}

std::uint32_t NetPeer::GetRoundTripTime() const
{
    return enetPeer_ != nullptr ? enetPeer_->roundTripTime : 0;
}
