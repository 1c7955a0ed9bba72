/*
 * Times the blending of eight animation layers into a 64-bone skeleton, followed by the world
 * matrices, against the same arithmetic written with GLM. Both sides start from the document
 * MakeBenchDocument generates: one saves it to the binary form and loads it back as an Animation,
 * the other flattens its node tree into arrays. They share the layer times and weights. Each round
 * clears the accumulated pose, adds every layer, and only then resolves the bones from root to
 * leaves.
 */
#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/RefHolder.h"
#include "core/VectorMath.h"
#include "scene/Animation.h"
#include "scene/SkeletonBone.h"
#include "scene/SkeletonInstance.h"
#include "tools/AnimationSamples.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kNodeCount = 64;
constexpr int kKeysPerTrack = 30;
constexpr int kLayers = 8;
constexpr int kRounds = 1000;
// The eight weights of 0.125 add up to exactly 1, so the blended scale and translation are plain
// averages.
constexpr float kLayerWeight = 1.0f / kLayers;

// Gives 3.3, 10.4, 17.5 and so on up to 53.0. All of them lie between two keys, which are 10
// frames apart up to frame 290, so every sample has to interpolate.
float LayerTime(int layer)
{
    return 3.3f + 7.1f * static_cast<float>(layer);
}

// Node i's keys: every track moves over 300 frames, each node a little
// differently.
AnimationSamples::Node MakeBenchNode(int index)
{
    AnimationSamples::Node node;
    node.name = "Bone" + std::to_string(index);
    node.firstMatrix[12] = 0.5f;
    for (int key = 0; key < kKeysPerTrack; ++key)
    {
        const std::int32_t frame = key * 10;
        // Node 3 at key 2 has phase 0.5, the same as node 2 at key 3: neighbouring nodes run
        // through the same curve one key apart.
        const float phase = 0.1f * static_cast<float>(key + index);
        node.tracks[AnimationSamples::kScale].push_back({frame, {1 + 0.1f * std::sin(phase), 1, 1, 1}});
        // The axis has unit length, as 0.36 + 0.64 = 1.
        node.tracks[AnimationSamples::kRotation].push_back({frame, AnimationSamples::AxisQuaternion(0, 0.6f, 0.8f, phase)});
        node.tracks[AnimationSamples::kTranslation].push_back({frame, {std::cos(phase), 1, 0.2f * phase, 1}});
    }
    return node;
}

// A tree of 64 nodes, each with up to two children, breadth first.
AnimationSamples::Node MakeBenchTree(int index)
{
    AnimationSamples::Node node = MakeBenchNode(index);
    // Heap numbering: node 0 has children 1 and 2, node 31 has only 63 because 64 is out of range,
    // and nodes from 32 on are leaves, which ends the recursion.
    for (const int child : {2 * index + 1, 2 * index + 2})
        if (child < kNodeCount)
            node.children.push_back(MakeBenchTree(child));
    return node;
}

AnimationSamples::Document MakeBenchDocument()
{
    AnimationSamples::Document document;
    document.lastFrame = (kKeysPerTrack - 1) * 10;
    document.root = MakeBenchTree(0);
    return document;
}

RefHolder<Animation> LoadBenchAnimation()
{
    // Going through the saved form means the animation under test is one the loader has built, not
    // one assembled by hand.
    const std::vector<std::uint8_t> bytes =
        AnimationSamples::SaveDocument(MakeBenchDocument(), AnimationSamples::Form::Binary);
    auto animation = RefHolder<Animation>::Adopt(new Animation("bench.ani", 0));
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
    animation->LoadFrom(&reader);
    return animation;
}

void BlendLayersOurs(benchmark::State& state)
{
    const RefHolder<Animation> animation = LoadBenchAnimation();
    SkeletonInstance skeleton(*animation);
    const BoneOverrideMap overrides;
    const Vector4 unit = {1, 1, 1, 1};
    const Matrix4 identity = IdentityMatrix();
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            // Layers add to what the skeleton holds, so without this reset each round would pile
            // onto the last.
            skeleton.ResetAccumulators();
            for (int layer = 0; layer < kLayers; ++layer)
                animation->BlendIntoSkeleton(LayerTime(layer), kLayerWeight, 0, skeleton);
            skeleton.GetRoot().UpdateWorldFromBlendWithOverrides(unit, identity, overrides);
        }
        benchmark::DoNotOptimize(skeleton.GetRoot().GetWorld());
    }
    // One item is one bone in one layer: 1000 * 8 * 64 = 512000 per iteration, counted alike in
    // both benchmarks.
    state.SetItemsProcessed(state.iterations() * kRounds * kLayers * kNodeCount);
}

// The same arithmetic written plainly with GLM: keys in vectors, bones in
// arrays in pre-order with their parents' indices, column vectors.
struct GlmKey
{
    std::int32_t frame;
    glm::vec4 value;
};

struct GlmNode
{
    // Scale, rotation and translation at 0, 1 and 2. They are copied by index from the document's
    // tracks, so they depend on its track constants having that order.
    std::vector<GlmKey> tracks[3];
    // Index of the parent in the same array, or -1 for the root; it is lower than the node's own
    // index.
    int parent;
};

