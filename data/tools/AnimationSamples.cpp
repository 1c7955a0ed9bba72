/*
 * Builds small animation documents in memory and saves them as bytes, both well-formed samples and
 * ones whose counts are wrong. A Document is a plain description; SaveDocument passes it through
 * SaveWith to SaveTree, which makes the tree and its header and calls back to append the content.
 * AppendDocument then picks the element class that suits the header, and AppendNode walks the
 * nodes recursively, packing their keys. Damage is introduced through the override fields, so good
 * and bad files take the same path.
 */
#include "tools/AnimationSamples.h"

#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/HalfFloat.h"
#include "core/HashId.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace AnimationSamples
{
namespace
{
// Indexed by Track, so the order must follow that enum.
const char* const kTrackNames[kTrackCount] = {"KeysScale", "KeysRotate", "KeysTranslate"};

// Copies the value's bytes as they lie in memory, so the output has the byte order of the machine
// and the type must be a plain number.
template <typename Value>
void AppendValue(std::vector<std::uint8_t>& bytes, Value value)
{
    const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof(value));
}

// Full records: int32 frame and four floats; half records: uint16 frame and
// four binary16 patterns.
std::vector<std::uint8_t> PackKeys(const std::vector<Key>& keys, Precision precision)
{
    // Values are appended one by one, so a record has no padding: 20 bytes in full precision, 10
    // in half.
    std::vector<std::uint8_t> bytes;
    for (const Key& key : keys)
    {
        if (precision == Precision::Half)
        {
            // The frame keeps its low 16 bits, so half precision suits frames 0 to 65535; 65546
            // would come out as 10.
            AppendValue(bytes, static_cast<std::uint16_t>(key.frame));
            for (const float value : key.value)
                AppendValue(bytes, FloatToHalf(value));
        }
        else
        {
            AppendValue(bytes, key.frame);
            for (const float value : key.value)
                AppendValue(bytes, value);
        }
    }
    return bytes;
}

// A negative override means none: -1 with two children gives 2, while 5 gives 5. Zero is a real
// override, and 0xFFFFFFFF fits the signed 64-bit field as a positive number and is written
// unchanged.
std::uint32_t CountOr(std::int64_t written, std::size_t count)
{
    return static_cast<std::uint32_t>(written >= 0 ? written : static_cast<std::int64_t>(count));
}

// Writes one node and then its subtree. Optional attributes are left out at their default value.
// Counts may be overridden, but the children and key bytes written are those the node really
// holds, which is how the two come to disagree.
template <typename Element>
void AppendNode(DataNode& parent, const Node& node, Precision precision)
{
    auto* element = new Element("Node");
    parent.AppendChild(element);
    element->AddString("Name", node.name.c_str());
    if (!node.gameName.empty())
        element->AddString("GameName", node.gameName.c_str());
    if (node.gameNameId != 0)
        element->AddU64("GameNameMD5", node.gameNameId);
    if (node.locator)
        element->AddBool("IsLocator", true);
    if (node.pivotId != 0)
        element->AddU64("PivotMD5", node.pivotId);
    // A count of 0 is expressed by leaving the attribute out.
    const std::uint32_t childsCount = CountOr(node.childsCountOverride, node.children.size());
    if (childsCount != 0)
        element->AddU32("ChildsCount", childsCount);
    if (!node.children.empty())
    {
        auto* childs = new Element("Childs");
        element->AppendChild(childs);
        for (const Node& child : node.children)
            AppendNode<Element>(*childs, child, precision);
    }
    if (!node.hasInterpolator)
        return;
    auto* interpolator = new Element("Interpolator");
    element->AppendChild(interpolator);
    interpolator->AddMatrix("FirstMatrix", node.firstMatrix.data());
    interpolator->AddBool("HalfFormat", precision == Precision::Half);
    for (std::uint32_t track = 0; track < kTrackCount; ++track)
    {
        // A track with a count of 0 gets no element at all, so an untouched empty track leaves no
        // trace in the document.
        const std::uint32_t count = CountOr(node.countOverride[track], node.tracks[track].size());
        if (count == 0)
            continue;
        auto* keys = new Element(kTrackNames[track]);
        interpolator->AppendChild(keys);
        keys->AddU32("Count", count);
        const std::vector<std::uint8_t> bytes = PackKeys(node.tracks[track], precision);
        keys->SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true);
        // The type gives the width of one field: a record is five 32-bit words in full precision
        // and five 16-bit words in half.
        keys->SetDataType(precision == Precision::Half ? ValueType::U16 : ValueType::U32);
    }
}

