/*
 * Loads a saved model document as a tree and picks out the vertex and index elements of one mesh.
 * LoadMeshDocument chooses the document class by form, and FindMeshElements walks from the header
 * to the root element and on to the wanted child. Both carry on after a failure, so callers check
 * the pointers they get.
 */
#pragma once

#include "core/BinaryDataDocument.h"
#include "core/DataElement.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataDocument.h"
#include "tools/MeshSamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// A model document's bytes loaded as a tree of their form.
inline std::unique_ptr<DataDocument> LoadMeshDocument(const std::vector<std::uint8_t>& bytes, MeshSamples::Form form)
{
    std::unique_ptr<DataDocument> document;
    if (form == MeshSamples::Form::Xml)
        document = std::make_unique<XmlDataDocument>();
    else
        document = std::make_unique<BinaryDataDocument>();
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    // A failed load marks the test as failed but does not stop it; the document is returned all
    // the same.
    EXPECT_EQ(document->Load(&stream), 1);
    return document;
}

// The "Vertexes" and "Indices" children of one "Mesh" element.
struct MeshElements
{
    // Points into the document's tree, so the document must be kept for as long as these are used.
    const DataElement* vertexes = nullptr;
    const DataElement* indices = nullptr;
};

// Those of the index-th "Mesh" under the document's root element.
inline MeshElements FindMeshElements(const DataDocument& document, std::uint32_t index = 0)
{
    MeshElements found;
    const DataNode* header = document.GetFirstChildOfType(DataNodeType::kHeader);
    const DataNode* root = header != nullptr ? header->GetFirstChildOfType(DataNodeType::kElement) : nullptr;
    const DataNode* mesh = root != nullptr ? root->GetFirstChildOfType(DataNodeType::kElement) : nullptr;
    // Steps by node type and does not look at names, so every child element of the root counts.
    // Index 2 takes two steps from the first; an index past the end runs out of siblings and
    // leaves both pointers null.
    for (; mesh != nullptr && index != 0; --index)
        mesh = mesh->GetNextSiblingOfType(DataNodeType::kElement);
    if (mesh == nullptr)
        return found;
    // The children are looked up separately, so a mesh lacking one of them still yields the other.
    if (DataNode* vertexes = mesh->FindChild("Vertexes"))
        found.vertexes = vertexes->AsElement();
    if (DataNode* indices = mesh->FindChild("Indices"))
        found.indices = indices->AsElement();
    return found;
}

inline constexpr MeshSamples::Form kMeshForms[] = {MeshSamples::Form::Binary, MeshSamples::Form::Xml};

inline const char* MeshFormName(MeshSamples::Form form)
{
    return form == MeshSamples::Form::Xml ? "xml" : "binary";
}
