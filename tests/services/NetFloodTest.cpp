#include "support/NetLoopback.h"

#include "core/MemoryManager.h"
#include "core/Random.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
