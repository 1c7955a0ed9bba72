/*
 * Keeps ENet running for the process and owns the hosts made on it. Init must succeed first; both
 * create calls then take the same path: NewHost builds an object with the current limits, the host
 * opens its ENet side, and Adopt either lists it or deletes it. Shutdown undoes this in reverse,
 * and the destructor calls it too.
 */
#include "services/NetManager.h"

#include "core/LibAllocators.h"
#include "services/NetHost.h"

#include <enet/enet.h>

#include <cstdlib>
#include <new>

namespace
{
    NetManager* g_netManager = nullptr;

    void AbortOnNoMemory()
    {
        std::abort();
    }
}

NetManager::~NetManager()
{
    Shutdown();
}

int NetManager::Init()
{
    ENetCallbacks callbacks{};
    callbacks.malloc = &LibMalloc;
    callbacks.free = &LibFree;
    callbacks.no_memory = &AbortOnNoMemory;
    const int result = enet_initialize_with_callbacks(ENET_VERSION, &callbacks);
    // Set only on success, so enet_deinitialize is paired with an initialisation that worked.
    if (result == 0)
        initialised_ = true;
    return result;
}

void NetManager::Update()
{
    for (std::uint32_t i = 0; i < hosts_.Count(); ++i)
        hosts_[i]->Service(serviceTimeoutMs_);
}

void NetManager::Shutdown()
{
    // Hosts use ENet, so they go before it is shut down.
    hosts_.Clear();
    if (initialised_)
        enet_deinitialize();
    // Makes a second call harmless, such as the destructor's after an explicit Shutdown.
    initialised_ = false;
}

NetHost* NetManager::CreateHost(const char* address, std::uint16_t port, std::size_t peerCount,
                                std::size_t channelLimit, std::uint32_t incomingBandwidth,
                                std::uint32_t outgoingBandwidth)
{
    NetHost* host = NewHost();
    if (host == nullptr)
        return nullptr;
    return Adopt(host, host->Create(address, port, peerCount, channelLimit, incomingBandwidth, outgoingBandwidth));
}

NetHost* NetManager::CreateClientHost(std::size_t peerCount, std::size_t channelLimit,
                                      std::uint32_t incomingBandwidth, std::uint32_t outgoingBandwidth)
{
    NetHost* host = NewHost();
    if (host == nullptr)
        return nullptr;
    return Adopt(host, host->CreateClient(peerCount, channelLimit, incomingBandwidth, outgoingBandwidth));
}

NetHost* NetManager::NewHost() const
{
    if (!initialised_)
        return nullptr;
    auto* host = new (std::nothrow) NetHost();
    // Set before the caller opens the host, so the limits are already in place then.
    if (host != nullptr)
        host->SetLimits(limits_);
    return host;
}

NetHost* NetManager::Adopt(NetHost* host, bool created)
{
    // Not yet in the list, so a host that failed to open is deleted here.
    if (!created)
    {
        delete host;
        return nullptr;
    }
    return hosts_.PushBack(host) ? host : nullptr;
}

void NetManager::RemoveHost(NetHost* host)
{
    for (std::uint32_t i = 0; i < hosts_.Count(); ++i)
    {
        if (hosts_[i] == host)
        {
            hosts_.RemoveAt(i);
            return;
        }
    }
}

NetManager* GetNetManager()
{
    if (!g_netManager)
        g_netManager = new NetManager;
    return g_netManager;
}

void DestroyNetManager()
{
    delete g_netManager;
    g_netManager = nullptr;
}