template <typename Element>
void AppendDocumentOf(DataNode& parent, const Document& document)
{
    auto* root = new Element("Root");
    parent.AppendChild(root);
    root->AddU32("FirstFrame", document.firstFrame);
    root->AddU32("LastFrame", document.lastFrame);
    // The arm has four nodes, so it writes 4 here; a document without a root writes 0 unless
    // overridden.
    if (document.writeNodesCount)
        root->AddU32("NodesCount", CountOr(document.nodesCountOverride,
                                           document.hasRoot ? CountNodes(document.root) : 0));
    if (document.hasRoot)
        AppendNode<Element>(*root, document.root, document.precision);
}

// DocumentType and Header must belong to the same form. The callback receives the header already
// linked into the tree and adds the content below it before the save.
template <typename DocumentType, typename Header>
std::vector<std::uint8_t> SaveTree(const std::function<void(DataNode& header)>& append)
{
    DocumentType tree;
    // The chunk form refuses a header without a certificate; the kind's
    // letters serve as one.
    auto* header = new Header("ANIM", std::uint64_t{0x414E494D}, "ani-samples", "", 1u, 0u, 0u);
    tree.AppendChild(header);
    append(*header);
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    // Save reports success as 1; anything else becomes an empty vector, which callers take as
    // refusal.
    if (tree.Save(&stream) != 1)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(stream.GetData());
    // The bytes are copied out because the stream ends with this function.
    return std::vector<std::uint8_t>(bytes, bytes + stream.Size());
}

std::array<float, 16> Translation(float x, float y, float z)
{
    // The offset sits in the last row, elements 12 to 14, as firstMatrix expects.
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

Node Leaf(const char* name)
{
    Node node;
    node.name = name;
    return node;
}
} // namespace

std::array<float, 4> AxisQuaternion(float x, float y, float z, float angle)
{
    // A quaternion holds half the angle: a quarter turn about z gives about (0, 0, 0.7071,
    // 0.7071). The axis is not normalised here.
    const float sine = std::sin(angle * 0.5f);
    return {x * sine, y * sine, z * sine, std::cos(angle * 0.5f)};
}

std::uint32_t CountNodes(const Node& node)
{
    // Starts at 1 for the node itself, so a leaf counts 1.
    std::uint32_t count = 1;
    for (const Node& child : node.children)
        count += CountNodes(child);
    return count;
}

Document MakeArm(Precision precision)
{
    Document document;
    document.firstFrame = 0;
    document.lastFrame = 10;
    document.precision = precision;
    Node& hips = document.root;
    hips.name = "Hips";
    hips.locator = true;
    hips.gameNameId = HashIdString("FIGHTER:Pelvis");
    hips.tracks[kTranslation] = {{0, {0, 0, 0, 1}}, {10, {4, 0, 2, 1}}};

    Node upper = Leaf("UpperArm");
    upper.firstMatrix = Translation(0, 1, 0);
    upper.tracks[kRotation] = {{0, {0, 0, 0, 1}}, {10, AxisQuaternion(0, 0, 1, 1.5707963f)}};
    Node lower = Leaf("LowerArm");
    lower.firstMatrix = Translation(1, 0, 0);
    lower.tracks[kRotation] = {{0, {0, 0, 0, 1}}, {10, AxisQuaternion(0, 0, 1, 1.5707963f)}};
    // Children are stored by value, so a node must be complete before it is added; later changes
    // to lower would not reach the copy.
    upper.children.push_back(lower);

    Node tweakable = Leaf("AnimatedTweakable_0x0000002A_0x00000001");
    tweakable.tracks[kTranslation] = {{0, {0, 0, 0, 1}}, {10, {1, 0, 0, 1}}};
    // MakeDamagedFiles relies on this order: it reaches the upper arm as children[0].
    hips.children = {upper, tweakable};
    return document;
}

std::string AnimatedTweakableName(std::uint64_t materialNameId, std::uint64_t nameHash)
{
    // The longest name has 20 characters of prefix, 16 digits, 3 for the separator and 16 more
    // digits, 55 in all, plus the terminating zero. The digits are not padded, so 0x1A2B is
    // written as it stands.
    char name[64];
    std::snprintf(name, sizeof name, "AnimatedTweakable_0x%" PRIX64 "_0x%" PRIX64, materialNameId, nameHash);
    return name;
}

