/*
 * Feeds one input to the animation loader by four routes: pulled through a DataReader with the
 * chunk codec and with the XML codec, then loaded as a document tree in each form. ReadAnimation
 * takes the result of each route, poses a skeleton with it, writes it back and compares node
 * counts. The node counts of the four routes are added up as the reader's result.
 */
#include "CodecReads.h"
#include "FuzzReaders.h"

#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/DataElement.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/RefHolder.h"
#include "core/VectorMath.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"
#include "scene/Animation.h"
#include "scene/SkeletonInstance.h"

#include <memory>

namespace
{
RefHolder<Animation> NewFuzzAnimation()
{
    return RefHolder<Animation>::Adopt(new Animation("fuzz.ani", 0));
}

// Samples every node at times around and beyond the frame range, applied,
// blended and masked, and brings the bones to world space.
void ExerciseAnimation(Animation& animation)
{
    SkeletonInstance skeleton(animation);
    const float times[] = {-3.5f, 0.0f, 0.5f, 7.25f, 1e9f};
    // Comes to 0x3007F: the low seven bits, and bits 16 and 17.
    const std::uint32_t flags = 0x7F | (3u << 16);
    for (const float time : times)
    {
        animation.ApplyToSkeleton(time, flags, skeleton);
        skeleton.GetRoot().UpdateWorld(IdentityMatrix());
        // Cleared for each time, so that the blends below do not add to those of the time before.
        skeleton.ResetAccumulators();
        animation.BlendIntoSkeleton(time, 0.5f, flags, skeleton);
        animation.BlendIntoSkeletonMasked(time, {{animation.GetRoot()->GetNameId(), 0.5f}}, 1.0f, 0xE38, skeleton);
        skeleton.GetRoot().UpdateWorldFromBlendWithOverrides({1, 1, 1, 1}, IdentityMatrix(), {});
    }
}

// An animation written back in the chunk form reads back with as many nodes.
void CheckAnimationWritesBack(Animation& animation)
{
    // The round trip stays in memory: Write fills nodes under the header and the reread takes the
    // Root element straight from them, so no codec runs here.
    BinaryDataDocument document;
    auto* header = new BinaryDataDocumentNode("ANIM", std::uint64_t{0x414E494D}, "fuzz", "", 1u, 0u, 0u);
    document.AppendChild(header);
    animation.Write(*header);
    DataNode* root = header->FindChild("Root");
    const RefHolder<Animation> reread = NewFuzzAnimation();
    reread->LoadFromElement(root != nullptr ? root->AsElement() : nullptr);
    if (reread->GetNodes().size() != animation.GetNodes().size())
        FuzzFailure("an animation written back read back with another number of nodes");
}

std::uint32_t ReadAnimation(Animation& animation)
{
    ExerciseAnimation(animation);
    CheckAnimationWritesBack(animation);
    return static_cast<std::uint32_t>(animation.GetNodes().size());
}

std::uint32_t PullAnimation(const std::uint8_t* data, std::size_t size, std::unique_ptr<DataCodec> codec)
{
    // The reader works through a pointer to this stream, so the stream is declared first and
    // destroyed last.
    MemoryStream stream;
    OpenBytes(stream, data, size);
    DataReader reader(&stream, std::move(codec));
    const RefHolder<Animation> animation = NewFuzzAnimation();
    animation->LoadFrom(&reader);
    return ReadAnimation(*animation);
}

// Gives 0 when the document refuses the bytes. One that loads but has no header or no Root still
// goes on with a null element, so the loader meets that case too.
std::uint32_t LoadAnimationTree(DataDocument& document, const std::uint8_t* data, std::size_t size)
{
    if (LoadDocumentBytes(document, data, size) != 1)
        return 0;
    const DataNode* header = document.GetFirstChildOfType(DataNodeType::kHeader);
    DataNode* root = header != nullptr ? header->FindChild("Root") : nullptr;
    const RefHolder<Animation> animation = NewFuzzAnimation();
    animation->LoadFromElement(root != nullptr ? root->AsElement() : nullptr);
    return ReadAnimation(*animation);
}

// The bytes as an animation document in the chunk form and in XML, each
// pulled as the loader does and loaded as a tree.
std::uint32_t ReadAnimationFileInput(const std::uint8_t* data, std::size_t size)
{
    // Each route gets its own codec or document and its own animation, so nothing read by one can
    // affect the next.
    std::uint32_t count = PullAnimation(data, size, std::make_unique<BinaryDataCodec>());
    count += PullAnimation(data, size, std::make_unique<XmlDataCodec>());
    BinaryDataDocument binary;
    count += LoadAnimationTree(binary, data, size);
    XmlDataDocument xml;
    count += LoadAnimationTree(xml, data, size);
    return count;
}

const FuzzReaderRegistration animationRegistration("AnimationFile", ReadAnimationFileInput);
} // namespace
