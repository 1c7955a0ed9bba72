#include "support/NetLoopback.h"

#include <array>
#include <cstring>
#include <vector>

namespace
{
    std::vector<const void*> g_released;

    void RecordRelease(const NetMessage& message)
    {
        g_released.push_back(message.data);
    }

    class NetPeerSend : public NetLoopback
    {
    protected:
        void SetUp() override
        {
            NetLoopback::SetUp();
            g_released.clear();
            server = Server();
            client = Client();
            ASSERT_NE(server, nullptr);
            ASSERT_NE(client, nullptr);
            int id = -1;
            // Never pumped here: the peer stays unconnected and keeps its queue.
            ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), 1, id));
            peer = client->FindPeer(id);
            ASSERT_NE(peer, nullptr);
        }

        NetHost* server = nullptr;
        NetHost* client = nullptr;
        NetPeer* peer = nullptr;
    };
}

TEST_F(NetPeerSend, AFullRingRefusesOrDropsItsOldestMessageOnce)
{
    std::array<char, NetMessageRing::kCapacity + 1> bytes{};
    auto messageAt = [&bytes](std::size_t index) {
        NetMessage message;
        message.length = 1;
        message.data = &bytes[index];
        message.release = &RecordRelease;
        return message;
    };
    for (std::size_t i = 0; i < NetMessageRing::kCapacity; ++i)
        ASSERT_TRUE(peer->Send(messageAt(i), false)) << i;
    EXPECT_EQ(peer->GetQueuedCount(), 1024u);

    EXPECT_FALSE(peer->Send(messageAt(NetMessageRing::kCapacity), false));
    EXPECT_TRUE(g_released.empty());

    ASSERT_TRUE(peer->Send(messageAt(NetMessageRing::kCapacity), true));
    ASSERT_EQ(g_released.size(), 1u);
    EXPECT_EQ(g_released[0], &bytes[0]);
    EXPECT_EQ(peer->GetQueuedCount(), 1024u);
    EXPECT_EQ(peer->GetQueuedBytes(), 1024);

    // The messages still queued are released with the peer, so their
    // senders learn that their data is free again.
    manager.RemoveHost(client);
    ASSERT_EQ(g_released.size(), 1025u);
    EXPECT_EQ(g_released.back(), &bytes[NetMessageRing::kCapacity]);
}

TEST_F(NetPeerSend, RefusesMessagesWithoutDataOrAboveTheMaximumSize)
{
    std::vector<char> large(client->GetLimits().maximumPacketSize + 1, 'x');
    struct Case
    {
        void* data;
        std::int32_t length;
    };
    const Case cases[] = {
        {nullptr, 4},
        {large.data(), 0},
        {large.data(), -1},
        {large.data(), static_cast<std::int32_t>(large.size())},
    };
    for (const Case& refused : cases)
    {
        NetMessage message;
        message.data = refused.data;
        message.length = refused.length;
        message.flags = NetMessage::kOwnedCopy;
        EXPECT_FALSE(peer->Send(message, true)) << refused.length;
    }
    EXPECT_EQ(peer->GetQueuedCount(), 0u);

    NetMessage largest;
    largest.data = large.data();
    largest.length = static_cast<std::int32_t>(large.size() - 1);
    EXPECT_TRUE(peer->Send(largest, false));
}

TEST_F(NetPeerSend, OwnedCopiesIgnoreLaterChangesAndEveryMessageIsReleasedOnceAfterDelivery)
{
    NetPeer* serverPeer = nullptr;
    std::vector<std::string> received;
    server->SetOnReceive([&](int id, const NetMessage& message, int) {
        serverPeer = server->FindPeer(id);
        received.push_back(TextOf(message));
    });

    std::string copied = "copied";
    std::string shared = "shared";
    ASSERT_TRUE(peer->Send(MessageOver(copied, NetMessage::kReliable | NetMessage::kOwnedCopy, &RecordRelease), false));
    ASSERT_TRUE(peer->Send(MessageOver(shared, NetMessage::kReliable, &RecordRelease), false));
    copied = "change";

    ASSERT_TRUE(PumpUntil([&] { return received.size() == 2 && g_released.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::string>{"copied", "shared"}));
    // The owned copy was the layer's block, the other the sender's own.
    EXPECT_NE(g_released[0], copied.data());
    EXPECT_EQ(g_released[1], shared.data());
    EXPECT_EQ(peer->GetBytesSent(), 12u);
    ASSERT_NE(serverPeer, nullptr);
    EXPECT_EQ(serverPeer->GetBytesReceived(), 12u);
    EXPECT_EQ(peer->GetQueuedBytes(), 0);

    PumpRounds(20);
    EXPECT_EQ(g_released.size(), 2u);
}
