#pragma once

#include "render/EffectManager.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "scene/AnimationManager.h"
#include "scene/ModelManager.h"

#include <SDL.h>

// After a test that started the renderer singleton: the renderer, the
// caches it filled and the SDL hints its start set go, so that the next
// test starts afresh.
inline void StopGlobalRenderer()
{
    DeleteRenderer();
    DestroyModelManager();
    DestroyAnimationManager();
    MaterialManager::Destroy();
    EffectManager::Instance().DestroyAll();
    SDL_ResetHints();
}
