/*
 * Keeps one process-wide hooks pointer, stored with release and loaded with acquire, without
 * owning it.
 */
#include "render/SceneHooks.h"

#include <atomic>

namespace
{
std::atomic<SceneHooks*> g_sceneHooks{nullptr};
} // namespace

SceneHooks* SceneHooks::Get()
{
    return g_sceneHooks.load(std::memory_order_acquire);
}

void SceneHooks::Set(SceneHooks* hooks)
{
    g_sceneHooks.store(hooks, std::memory_order_release);
}
