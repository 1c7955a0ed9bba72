#pragma once

#include "core/CriticalSection.h"
#include "core/RefHolder.h"
#include "scene/ModelResource.h"
#include "scene/ResourceCache.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BlendShapeMorph;
class DAL_Device;

// The one cache of model documents, keyed by the path identifier of the
// requested name, so that differently spelt names of one file share a
// model. A model whose last reference goes is kept and revived by a new
// request until a purge finds it unused for long enough on the device's
// present clock; the renderer purges after every frame.
class ModelManager
{
public:
    // The renderer's frame purge: released models and morph results.
    static constexpr std::uint32_t kFramePurgeAge = 10000;
    static constexpr std::uint32_t kFrameMorphPurgeAge = 15000;

    ModelManager();
    ~ModelManager();
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    // Always a model: a missing file gives a loaded one without parts.
    // Loads on the loader thread when asynchronous, else before returning.
    RefHolder<ModelResource> GetModel(const char* name, bool asynchronous, bool meshOption);
    // An empty procedural model "$Dynamic_#<n>$" with the next number.
    RefHolder<ModelResource> CreateDynamicModel();
    // Deletes every released model unused for at least maxAge milliseconds
    // (0 deletes every released one), then every morph result unused for
    // more than morphMaxAge.
    void PurgeUnused(std::uint32_t maxAge, std::uint32_t morphMaxAge);
    // A purge of every released model; models still held elsewhere are let
    // go with a log line and freed by their last holders.
    void Clear();
    void ReloadAll();
    // Reloads the first live model of the name's file in key order.
    void Reload(const char* name);
    // After the device lost its buffers: every file model refills them
    // before its next use.
    void InvalidateBuffers();

    // Morph results list themselves here while they live; the frame
    // rebuilds the dirty ones before its passes draw.
    void AddMorphInstance(BlendShapeMorph* morph);
    void RemoveMorphInstance(BlendShapeMorph* morph);
    void UpdateBlendShapes();
    std::size_t GetMorphCount();

    std::int32_t ReleaseReference(ModelResource* model);
    void Remove(ModelResource* model);

    // The device parts are built on: the one given here, else the
    // renderer's.
    void SetDevice(DAL_Device* device) { device_ = device; }
    DAL_Device* GetDevice() const;
    std::uint32_t Now() const;
    CriticalSection& GetLock() { return cache_.GetLock(); }
    std::size_t GetLiveCount() { return cache_.GetNamedCount(); }
    std::size_t GetReleasedCount() { return cache_.GetReleasedCount(); }
    bool IsLive(const char* name);
    bool IsReleased(const char* name);

private:
    void PurgeMorphInstances(std::uint32_t maxAge);

    ResourceCache<ModelResource> cache_{"Model"};
    CriticalSection morphLock_;
    std::vector<BlendShapeMorph*> morphs_;
    DAL_Device* device_ = nullptr;
    std::int32_t dynamicCounter_ = 1;
};

// The one manager, made on first use.
ModelManager* GetModelManager();
// The manager when it has been made, else null; never makes it.
ModelManager* ExistingModelManager();
// Deletes the manager; the next GetModelManager makes a new one.
void DestroyModelManager();
