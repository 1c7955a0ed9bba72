#include "support/NetLoopback.h"

#include "core/MemoryManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
    constexpr std::uint32_t kMaximumBacklog = 64 * 1024;
    constexpr std::uint32_t kBacklogTimeLimitMs = 1000;

    // A link whose client the test services only when it wants the client to
    // read; the server's peer then builds up a backlog in ENet.
    class NetBacklogTest : public NetLoopback
    {
    protected:
        void SetUp() override
        {
            NetLoopback::SetUp();
            NetLimits limits;
            limits.maximumPeerBacklog = kMaximumBacklog;
            limits.backlogTimeLimitMs = kBacklogTimeLimitMs;
            ASSERT_TRUE(OpenLink(link, limits));
            link.server->SetClock([this] { return nowMs; });
            toClient = link.ServerPeer();
            ASSERT_NE(toClient, nullptr);
        }

        // Queues count messages of the payload; the number refused.
        int SendFrame(int count)
        {
            int refused = 0;
            for (int i = 0; i < count; ++i)
            {
                if (!toClient->Send(MessageOver(payload, NetMessage::kReliable | NetMessage::kOwnedCopy), false))
                    ++refused;
            }
            return refused;
        }

        // The commands ENet keeps for the peer, to send or to see
        // acknowledged; it walks them on every service of the host.
        std::size_t EnetCommands() const
        {
            ENetPeer* peer = toClient->GetEnetPeer();
            return enet_list_size(&peer->outgoingCommands) + enet_list_size(&peer->sentReliableCommands);
        }

        Link link;
        NetPeer* toClient = nullptr;
        std::string payload = std::string(1000, 'p');
        std::uint64_t nowMs = 0;
    };
}

TEST_F(NetBacklogTest, ASlowReaderCostsTheServerBoundedMemoryAndWork)
{
    constexpr int kFrames = 2000;
    // The client reads a window's worth every 200 frames, the server sends
    // 8 KB a frame: far more than the client takes.
    int refused = 0;
    std::uint64_t largestBacklog = 0;
    std::size_t mostCommands = 0;
    std::uint64_t heapAtHalf = 0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        refused += SendFrame(8);
        link.server->Service(0);
        if (frame % 200 == 0)
        {
            link.client->Service(0);
            while (link.ClientPeer()->RemoveOldestReceived())
            {
            }
        }
        largestBacklog = std::max(largestBacklog, toClient->GetBacklogBytes());
        mostCommands = std::max(mostCommands, EnetCommands());
        if (frame == kFrames / 2)
            heapAtHalf = MemoryManager::GetBytesInUse();
    }
    ASSERT_FALSE(toClient->IsDisconnected());
    // ENet never holds more than the maximum and the one message that
    // crossed it; the rest waits in the ring, which then refuses.
    EXPECT_LT(largestBacklog, kMaximumBacklog + 2 * payload.size());
    EXPECT_LE(mostCommands, kMaximumBacklog / payload.size() + 16);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(toClient->GetQueuedCount(), NetMessageRing::kCapacity);
    EXPECT_LT(MemoryManager::GetBytesInUse(), heapAtHalf + 64 * 1024);
}

TEST_F(NetBacklogTest, APeerWhoseBacklogStaysFullPastTheTimeLimitIsDisconnected)
{
    SendFrame(200);
    link.server->Service(0);
    ASSERT_GE(toClient->GetBacklogBytes(), kMaximumBacklog);

    // The client never reads again.
    for (const std::uint64_t at : {0u, 400u, kBacklogTimeLimitMs - 1})
    {
        nowMs = at;
        link.server->Service(0);
        ASSERT_FALSE(toClient->IsDisconnected()) << at;
    }
    nowMs = kBacklogTimeLimitMs;
    link.server->Service(0);
    EXPECT_TRUE(toClient->IsDisconnected());
    // ENet let go of everything it held for the peer.
    EXPECT_EQ(toClient->GetBacklogBytes(), 0u);
}

TEST_F(NetBacklogTest, AReaderThatKeepsTakingIsNeverDisconnected)
{
    for (int step = 0; step < 10; ++step)
    {
        SendFrame(100);
        for (int round = 0; round < 3; ++round)
        {
            link.server->Service(0);
            link.client->Service(0);
        }
        link.server->Service(0);
        nowMs += kBacklogTimeLimitMs / 2;
    }
    EXPECT_FALSE(toClient->IsDisconnected());
    EXPECT_GT(link.ClientPeer()->GetReceived().Count(), 0u);
}
