#pragma once

#include "core/BinaryDataCodec.h"
#include "core/DataElementReader.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "tools/MeshSamples.h"

#include <cstdint>
#include <memory>
#include <vector>

// A model document pulled node by node, as the model loader reads it.
class PulledModelDocument
{
public:
    PulledModelDocument(const std::vector<std::uint8_t>& bytes, MeshSamples::Form form) : bytes_(bytes)
    {
        stream_.Open(bytes_.data(), bytes_.size(), OpenMode::kRead);
        std::unique_ptr<DataCodec> codec;
        if (form == MeshSamples::Form::Xml)
            codec = std::make_unique<XmlDataCodec>();
        else
            codec = std::make_unique<BinaryDataCodec>();
        reader_ = std::make_unique<DataReader>(&stream_, std::move(codec));
        more_ = reader_->Next();
    }

    // Steps to the start of the next "Mesh" element; false at the end.
    bool NextMesh()
    {
        while (more_)
        {
            if (reader_->GetNodeType() == DataPullNode::kElement && DataNameIs(reader_->GetName()->GetName(), "Mesh"))
                return true;
            more_ = reader_->Next();
        }
        return false;
    }

    // After a read that left the reader on the node after the element.
    void Resume(const DataElementReader& element) { more_ = element.HasNode(); }

    DataReader& GetReader() { return *reader_; }

private:
    std::vector<std::uint8_t> bytes_;
    MemoryStream stream_;
    std::unique_ptr<DataReader> reader_;
    bool more_ = false;
};
