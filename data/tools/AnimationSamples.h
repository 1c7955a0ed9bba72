#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DataNode;

// Animation documents built from the documented "Root"/"Node"/"Interpolator"
// layout with the document tree API, independently of the engine's
// animation classes, for the demo content and as the tests' fixtures.
namespace AnimationSamples
{
enum class Form
{
    Binary,
    Xml,
};

enum class Precision
{
    Full,
    Half,
};

// One key: a frame and four values (a quaternion x, y, z, w for rotations).
struct Key
{
    std::int32_t frame;
    std::array<float, 4> value;
};

// The three tracks in document order.
enum Track : std::uint32_t
{
    kScale,
    kRotation,
    kTranslation,
    kTrackCount,
};

// A "Node" element with its subtree. The overrides write counts that differ
// from what the node holds, for damaged documents.
struct Node
{
    std::string name;
    // Written as "GameNameMD5" when not 0.
    std::uint64_t gameNameId = 0;
    // Written as "GameName" when not empty.
    std::string gameName;
    bool locator = false;
    std::uint64_t pivotId = 0;
    // Row-major 4x4, rows 0-2 the axes and row 3 the translation.
    std::array<float, 16> firstMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool hasInterpolator = true;
    std::vector<Key> tracks[kTrackCount];
    // "Count" written instead of the number of keys, when not negative.
    std::int64_t countOverride[kTrackCount] = {-1, -1, -1};
    std::vector<Node> children;
    // "ChildsCount" written instead of the number of children, when not
    // negative.
    std::int64_t childsCountOverride = -1;
};

struct Document
{
    std::uint32_t firstFrame = 0;
    std::uint32_t lastFrame = 0;
    bool writeNodesCount = true;
    // "NodesCount" written instead of the number of nodes, when not negative.
    std::int64_t nodesCountOverride = -1;
    Precision precision = Precision::Full;
    // Without a root, the "Root" element holds no "Node".
    bool hasRoot = true;
    Node root;
};

// The quaternion of a turn by angle radians about the unit axis.
std::array<float, 4> AxisQuaternion(float x, float y, float z, float angle);
// The number of nodes in the tree.
std::uint32_t CountNodes(const Node& node);

// A two-bone arm under a "Hips" root, over frames 0..10: "UpperArm" one
// unit up from the hips turns a quarter about z from frame 0 to frame 10
// (a 2-key rotation track), "LowerArm" sits one unit along the upper arm's
// x and bends a further quarter about z at the elbow over the same frames,
// and "AnimatedTweakable_0x0000002A_0x00000001" beside the
// arm moves its x from 0 to 1. The hips carry a translation track from
// (0, 0, 0) to (4, 0, 2) and are a locator with a game name identifier.
Document MakeArm(Precision precision);

// The node name that drives the tweak of that parameter hash of the
// material of that name identifier.
std::string AnimatedTweakableName(std::uint64_t materialNameId, std::uint64_t nameHash);
// A still root "Root" with one child of that name standing at (x, 0, 0):
// a node that drives an animated tweakable.
Document MakeTweakDriver(const char* nodeName, float x);

// Appends the "Root" element of the document to the parent, whose form it
// takes.
void AppendDocument(DataNode& parent, const Document& document);
// The document saved in the form; empty when the form refuses it.
std::vector<std::uint8_t> SaveDocument(const Document& document, Form form);
// A document of the form whose top element append adds under the header
// node the samples' documents have, saved; empty when the form refuses it.
std::vector<std::uint8_t> SaveWith(Form form, const std::function<void(DataNode& header)>& append);

struct SampleFile
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};
// The arm in both forms and both precisions, and "tweakable.ani", whose
// node drives the "Glow" tweak of the material 0x1A2B to 0.25.
std::vector<SampleFile> MakeSampleFiles();
// Documents whose counts disagree with what they hold, in the binary form:
// more and fewer nodes and children than counted, refused counts, key data
// shorter than its count, and documents without nodes or key tracks.
std::vector<SampleFile> MakeDamagedFiles();
} // namespace AnimationSamples
