/*
 * Keeps one factory pointer for the whole process; the release store and acquire load let a
 * creating thread see whatever was written before the factory was set.
 */
#include "render/InterfaceLayers.h"

#include <atomic>

namespace
{
std::atomic<InterfaceLayers::Factory> g_interfaceLayersFactory{nullptr};
} // namespace

void InterfaceLayers::SetFactory(Factory factory)
{
    g_interfaceLayersFactory.store(factory, std::memory_order_release);
}

std::unique_ptr<InterfaceLayers> InterfaceLayers::Create(Renderer& renderer)
{
    const Factory factory = g_interfaceLayersFactory.load(std::memory_order_acquire);
    return factory != nullptr ? factory(renderer) : nullptr;
}
