#include "support/NetLoopback.h"

#include "core/MemoryManager.h"

#include <cstring>
#include <string>
#include <vector>

using NetHostTest = NetLoopback;

TEST_F(NetHostTest, AMessageQueuedBeforeTheConnectionArrivesAfterTheConnectOnChannelZero)
{
    NetHost* server = Server();
    NetHost* client = Client();
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);

    std::vector<std::string> events;
    server->SetOnConnect([&](int) { events.push_back("connect"); });
    server->SetOnReceive([&](int, const NetMessage& message, int channel) {
        events.push_back(TextOf(message) + " on " + std::to_string(channel));
    });

    int id = -1;
    ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), 2, id));
    NetPeer* peer = client->FindPeer(id);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(peer->IsDisconnected());
    std::string text = "early";
    ASSERT_TRUE(peer->Send(MessageOver(text), false));
    peer->Flush();
    EXPECT_EQ(peer->GetQueuedCount(), 1u);

    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "early on 0"}));
    EXPECT_EQ(peer->GetQueuedCount(), 0u);
}

TEST_F(NetHostTest, PeerIdsAreUniqueAcrossHosts)
{
    Link links[2];
    for (Link& link : links)
    {
        ASSERT_TRUE(OpenLink(link));
        EXPECT_EQ(link.server->GetPeerCount(), 1);
    }
    EXPECT_LT(links[0].serverId, links[1].serverId);
    EXPECT_EQ(links[0].server->FindPeer(links[1].serverId), nullptr);
    const int all[] = {links[0].clientId, links[1].clientId, links[0].serverId, links[1].serverId};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(all[a], all[b]);
}

TEST_F(NetHostTest, AReceivedCopyOutlivesThePacket)
{
    Link link;
    ASSERT_TRUE(OpenLink(link));
    NetPeer* receiver = link.ServerPeer();
    ASSERT_NE(receiver, nullptr);

    const void* packetData = nullptr;
    const void* copyGivenToThePeer = nullptr;
    link.server->SetOnReceive([&](int, const NetMessage& view, int) { packetData = view.data; });
    receiver->SetOnReceive([&](int, const NetMessage& copy, int) { copyGivenToThePeer = copy.data; });

    std::string text = "kept after the packet";
    ASSERT_TRUE(link.ClientPeer()->Send(MessageOver(text, 0), false));
    ASSERT_TRUE(PumpUntil([&] { return receiver->GetReceived().Count() == 1; }));

    const NetMessage* stored = receiver->GetReceived().At(0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->data, copyGivenToThePeer);
    EXPECT_NE(stored->data, packetData);
    EXPECT_EQ(TextOf(*stored), text);
    EXPECT_TRUE(receiver->RemoveOldestReceived());
    EXPECT_EQ(receiver->GetReceived().Count(), 0u);
    EXPECT_FALSE(receiver->RemoveOldestReceived());
}

TEST_F(NetHostTest, ReceivedCopiesAreBoundedByCountAndBytes)
{
    struct Case
    {
        std::uint32_t maxMessages;
        std::uint32_t maxBytes;
        std::uint32_t kept;
    };
    const Case cases[] = {{4, 1024 * 1024, 4}, {1024, 350, 3}};
    for (const Case& bound : cases)
    {
        NetLimits limits;
        limits.maximumReceivedMessages = bound.maxMessages;
        limits.maximumReceivedBytes = bound.maxBytes;
        Link link;
        ASSERT_TRUE(OpenLink(link, limits));

        int delivered = 0;
        link.server->SetOnReceive([&](int, const NetMessage&, int) { ++delivered; });
        std::vector<std::string> texts;
        for (int i = 0; i < 10; ++i)
            texts.push_back(std::string(99, 'a') + static_cast<char>('0' + i));
        for (std::string& text : texts)
            ASSERT_TRUE(link.ClientPeer()->Send(MessageOver(text), false));
        ASSERT_TRUE(PumpUntil([&] { return delivered == 10; }));

        const NetReceivedList& received = link.ServerPeer()->GetReceived();
        EXPECT_EQ(received.Count(), bound.kept) << bound.maxMessages;
        EXPECT_EQ(received.Bytes(), bound.kept * 100u);
        EXPECT_EQ(received.DroppedCount(), 10u - bound.kept);
        // The newest stay.
        EXPECT_EQ(TextOf(*received.At(bound.kept - 1)), texts.back());
        CloseLink(link);
    }
}