struct GlmBone
{
    glm::vec3 scale;
    glm::quat rotation;
    glm::vec3 translation;
    // The first layer's rotation, kept as the sign reference for later layers; meaningful only
    // while hasRotation is set.
    glm::quat first;
    bool hasRotation;
    glm::mat4 world;
};

void CollectGlmNodes(const AnimationSamples::Node& node, int parent, std::vector<GlmNode>& nodes)
{
    GlmNode flat;
    flat.parent = parent;
    for (int track = 0; track < 3; ++track)
        for (const AnimationSamples::Key& key : node.tracks[track])
            flat.tracks[track].push_back({key.frame, {key.value[0], key.value[1], key.value[2], key.value[3]}});
    nodes.push_back(flat);
    // The index is taken before the recursion, since the children append to nodes and may move its
    // storage.
    const int self = static_cast<int>(nodes.size()) - 1;
    for (const AnimationSamples::Node& child : node.children)
        CollectGlmNodes(child, self, nodes);
}

// Expects at least one key, sorted by frame. Keys are chosen by the whole frame, while the
// fraction of time still counts in the interpolation.
glm::vec4 SampleGlmTrack(const std::vector<GlmKey>& keys, float time, bool rotation)
{
    const auto frame = static_cast<std::int32_t>(time);
    // Times outside the keys hold the end values. These two tests also guarantee that the search
    // below finds a key on either side.
    if (keys.front().frame >= frame)
        return keys.front().value;
    if (frame >= keys.back().frame)
        return keys.back().value;
    // Finds the first key after the frame, so from is at or before it and the divisor cannot be
    // zero. At time 10.4 the keys are 10 and 20 and s is 0.04.
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](std::int32_t f, const GlmKey& key) { return f < key.frame; });
    const GlmKey& from = *(next - 1);
    const float s = (time - static_cast<float>(from.frame)) / static_cast<float>(next->frame - from.frame);
    if (!rotation)
        return glm::mix(from.value, next->value, s);
    // GLM's constructor takes w first, while the keys store it last.
    const glm::quat a(from.value.w, from.value.x, from.value.y, from.value.z);
    const glm::quat b(next->value.w, next->value.x, next->value.y, next->value.z);
    // A quaternion and its negative are the same rotation; flipping b when the dot product is
    // negative takes the shorter way round.
    const glm::quat q = glm::slerp(a, glm::dot(a, b) < 0 ? -b : b, s);
    return {q.x, q.y, q.z, q.w};
}

void BlendLayersGlm(benchmark::State& state)
{
    std::vector<GlmNode> nodes;
    CollectGlmNodes(MakeBenchDocument().root, -1, nodes);
    std::vector<GlmBone> bones(nodes.size());
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            for (GlmBone& bone : bones)
            {
                bone.scale = glm::vec3(0);
                // All zeros rather than the identity, because this is the start of a sum.
                bone.rotation = glm::quat(0, 0, 0, 0);
                bone.translation = glm::vec3(0);
                bone.hasRotation = false;
            }
            for (int layer = 0; layer < kLayers; ++layer)
            {
                const float time = LayerTime(layer);
                for (std::size_t i = 0; i < nodes.size(); ++i)
                {
                    GlmBone& bone = bones[i];
                    const glm::vec4 r = SampleGlmTrack(nodes[i].tracks[1], time, true);
                    glm::quat q(r.w, r.x, r.y, r.z);
                    // Rotations are summed by component, so two of opposite sign would cancel even
                    // when they mean the same turn. Each later layer is flipped to the side of the
                    // first.
                    if (!bone.hasRotation)
                    {
                        bone.first = q;
                        bone.hasRotation = true;
                    }
                    else if (glm::dot(bone.first, q) < 0)
                        q = -q;
                    bone.scale += glm::vec3(SampleGlmTrack(nodes[i].tracks[0], time, false)) * kLayerWeight;
                    bone.rotation = bone.rotation + q * kLayerWeight;
                    bone.translation += glm::vec3(SampleGlmTrack(nodes[i].tracks[2], time, false)) * kLayerWeight;
                }
            }
            for (std::size_t i = 0; i < nodes.size(); ++i)
            {
                GlmBone& bone = bones[i];
                // The weighted sum of unit quaternions is generally shorter than 1, so it is
                // normalised before it becomes a matrix. With column vectors the scale applies
                // first, then the rotation.
                glm::mat4 local = glm::mat4_cast(glm::normalize(bone.rotation)) * glm::scale(glm::mat4(1), bone.scale);
                local[3] = glm::vec4(bone.translation, 1);
                // Pre-order puts each parent ahead of its children, so the parent's world matrix
                // is already this round's.
                bone.world = nodes[i].parent < 0 ? local : bones[nodes[i].parent].world * local;
            }
        }
        benchmark::DoNotOptimize(bones.front().world);
    }
    state.SetItemsProcessed(state.iterations() * kRounds * kLayers * kNodeCount);
}
} // namespace

// An iteration is 1000 rounds, so the milliseconds shown read as microseconds per blended
// skeleton.
BENCHMARK(BlendLayersOurs)->Name("BlendEightLayersOf64Bones@SkeletonInstance")->Unit(benchmark::kMillisecond);
BENCHMARK(BlendLayersGlm)->Name("BlendEightLayersOf64Bones@glm")->Unit(benchmark::kMillisecond);
