#include "support/NetLoopback.h"

#include "core/MemoryManager.h"
#include "core/Random.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // A plain UDP socket that throws bytes at a port of 127.0.0.1.
    class GarbageSender
    {
    public:
        explicit GarbageSender(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_DGRAM, 0))
        {
            target_.sin_family = AF_INET;
            target_.sin_port = htons(port);
            target_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        }
        ~GarbageSender()
        {
            if (socket_ >= 0)
                ::close(socket_);
        }
        GarbageSender(const GarbageSender&) = delete;
        GarbageSender& operator=(const GarbageSender&) = delete;

        bool IsOpen() const { return socket_ >= 0; }

        void Send(Random& random)
        {
            std::vector<unsigned char> datagram(random.NextInRange(1, 1401));
            for (unsigned char& byte : datagram)
                byte = static_cast<unsigned char>(random.NextU32());
            ::sendto(socket_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target_),
                     sizeof target_);
        }

    private:
        int socket_;
        sockaddr_in target_{};
    };
}

using NetFloodTest = NetLoopback;

namespace
{
    struct EnetHostDeleter
    {
        void operator()(ENetHost* host) const { enet_host_destroy(host); }
    };

    using FloodHost = std::unique_ptr<ENetHost, EnetHostDeleter>;

    // Starts count handshakes with the server from one socket on an address
    // of the loopback network and never answers: each takes a server slot
    // until the server gives up on it.
    FloodHost StartHalfOpenHandshakes(std::uint16_t port, std::size_t count, const char* from = "127.0.0.1")
    {
        ENetAddress local{};
        enet_address_set_host(&local, from);
        FloodHost flood(enet_host_create(&local, count, 1, 0, 0));
        if (!flood)
            return flood;
        ENetAddress server{};
        enet_address_set_host(&server, "127.0.0.1");
        server.port = port;
        for (std::size_t i = 0; i < count; ++i)
            enet_host_connect(flood.get(), &server, 1, 0);
        enet_host_flush(flood.get());
        return flood;
    }
}

TEST_F(NetFloodTest, HandshakesFromOneAddressLeaveSlotsForOthers)
{
    NetHost* server = Server(8);
    ASSERT_NE(server, nullptr);
    const auto flood = StartHalfOpenHandshakes(PortOf(*server), 16);
    ASSERT_NE(flood, nullptr);
    PumpRounds(20);

    // Another address of the loopback network.
    NetHost* other = manager.CreateHost("127.0.0.2", 0, 1, 2, 0, 0);
    ASSERT_NE(other, nullptr);
    int clientPeer = -1;
    int serverPeer = -1;
    ASSERT_TRUE(Connect(*other, *server, clientPeer, serverPeer));
    EXPECT_EQ(server->GetPeerCount(), 1);
}

// Six addresses each within its own allowance would fill the table with
// handshakes for half a minute. They hold at most half of it, the oldest
// going first, so a new player connects while the flood goes on.
TEST_F(NetFloodTest, HandshakesFromManyAddressesLeaveRoomForANewPlayer)
{
    NetHost* server = Server(16);
    ASSERT_NE(server, nullptr);
    std::vector<FloodHost> floods;
    const auto burst = [&] {
        for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"})
        {
            floods.push_back(StartHalfOpenHandshakes(PortOf(*server), 4, from));
            ASSERT_NE(floods.back(), nullptr);
        }
    };
    burst();
    PumpRounds(5);
    EXPECT_EQ(server->CountHandshakes(), 8u);

    NetHost* player = manager.CreateHost("127.0.0.9", 0, 1, 2, 0, 0);
    ASSERT_NE(player, nullptr);
    int serverPeer = -1;
    server->SetOnConnect([&serverPeer](int id) { serverPeer = id; });
    int playerPeer = -1;
    ASSERT_TRUE(player->Connect("127.0.0.1", PortOf(*server), 2, playerPeer));
    // The player's handshake goes out first, the next burst right after it.
    player->Service(0);
    burst();
    ASSERT_TRUE(PumpUntil([&] { return serverPeer >= 0 && !player->FindPeer(playerPeer)->IsDisconnected(); }));
    server->SetOnConnect(nullptr);
    EXPECT_LE(server->CountHandshakes(), 8u);
}

// A handshake left unfinished past the time limit goes, whatever the share.
TEST_F(NetFloodTest, UnfinishedHandshakesGoAfterTheTimeLimit)
{
    NetHost* server = Server(8);
    ASSERT_NE(server, nullptr);
    std::uint64_t now = 1000;
    server->SetClock([&now] { return now; });
    const auto flood = StartHalfOpenHandshakes(PortOf(*server), 2, "127.0.0.2");
    ASSERT_NE(flood, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return server->CountHandshakes() == 2; }));
    now += server->GetLimits().handshakeTimeLimitMs - 1;
    PumpRounds(2);
    EXPECT_EQ(server->CountHandshakes(), 2u);
    now += 1;
    PumpRounds(1);
    EXPECT_EQ(server->CountHandshakes(), 0u);
}

TEST_F(NetFloodTest, GarbageDatagramsLeaveTheHostWorkingWithinBoundedMemory)
{
    Link link;
    ASSERT_TRUE(OpenLink(link, NetLimits{}, 8));

    GarbageSender sender(PortOf(*link.server));
    ASSERT_TRUE(sender.IsOpen());
    Random random(7);
    const std::uint64_t bytesBefore = MemoryManager::GetBytesInUse();
    for (int batch = 0; batch < 50; ++batch)
    {
        for (int i = 0; i < 100; ++i)
            sender.Send(random);
        manager.Update();
    }
    PumpRounds(10);
    const std::uint64_t bytesAfter = MemoryManager::GetBytesInUse();
    EXPECT_LT(bytesAfter, bytesBefore + 512 * 1024);

    std::vector<std::string> received;
    link.server->SetOnReceive([&](int id, const NetMessage& message, int) {
        if (id == link.serverId)
            received.push_back(TextOf(message));
    });
    std::string text = "still here";
    ASSERT_TRUE(link.ClientPeer()->Send(MessageOver(text), false));
    ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0], text);
    EXPECT_FALSE(link.ClientPeer()->IsDisconnected());
}