// No tracks are set and both frames stay 0, so the position comes from the first matrix alone.
Document MakeTweakDriver(const char* nodeName, float x)
{
    Document document;
    document.root.name = "Root";
    Node driver = Leaf(nodeName);
    driver.firstMatrix = Translation(x, 0, 0);
    document.root.children.push_back(driver);
    return document;
}

void AppendDocument(DataNode& parent, const Document& document)
{
    // The elements must be of the parent's own form, so its flavour decides; whatever is not XML
    // gets binary elements.
    if (parent.GetFlavour() == DataFlavour::kXml)
        AppendDocumentOf<XmlDataElement>(parent, document);
    else
        AppendDocumentOf<BinaryDataElement>(parent, document);
}

std::vector<std::uint8_t> SaveWith(Form form, const std::function<void(DataNode& header)>& append)
{
    if (form == Form::Xml)
        return SaveTree<XmlDataDocument, XmlDataDocumentNode>(append);
    return SaveTree<BinaryDataDocument, BinaryDataDocumentNode>(append);
}

std::vector<std::uint8_t> SaveDocument(const Document& document, Form form)
{
    // The document is captured by reference, which holds because append runs before SaveWith
    // returns.
    return SaveWith(form, [&document](DataNode& header) { AppendDocument(header, document); });
}

std::vector<SampleFile> MakeSampleFiles()
{
    return {
        {"arm.ani", SaveDocument(MakeArm(Precision::Full), Form::Binary)},
        {"arm_half.ani", SaveDocument(MakeArm(Precision::Half), Form::Binary)},
        {"arm_xml.ani", SaveDocument(MakeArm(Precision::Full), Form::Xml)},
        {"arm_half_xml.ani", SaveDocument(MakeArm(Precision::Half), Form::Xml)},
        {"tweakable.ani",
         SaveDocument(MakeTweakDriver(AnimatedTweakableName(0x1A2B, HashIdString("Glow")).c_str(), 0.25f),
                      Form::Binary)},
    };
}

// Each case starts from a fresh arm and changes one field, so a reader's answer can be traced to a
// single fault. The intact arm has four nodes, two children under the root and two keys in each
// track it uses.
std::vector<SampleFile> MakeDamagedFiles()
{
    std::vector<SampleFile> files;
    const auto add = [&files](const char* name, const Document& document) {
        files.push_back({name, SaveDocument(document, Form::Binary)});
    };
    Document fewerCounted = MakeArm(Precision::Full);
    fewerCounted.nodesCountOverride = 1;
    add("nodes_over_count.ani", fewerCounted);
    Document uncounted = MakeArm(Precision::Full);
    uncounted.writeNodesCount = false;
    add("nodes_uncounted.ani", uncounted);
    Document negative = MakeArm(Precision::Full);
    // Has all 32 bits set, so it is -1 to a reader that takes the count as signed.
    negative.nodesCountOverride = 0xFFFFFFFF;
    add("nodes_negative_count.ani", negative);
    Document moreChildren = MakeArm(Precision::Full);
    // One child is counted and two are present; the next case counts five for the same two.
    moreChildren.root.childsCountOverride = 1;
    add("children_over_count.ani", moreChildren);
    Document fewerChildren = MakeArm(Precision::Full);
    fewerChildren.root.childsCountOverride = 5;
    add("children_under_count.ani", fewerChildren);
    Document hugeChildren = MakeArm(Precision::Full);
    hugeChildren.root.childsCountOverride = 0x40000000;
    add("children_huge_count.ani", hugeChildren);
    Document shortKeys = MakeArm(Precision::Full);
    // Seven full keys would take 140 bytes, and the two present give 40.
    shortKeys.root.children[0].countOverride[kRotation] = 7;
    add("keys_short.ani", shortKeys);
    Document hugeKeys = MakeArm(Precision::Half);
    hugeKeys.root.countOverride[kTranslation] = 0xFFFFFFFF;
    add("keys_huge_count.ani", hugeKeys);
    Document noNode = MakeArm(Precision::Full);
    // The "Root" element remains, with its frames and a NodesCount of 0.
    noNode.hasRoot = false;
    add("no_node.ani", noNode);
    Document noInterpolator = MakeArm(Precision::Full);
    // Only the root loses its interpolator; the nodes below keep theirs.
    noInterpolator.root.hasInterpolator = false;
    add("no_interpolator.ani", noInterpolator);
    return files;
}
} // namespace AnimationSamples
