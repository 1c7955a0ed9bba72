#pragma once

#include "particles/ListEmitter.h"

#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Texture2D.h"
#include "render/ParticleVertex.h"

#include <cstdint>
#include <span>
#include <vector>

class DataElement;

// One smoke trail: the points its object has passed, a fixed point every
// segment length, and the two crossed, twisted ribbons built along them.
// w of a point is its trail distance from the start of the trail.
class SmokeEmitterInstance final : public ListEmitterInstance
{
public:
    static constexpr std::int32_t kVerticesPerSegment = 24;
    // Below this distance from the only point a position adds nothing.
    static constexpr float kFirstMoveDistance = 0.05f;

    SmokeEmitterInstance();

    // The object's new world position becomes the head of the trail. A
    // jump lays at most the points the trail can hold; the rest of it
    // stays in the head segment for the next calls to lay down.
    void AddPosition(const Vector4& position);
    // The ribbons as quads, seen from camera; the newest segments when the
    // trail holds more than the vertex store.
    void BuildGeometry(const Vector4& camera);

    const std::vector<Vector4>& GetPoints() const { return points_; }
    std::int32_t GetPointCounter() const { return pointCounter_; }
    const Vector4& GetBoxMin() const { return boxMin_; }
    const Vector4& GetBoxMax() const { return boxMax_; }
    std::span<const ParticleVertex> GetVertices() const { return {vertices_.data(), vertexCount_}; }
    std::size_t GetVertexCapacity() const { return vertices_.size(); }

private:
    void DropOldestBeyond(std::size_t count);
    void MeasureBox();

    std::vector<Vector4> points_;
    std::int32_t pointCounter_ = 0;
    Vector4 boxMin_;
    Vector4 boxMax_;
    std::vector<ParticleVertex> vertices_;
    std::size_t vertexCount_ = 0;
};

// The emitter of class "Smoke": a trail behind the effect's object, drawn
// with the texture its element names under "TextureName".
class SmokeEmitter final : public ListEmitter
{
public:
    static constexpr float kSegmentLength = 8.0f;
    static constexpr float kTextureRepeat = 25.0f;
    static constexpr float kRadius = 5.0f;
    static constexpr float kFadeLength = 448.0f;
    static constexpr std::int32_t kMaxPoints = 64;
    // Alpha blended, depth faded, in fog.
    static constexpr std::int32_t kDrawFlags = 0x45;

    explicit SmokeEmitter(const DataElement& element);

    void Notify(void*) override {}
    std::unique_ptr<ListEmitterInstance> CreateInstance() override;
    // Follows the translation of world.
    void Update(ListEmitterInstance& instance, const Matrix4& view, const Matrix4& world, float factor,
                float speed) override;
    // Builds the ribbons for the renderer's camera.
    void DrawModels(ListEmitterInstance& instance, const Matrix4& view, const Matrix4& world, float p1,
                    float p2) override;
    void Draw2D(ListEmitterInstance&, const Matrix4&, const Matrix4&, Layer2D*, float, float, float, float) override
    {
    }
    // Queues the ribbons on the renderer's particle renderer.
    void Draw(ListEmitterInstance& instance, const Matrix4& view, const Matrix4& world) override;
    float Intersect(ListEmitterInstance&, const Vector4&, const Vector4&, const Matrix4&) override { return -1.0f; }
    // The box of the trail's points grown by the radius.
    void GetBounds(ListEmitterInstance& instance, const Matrix4& world, Vector4& boxMin, Vector4& boxMax) override;

    const RefHolder<DAL_Texture2D>& GetTexture() const { return texture_; }

private:
    RefHolder<DAL_Texture2D> texture_;
};
