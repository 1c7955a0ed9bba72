/*
 * Gives each network test a started manager and the steps that build a connected client and server
 * on one machine. Server and Client create hosts, Connect joins two of them, and OpenLink does
 * both and records the result in a Link. The waiting helpers drive the traffic by calling
 * manager.Update() from the test's own thread, so callbacks and conditions can use the test's
 * locals. A Link holds plain pointers and ids, which must not be used after CloseLink has removed
 * its hosts.
 */
#pragma once

#include "services/NetHost.h"
#include "services/NetManager.h"
#include "services/NetPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// A manager with ENet set up and hosts on 127.0.0.1 only. Pumping gives up
// after a generous limit instead of hanging; it never measures speed.
class NetLoopback : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(manager.Init(), 0); }
    void TearDown() override { manager.Shutdown(); }

    // Port 0 lets the system choose a free port, so tests do not collide; PortOf finds out which
    // one it became.
    NetHost* Server(std::size_t peerCount = 4) { return manager.CreateHost("127.0.0.1", 0, peerCount, 2, 0, 0); }
    NetHost* Client() { return manager.CreateClientHost(1, 2, 0, 0); }

    static std::uint16_t PortOf(const NetHost& host)
    {
        ENetAddress address{};
        return host.GetAddress(address) ? address.port : 0;
    }

    // Updates every host until done holds; false when the limit ran out.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // The condition is tested before the clock, so one that already holds succeeds without an
        // update.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            manager.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void PumpRounds(int rounds)
    {
        for (int i = 0; i < rounds; ++i)
        {
            manager.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Connects and waits until both ends report the connection.
    bool Connect(NetHost& client, NetHost& server, int& clientPeer, int& serverPeer)
    {
        // Peer ids count from 0 here, so -1 marks a server that has not reported the client yet.
        serverPeer = -1;
        server.SetOnConnect([&serverPeer](int id) { serverPeer = id; });
        if (!client.Connect("127.0.0.1", PortOf(server), 2, clientPeer))
            return false;
        // Starting a connection is not enough: the client's peer must exist and have left the
        // disconnected state, and the server's callback must have run.
        const bool connected = PumpUntil([&] {
            const NetPeer* peer = client.FindPeer(clientPeer);
            return serverPeer >= 0 && peer != nullptr && !peer->IsDisconnected();
        });
        // The callback refers to the caller's serverPeer, which may be gone by the next
        // connection, so it is removed on success and on time-out alike.
        server.SetOnConnect(nullptr);
        return connected;
    }

    // A client connected to a server of its own.
    struct Link
    {
        NetHost* server = nullptr;
        NetHost* client = nullptr;
        int clientId = -1;
        int serverId = -1;

        NetPeer* ClientPeer() const { return client->FindPeer(clientId); }
        NetPeer* ServerPeer() const { return server->FindPeer(serverId); }
    };

    // The limits are the server's.
    bool OpenLink(Link& link, const NetLimits& serverLimits = NetLimits{}, std::size_t serverPeerCount = 4)
    {
        link.server = Server(serverPeerCount);
        link.client = Client();
        if (link.server == nullptr || link.client == nullptr)
            return false;
        link.server->SetLimits(serverLimits);
        return Connect(*link.client, *link.server, link.clientId, link.serverId);
    }

    void CloseLink(const Link& link)
    {
        manager.RemoveHost(link.client);
        manager.RemoveHost(link.server);
    }

    static std::string TextOf(const NetMessage& message)
    {
        return std::string(static_cast<const char*>(message.data), static_cast<std::size_t>(message.length));
    }

    // The message points into text without copying it, so text must stay alive and unchanged while
    // the message's data is in use.
    static NetMessage MessageOver(std::string& text, std::uint8_t flags = NetMessage::kReliable,
                                  NetReleaseCallback release = nullptr)
    {
        NetMessage message;
        message.length = static_cast<std::int32_t>(text.size());
        message.data = text.data();
        message.flags = flags;
        message.release = release;
        return message;
    }

    NetManager manager;
};
