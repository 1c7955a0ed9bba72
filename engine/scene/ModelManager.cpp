#include "scene/ModelManager.h"

#include "core/HashId.h"
#include "dal/DAL_Device.h"
#include "render/Renderer.h"
#include "scene/BlendShapeMorph.h"
#include "scene/SceneRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
std::mutex g_modelManagerLock;
std::atomic<ModelManager*> g_modelManager{nullptr};

// Deletes a manager the application's teardown did not.
struct ModelManagerAtExit
{
    ~ModelManagerAtExit() { DestroyModelManager(); }
} g_modelManagerAtExit;
} // namespace

ModelManager::ModelManager()
{
    morphLock_.Create();
}

ModelManager::~ModelManager()
{
    Clear();
    // Morphs of models still held elsewhere outlive the manager.
    for (BlendShapeMorph* morph : morphs_)
        morph->ForgetManager();
}

RefHolder<ModelResource> ModelManager::GetModel(const char* name, bool asynchronous, bool meshOption)
{
    const String requested(name != nullptr ? name : "");
    String filePath;
    TrimModelPath(requested, filePath);
    const std::uint64_t nameId = HashIdPath(requested.CStr());
    const std::uint64_t fileId = HashIdPath(filePath.CStr());
    const CriticalSectionGuard guard(GetLock());
    if (RefHolder<ModelResource> found = cache_.FindOrRevive(nameId))
        return found;
    RefHolder<ModelResource> templateModel =
        cache_.FindOrReviveFirst([fileId](const ModelResource& model) { return model.GetFileId() == fileId; });
    auto* created = new ModelResource(requested.CStr(), filePath.CStr(), nameId, meshOption, std::move(templateModel));
    cache_.AddNamed(nameId, created);
    // Still under the lock: another thread that finds the model must see
    // its load either done or queued, which is what its wait waits for.
    if (asynchronous)
        created->Schedule(0);
    else
        created->Load();
    return RefHolder<ModelResource>::Adopt(created);
}

RefHolder<ModelResource> ModelManager::CreateDynamicModel()
{
    const CriticalSectionGuard guard(GetLock());
    char name[32];
    std::snprintf(name, sizeof name, "$Dynamic_#%i$", static_cast<int>(dynamicCounter_++));
    const std::uint64_t nameId = HashIdPath(name);
    auto* created = new ModelResource(name, nameId);
    cache_.AddNamed(nameId, created);
    return RefHolder<ModelResource>::Adopt(created);
}

DAL_Device* ModelManager::GetDevice() const
{
    if (device_ != nullptr)
        return device_;
    const Renderer* renderer = PeekRenderer();
    return renderer != nullptr ? renderer->GetDevice() : nullptr;
}

std::uint32_t ModelManager::Now() const
{
    const DAL_Device* device = GetDevice();
    return device != nullptr ? device->GetLastPresentTime() : 0;
}

void ModelManager::PurgeUnused(std::uint32_t maxAge, std::uint32_t morphMaxAge)
{
    {
        const CriticalSectionGuard guard(GetLock());
        for (ModelResource* model : cache_.TakeReleased(Now(), maxAge))
            delete model;
    }
    PurgeMorphInstances(morphMaxAge);
}

void ModelManager::PurgeMorphInstances(std::uint32_t maxAge)
{
    const CriticalSectionGuard guard(morphLock_);
    const std::uint32_t now = Now();
    for (std::size_t index = 0; index < morphs_.size();)
    {
        BlendShapeMorph* morph = morphs_[index];
        if (now - morph->GetLastUse() <= maxAge)
        {
            ++index;
            continue;
        }
        // Out of the list first, so the destructor's removal finds nothing.
        morphs_.erase(morphs_.begin() + static_cast<std::ptrdiff_t>(index));
        delete morph;
    }
}

void ModelManager::AddMorphInstance(BlendShapeMorph* morph)
{
    const CriticalSectionGuard guard(morphLock_);
    morphs_.push_back(morph);
}

void ModelManager::RemoveMorphInstance(BlendShapeMorph* morph)
{
    const CriticalSectionGuard guard(morphLock_);
    const auto found = std::find(morphs_.begin(), morphs_.end(), morph);
    if (found != morphs_.end())
        morphs_.erase(found);
}

void ModelManager::UpdateBlendShapes()
{
    const CriticalSectionGuard guard(morphLock_);
    for (BlendShapeMorph* morph : morphs_)
        if (morph->IsDirty())
            morph->Update();
}

std::size_t ModelManager::GetMorphCount()
{
    const CriticalSectionGuard guard(morphLock_);
    return morphs_.size();
}

void ModelManager::Clear()
{
    const CriticalSectionGuard guard(GetLock());
    PurgeUnused(0, 0);
    cache_.Abandon();
}

void ModelManager::ReloadAll()
{
    {
        const CriticalSectionGuard guard(GetLock());
        PurgeUnused(0, 0);
        cache_.ForEachNamed([](ModelResource* model) { model->WaitLoaded(); });
        cache_.ForEachNamed([](ModelResource* model) { model->Reload(); });
    }
    NotifySceneObjectsReloaded();
}

void ModelManager::Reload(const char* name)
{
    String filePath;
    TrimModelPath(String(name != nullptr ? name : ""), filePath);
    const std::uint64_t fileId = HashIdPath(filePath.CStr());
    bool reloaded = false;
    {
        const CriticalSectionGuard guard(GetLock());
        PurgeUnused(0, 0);
        cache_.ForEachNamed([](ModelResource* model) { model->WaitLoaded(); });
        cache_.ForEachNamed([&](ModelResource* model) {
            if (!reloaded && model->GetFileId() == fileId)
            {
                model->Reload();
                reloaded = true;
            }
        });
    }
    if (reloaded)
        NotifySceneObjectsReloaded();
}

void ModelManager::InvalidateBuffers()
{
    const CriticalSectionGuard guard(GetLock());
    cache_.ForEachNamed([](ModelResource* model) { model->WaitLoaded(); });
    cache_.ForEachNamed([](ModelResource* model) { model->FlagBuffersLost(); });
}

std::int32_t ModelManager::ReleaseReference(ModelResource* model)
{
    bool kept = false;
    const std::int32_t left = cache_.ReleaseKeepingNamed(model, Now(), kept);
    if (left == 0 && !kept)
        delete model;
    return left;
}

void ModelManager::Remove(ModelResource* model)
{
    cache_.Remove(model);
}

bool ModelManager::IsLive(const char* name)
{
    return name != nullptr && cache_.HoldsNamed(HashIdPath(name));
}

bool ModelManager::IsReleased(const char* name)
{
    return name != nullptr && cache_.HoldsReleased(HashIdPath(name));
}

ModelManager* GetModelManager()
{
    if (ModelManager* existing = g_modelManager.load(std::memory_order_acquire))
        return existing;
    const std::lock_guard<std::mutex> guard(g_modelManagerLock);
    if (g_modelManager.load(std::memory_order_relaxed) == nullptr)
        g_modelManager.store(new ModelManager, std::memory_order_release);
    return g_modelManager.load(std::memory_order_relaxed);
}

ModelManager* ExistingModelManager()
{
    return g_modelManager.load(std::memory_order_acquire);
}

void DestroyModelManager()
{
    const std::lock_guard<std::mutex> guard(g_modelManagerLock);
    delete g_modelManager.exchange(nullptr, std::memory_order_acq_rel);
}
