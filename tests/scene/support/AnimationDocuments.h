/*
 * Turns the bytes of a generated animation document into an Animation without files or the
 * animation manager. There are two routes to the same result: ReadAnimationBytes pulls nodes
 * through a DataReader, while LoadAnimationTree builds the whole document first and loads from its
 * "Root" element. ReadAnimationDocument saves a sample and sends it down the first route, and the
 * arrays at the end let tests loop over forms and precisions.
 */
#pragma once

#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/DataElement.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/RefHolder.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"
#include "scene/Animation.h"
#include "tools/AnimationSamples.h"

#include <cstdint>
#include <memory>
#include <vector>

// An animation of no cache read from a document's bytes in their form, as
// the loader pulls them.
inline RefHolder<Animation> ReadAnimationBytes(const std::vector<std::uint8_t>& bytes, AnimationSamples::Form form)
{
    auto animation = RefHolder<Animation>::Adopt(new Animation("memory.ani", 0));
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    std::unique_ptr<DataCodec> codec;
    // The codec has to match the form the bytes were saved in; nothing here detects it from the
    // content.
    if (form == AnimationSamples::Form::Xml)
        codec = std::make_unique<XmlDataCodec>();
    else
        codec = std::make_unique<BinaryDataCodec>();
    DataReader reader(&stream, std::move(codec));
    animation->LoadFrom(&reader);
    return animation;
}

// The same read from the document's tree: the "Root" element under the
// header node.
inline RefHolder<Animation> LoadAnimationTree(const std::vector<std::uint8_t>& bytes, AnimationSamples::Form form)
{
    std::unique_ptr<DataDocument> document;
    if (form == AnimationSamples::Form::Xml)
        document = std::make_unique<XmlDataDocument>();
    else
        document = std::make_unique<BinaryDataDocument>();
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    auto animation = RefHolder<Animation>::Adopt(new Animation("memory.ani", 0));
    // Only a Load result of 1 counts as success. A failed load, a missing header and a missing
    // "Root" all end as a null element below.
    const DataNode* header = document->Load(&stream) == 1 ? document->GetFirstChildOfType(DataNodeType::kHeader)
                                                          : nullptr;
    DataNode* root = header != nullptr ? header->FindChild("Root") : nullptr;
    // The animation is returned whatever the outcome, so a caller has to check it rather than
    // expect a null holder.
    animation->LoadFromElement(root != nullptr ? root->AsElement() : nullptr);
    return animation;
}

inline RefHolder<Animation> ReadAnimationDocument(const AnimationSamples::Document& document,
                                                  AnimationSamples::Form form = AnimationSamples::Form::Binary)
{
    // The one form is used for both saving and reading, which keeps the bytes and the codec in
    // step.
    return ReadAnimationBytes(AnimationSamples::SaveDocument(document, form), form);
}

inline constexpr AnimationSamples::Form kAnimationForms[] = {AnimationSamples::Form::Binary,
                                                            AnimationSamples::Form::Xml};
inline constexpr AnimationSamples::Precision kAnimationPrecisions[] = {AnimationSamples::Precision::Full,
                                                                      AnimationSamples::Precision::Half};
