#include "CodecReads.h"
#include "FuzzReaders.h"

#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/BinaryDataElement.h"
#include "core/DataElementReader.h"
#include "core/MemoryStream.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"
#include "render/MaterialDesc.h"

#include <memory>
#include <vector>

namespace
{
// Pulls every "Material" element of the document through the stream reader;
// returns how many were read.
std::uint32_t PullMaterials(const std::uint8_t* data, std::size_t size, std::unique_ptr<DataCodec> codec)
{
    MemoryStream stream;
    OpenBytes(stream, data, size);
    DataReader reader(&stream, std::move(codec));
    std::uint32_t count = 0;
    bool more = reader.Next();
    while (more)
    {
        if (reader.GetNodeType() != DataPullNode::kElement || !DataNameIs(reader.GetName()->GetName(), "Material"))
        {
            more = reader.Next();
            continue;
        }
        DataElementReader material(reader);
        MaterialDesc desc;
        desc.Read(material);
        desc.MakeSkinned();
        ++count;
        // The reader already stands on the node after the element.
        more = material.HasNode();
    }
    return count;
}

// Reads every "Material" element of the loaded tree, skinned, writes it
// into a mesh element of the chunk form and reads that back.
std::uint32_t ReadMaterialTree(DataDocument& document)
{
    std::uint32_t count = 0;
    for (const DataNode* node : CollectTreeNodes(document))
    {
        const DataElement* element = const_cast<DataNode*>(node)->AsElement();
        if (element == nullptr || !DataNameIs(element->GetName(), "Material"))
            continue;
        MaterialDesc desc;
        desc.ReadElement(*element, {{String("a.dds"), String("b.dds")}}, true);
        BinaryDataElement mesh("Mesh");
        desc.Write(mesh);
        MaterialDesc again;
        again.ReadElement(*mesh.GetFirstChild()->AsElement(), {}, false);
        std::vector<MaterialTweakOverride> overrides;
        again.ExportTweaks(overrides, 1);
        ++count;
    }
    return count;
}

// The bytes as a model document in the chunk form and in XML, each read as
// a stream and as a tree.
std::uint32_t ReadMaterialDocument(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t count = PullMaterials(data, size, std::make_unique<BinaryDataCodec>());
    count += PullMaterials(data, size, std::make_unique<XmlDataCodec>());
    BinaryDataDocument binary;
    if (LoadDocumentBytes(binary, data, size) == 1)
        count += ReadMaterialTree(binary);
    XmlDataDocument xml;
    if (LoadDocumentBytes(xml, data, size) == 1)
        count += ReadMaterialTree(xml);
    return count;
}

// The bytes as a model name with texture renames, applied to a description
// whose slots hold the names the renames start from.
std::uint32_t ReadModelName(const std::uint8_t* data, std::size_t size)
{
    const String name(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size));
    TextureRenameList renames;
    String path;
    ParseTextureRenames(name, renames, path);
    MaterialDesc desc;
    for (std::uint32_t slot = 0; slot < renames.size() && slot < MaterialDesc::kTextureSlots; ++slot)
        desc.SetTextureName(slot, renames[slot].from.CStr());
    desc.ApplyTextureRenames(renames);
    return static_cast<std::uint32_t>(renames.size());
}

const FuzzReaderRegistration documentRegistration("MaterialDocument", ReadMaterialDocument);
const FuzzReaderRegistration nameRegistration("ModelName", ReadModelName);
} // namespace
