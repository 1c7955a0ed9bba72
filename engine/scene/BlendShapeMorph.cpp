/*
 * Holds one owner's weights and the vertex buffer made from them. SetWeight records changes and
 * marks the morph dirty; a later Update rebuilds the vertices from the pool's base copy and clears
 * the mark. TakeOver and Detach change the mesh and owner but leave weights, buffer and dirty mark
 * alone, so a new owner starts from the previous one's result.
 */
#include "scene/BlendShapeMorph.h"

#include "dal/DAL_Device.h"
#include "scene/BlendShapeMesh.h"
#include "scene/ModelManager.h"

#include <cmath>
#include <cstring>

BlendShapeMorph::BlendShapeMorph(BlendShapeMesh& mesh, MorphPool& pool)
    : lastUse_(mesh.GetDevice().GetLastPresentTime()), mesh_(&mesh),
      buffer_(RefHolder<MeshBuffer>::Adopt(new MeshBuffer(mesh.GetDevice(), mesh.GetDeclaration(), mesh.GetStride(),
                                                          mesh.GetVertexFormat(),
                                                          static_cast<std::int32_t>(mesh.GetVertexCount()),
                                                          mesh.GetIndexBuffer(), mesh.GetIndexCount()))),
      weights_(mesh.GetBlendShapes().size(), 0.0f), pool_(&pool), manager_(ExistingModelManager())
{
    if (manager_ != nullptr)
        manager_->AddMorphInstance(this);
}

BlendShapeMorph::~BlendShapeMorph()
{
    if (manager_ != nullptr)
        manager_->RemoveMorphInstance(this);
    // The pool is held by a plain pointer, so it must still exist when the morph is destroyed.
    pool_->Remove(this);
}

void BlendShapeMorph::Update()
{
    if (!dirty_ || mesh_ == nullptr)
        return;
    lastUse_ = mesh_->GetDevice().GetLastPresentTime();
    const std::size_t bytes = pool_->baseVertices.size();
    if (bytes == 0)
    {
        // Nothing to fill: a mesh without vertices draws nothing.
        dirty_ = false;
        return;
    }
    void* vertices = buffer_->LockVertices(true);
    if (vertices == nullptr)
        return;
    dirty_ = false;
    // Each rebuild starts from the base vertices, so that shapes from the previous rebuild do not
    // pile up in the result.
    std::memcpy(vertices, pool_->baseVertices.data(), bytes);
    const auto stride = static_cast<std::uint32_t>(mesh_->GetStride());
    const std::vector<RefHolder<BlendShape>>& shapes = mesh_->GetBlendShapes();
    for (std::size_t i = 0; i < shapes.size() && i < weights_.size(); ++i)
        if (std::fabs(weights_[i]) > kWeightStep)
            shapes[i]->Apply(vertices, stride, weights_[i]);
    buffer_->UnlockVertices(-1);
}

void BlendShapeMorph::SetWeight(std::size_t index, float weight)
{
    // A weight that is not a number counts as none.
    if (std::isnan(weight))
        weight = 0.0f;
    // The comparison is with the stored weight, so slow drift still gets through: from 0.5, a call
    // with 0.50006 is ignored, but a following 0.50012 is stored.
    if (index >= weights_.size() || std::fabs(weights_[index] - weight) <= kWeightStep)
        return;
    weights_[index] = weight;
    dirty_ = true;
}

void BlendShapeMorph::TakeOver(BlendShapeMesh& mesh, std::uint64_t owner, std::uint32_t now)
{
    mesh_ = &mesh;
    owner_ = owner;
    lastUse_ = now;
}

void BlendShapeMorph::Detach()
{
    mesh_ = nullptr;
    owner_ = 0;
}