TEST_F(NetHostTest, AHostRefusesIncomingPacketsAboveItsMaximumSize)
{
    struct Case
    {
        std::uint32_t serverMaximum;
        bool delivered;
    };
    const Case cases[] = {{4096, false}, {65536, true}};
    std::string large(16 * 1024, 'z');
    for (const Case& limit : cases)
    {
        NetLimits limits;
        limits.maximumPacketSize = limit.serverMaximum;
        Link link;
        ASSERT_TRUE(OpenLink(link, limits));

        bool received = false;
        link.server->SetOnReceive([&](int, const NetMessage&, int) { received = true; });
        const std::uint32_t before = link.server->GetTotalReceivedData();
        ASSERT_TRUE(link.ClientPeer()->Send(MessageOver(large), false));
        ASSERT_TRUE(PumpUntil([&] { return received || link.server->GetTotalReceivedData() - before >= large.size(); }));
        PumpRounds(20);
        EXPECT_EQ(received, limit.delivered) << limit.serverMaximum;
        CloseLink(link);
    }
}

TEST_F(NetHostTest, ADisconnectReachesBothEndsAndRemovesThePeers)
{
    Link link;
    ASSERT_TRUE(OpenLink(link));

    std::vector<int> gone;
    link.server->SetOnDisconnect([&](int id) { gone.push_back(id); });
    link.client->SetOnDisconnect([&](int id) { gone.push_back(id); });
    int peerCallbacks = 0;
    link.ClientPeer()->SetOnDisconnected([&](int) { ++peerCallbacks; });
    link.ClientPeer()->Disconnect();

    ASSERT_TRUE(PumpUntil([&] { return gone.size() == 2; }));
    EXPECT_EQ(peerCallbacks, 1);
    EXPECT_EQ(link.ClientPeer(), nullptr);
    EXPECT_EQ(link.ServerPeer(), nullptr);
    EXPECT_EQ(link.server->GetPeerCount(), 0);
    EXPECT_EQ(link.client->GetPeerCount(), 0);
}

TEST_F(NetHostTest, AHostWithoutAnAddressListensOnLoopbackOnly)
{
    NetHost* host = manager.CreateHost(nullptr, 0, 2, 1, 0, 0);
    ASSERT_NE(host, nullptr);
    char text[64] = {};
    ASSERT_TRUE(host->GetAddressText(text, sizeof text));
    EXPECT_STREQ(text, "127.0.0.1");
    EXPECT_NE(PortOf(*host), 0);
}

TEST_F(NetHostTest, TheManagerOwnsOnlyTheHostsItCreated)
{
    NetManager idle;
    EXPECT_EQ(idle.CreateHost("127.0.0.1", 0, 1, 1, 0, 0), nullptr);
    EXPECT_EQ(manager.CreateHost("127.0.0.1", 0, 0, 1, 0, 0), nullptr);

    NetHost* host = Server();
    ASSERT_NE(host, nullptr);
    NetHost stranger;
    manager.RemoveHost(&stranger);
    EXPECT_EQ(manager.GetHostCount(), 1);
    manager.RemoveHost(host);
    EXPECT_EQ(manager.GetHostCount(), 0);
}

TEST_F(NetHostTest, EnetAllocatesFromTheEngineHeap)
{
    ASSERT_NE(Server(), nullptr);
    const std::uint64_t before = MemoryManager::GetBytesInUse();
    NetHost* host = Server(64);
    ASSERT_NE(host, nullptr);
    EXPECT_GE(MemoryManager::GetBytesInUse(), before + 64 * sizeof(ENetPeer));
    manager.RemoveHost(host);
    EXPECT_EQ(MemoryManager::GetBytesInUse(), before);
}
