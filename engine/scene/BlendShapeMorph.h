#pragma once

#include "core/RefHolder.h"
#include "scene/MeshBuffer.h"

#include <cstdint>
#include <vector>

class BlendShapeMesh;
class ModelManager;
class MorphPool;

// One owner's morph result of a blend-shape mesh: a dynamic vertex buffer
// holding the base vertices plus the blend shapes at the owner's weights,
// rebuilt once a frame when a weight changed. Listed with the model manager
// and in its pool, which owns it, from construction to destruction.
class BlendShapeMorph
{
public:
    // Weights closer than this to the stored ones change nothing, and
    // shapes weighing no more than this in magnitude are skipped.
    static constexpr float kWeightStep = 1e-4f;

    // A free morph of the mesh, dirty, all weights 0. The caller appends it
    // to the pool.
    BlendShapeMorph(BlendShapeMesh& mesh, MorphPool& pool);
    ~BlendShapeMorph();
    BlendShapeMorph(const BlendShapeMorph&) = delete;
    BlendShapeMorph& operator=(const BlendShapeMorph&) = delete;

    // Refills the buffer when dirty and the mesh is still there. A lock
    // that fails leaves the morph dirty for the next frame.
    void Update();
    // Stores the weight of shape index when it moved by more than
    // kWeightStep, marking the morph dirty.
    void SetWeight(std::size_t index, float weight);
    // Hands the morph to an owner of a mesh sharing its pool, at now.
    void TakeOver(BlendShapeMesh& mesh, std::uint64_t owner, std::uint32_t now);
    // The mesh is gone: the morph keeps its contents, is never rebuilt, and
    // is free for another mesh of the pool.
    void Detach();
    // The manager it listed itself with is going away.
    void ForgetManager() { manager_ = nullptr; }

    std::uint64_t GetOwner() const { return owner_; }
    std::uint32_t GetLastUse() const { return lastUse_; }
    const BlendShapeMesh* GetMesh() const { return mesh_; }
    MeshBuffer* GetBuffer() const { return buffer_.Get(); }
    const std::vector<float>& GetWeights() const { return weights_; }
    bool IsDirty() const { return dirty_; }

private:
    std::uint64_t owner_ = 0;
    std::uint32_t lastUse_;
    BlendShapeMesh* mesh_;
    RefHolder<MeshBuffer> buffer_;
    std::vector<float> weights_;
    MorphPool* pool_;
    ModelManager* manager_;
    bool dirty_ = true;
};
