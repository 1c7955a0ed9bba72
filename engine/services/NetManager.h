#pragma once

#include "core/PtrVector.h"
#include "services/NetLimits.h"

#include <cstddef>
#include <cstdint>

class NetHost;

// Owns ENet's process-wide set-up and every host; the application updates it
// once per frame. Main thread only.
class NetManager
{
public:
    NetManager() = default;
    ~NetManager();
    NetManager(const NetManager&) = delete;
    NetManager& operator=(const NetManager&) = delete;

    // ENet's answer: 0 on success. ENet then allocates from the engine heap
    // and aborts the process when memory runs out.
    int Init();
    // Services every host without waiting.
    void Update();
    // Deletes every host and ends ENet's use.
    void Shutdown();

    // Null before Init, so that ENet never mixes allocators, and when the
    // host cannot be created. Without an address the host binds 127.0.0.1.
    NetHost* CreateHost(const char* address, std::uint16_t port, std::size_t peerCount, std::size_t channelLimit,
                        std::uint32_t incomingBandwidth, std::uint32_t outgoingBandwidth);
    NetHost* CreateClientHost(std::size_t peerCount, std::size_t channelLimit, std::uint32_t incomingBandwidth,
                              std::uint32_t outgoingBandwidth);
    // Hosts that are not in the list are left alone.
    void RemoveHost(NetHost* host);

    // For the hosts created from now on.
    void SetLimits(const NetLimits& limits) { limits_ = limits; }
    bool IsInitialised() const { return initialised_; }
    int GetHostCount() const { return static_cast<int>(hosts_.Count()); }

private:
    NetHost* NewHost() const;
    NetHost* Adopt(NetHost* host, bool created);

    bool initialised_ = false;
    std::uint32_t serviceTimeoutMs_ = 0;
    PtrVector<NetHost> hosts_;
    NetLimits limits_;
};

// The process's network manager, made uninitialised (no hosts) on first use;
// null only when memory ran out.
NetManager* GetNetManager();
// Deletes the network manager; the next GetNetManager makes a new one.
void DestroyNetManager();
