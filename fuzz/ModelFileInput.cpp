#include "CodecReads.h"
#include "FuzzReaders.h"
#include "StandInFuzzDevice.h"

#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/DataElement.h"
#include "core/DataReader.h"
#include "core/HashId.h"
#include "core/MemoryStream.h"
#include "core/XmlDataDocument.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "scene/BlendShapeMorph.h"
#include "scene/ModelManager.h"

#include <memory>

namespace
{
// The hash is taken from the same full name, texture part included, that the model gets. Each read
// starts from a new model, so counts never mix two reads.
RefHolder<ModelResource> NewFuzzModel()
{
    return RefHolder<ModelResource>::Adopt(
        new ModelResource("fuzz.mod:a.dds|b.dds", "fuzz.mod", HashIdPath("fuzz.mod:a.dds|b.dds"), false, {}));
}

// Every blend-shape mesh morphed at its tracks' ends and middle and at a
// weight past its targets, which must stay inside the morph's vertices.
void MorphModelShapes(ModelResource& model)
{
    for (const RefHolder<BlendShapeMesh>& mesh : model.GetBlendShapeMeshes())
    {
        BlendShapeMorph* morph = mesh->GetMorph(1);
        for (const float time : {-1.0f, 5.5f, 1e9f})
        {
            // The time is added on top of the track's value to push the weight out of range: a
            // track giving 0.5 at time -1 yields -0.5, and at 1e9 the weight is about 1e9 whatever
            // the track gives.
            for (std::size_t shape = 0; shape < mesh->GetBlendShapes().size(); ++shape)
                morph->SetWeight(shape, mesh->GetBlendShapes()[shape]->Evaluate(time) + time);
            // Runs once all shapes have their weight for this time, so each update works on a
            // complete set.
            morph->Update();
        }
    }
}

// A model written back in the chunk form reads back with as many parts and
// blend-shape meshes.
std::uint32_t CheckModelWritesBack(DAL_Device& device, ModelResource& model)
{
    RefHolder<DAL_Commandbuffer> commands;
    device.GetImmediateCommandbuffer(&commands);
    // The command buffer is held around the write and given back before the second model is read.
    // If it cannot be acquired, the round trip is skipped and counts as 0.
    if (!commands || !commands->Acquire())
        return 0;
    BinaryDataDocument document;
    auto* header = new BinaryDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "fuzz", "", 1u, 0u, 0u);
    document.AppendChild(header);
    model.Write(*header);
    commands->Unacquire();
    DataNode* root = header->FindChild("Root");
    const RefHolder<ModelResource> reread = NewFuzzModel();
    // Without a Root element the second model is compared as it was constructed. Only the two
    // counts are compared, not the contents of parts or meshes.
    if (root != nullptr && root->AsElement() != nullptr)
        reread->ReadDocument(*root->AsElement(), true);
    if (reread->GetParts().size() != model.GetParts().size())
        FuzzFailure("a model written back read back with another number of parts");
    if (reread->GetBlendShapeMeshes().size() != model.GetBlendShapeMeshes().size())
        FuzzFailure("a model written back read back with another number of blend-shape meshes");
    return static_cast<std::uint32_t>(model.GetParts().size() + model.GetBlendShapeMeshes().size());
}

std::uint32_t PullModel(DAL_Device& device, const std::uint8_t* data, std::size_t size)
{
    MemoryStream stream;
    OpenBytes(stream, data, size);
    DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
    const RefHolder<ModelResource> model = NewFuzzModel();
    // The outcome of the load is not consulted: whatever the model holds afterwards goes through
    // the morph and the write-back.
    model->LoadFrom(reader);
    MorphModelShapes(*model);
    return CheckModelWritesBack(device, *model);
}

std::uint32_t LoadModelTree(DAL_Device& device, DataDocument& document, const std::uint8_t* data, std::size_t size)
{
    if (LoadDocumentBytes(document, data, size) != 1)
        return 0;
    // The tree must have a header node with an element beneath it; a document lacking either
    // counts as 0.
    const DataNode* header = document.GetFirstChildOfType(DataNodeType::kHeader);
    DataNode* root = header != nullptr ? header->GetFirstChildOfType(DataNodeType::kElement) : nullptr;
    if (root == nullptr || root->AsElement() == nullptr)
        return 0;
    const RefHolder<ModelResource> model = NewFuzzModel();
    model->ReadDocument(*root->AsElement(), true);
    MorphModelShapes(*model);
    return CheckModelWritesBack(device, *model);
}

// The bytes as a model document: the chunk form pulled as the loader reads
// it, and both forms loaded as trees.
std::uint32_t ReadModelFileInput(const std::uint8_t* data, std::size_t size)
{
    DAL_Device* device = StandInFuzzDevice();
    if (device == nullptr)
        return 0;
    // The models are constructed without a device argument, so the manager is given one before the
    // first of them is made.
    GetModelManager()->SetDevice(device);
    std::uint32_t count = PullModel(*device, data, size);
    BinaryDataDocument binary;
    count += LoadModelTree(*device, binary, data, size);
    XmlDataDocument xml;
    count += LoadModelTree(*device, xml, data, size);
    return count;
}

const FuzzReaderRegistration modelRegistration("ModelFile", ReadModelFileInput);
} // namespace
