#pragma once

#include "core/DataElement.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using ProfileElementFill = std::function<void(DataElement&)>;

// A profile as the game stores it, one DATA element filled by each function.
inline std::unique_ptr<MemoryStream> WriteProfileDocument(const std::vector<ProfileElementFill>& elements)
{
    XmlDataDocument document;
    auto* header = new XmlDataDocumentNode("CUST", 1u, "Velmora", "user", 1u, 1u, 42u);
    document.AppendChild(header);
    for (const ProfileElementFill& fill : elements)
    {
        auto* data = new XmlDataElement("DATA");
        fill(*data);
        header->AppendChild(data);
    }
    auto stream = std::make_unique<MemoryStream>();
    stream->Open(nullptr, 0, OpenMode::kWrite);
    EXPECT_EQ(document.Save(stream.get()), 1);
    return stream;
}

// Read mode over the written bytes of the stream.
inline std::unique_ptr<MemoryStream> ProfileReadStream(MemoryStream& written)
{
    auto stream = std::make_unique<MemoryStream>();
    stream->Open(written.GetData(), written.Size(), OpenMode::kRead);
    return stream;
}
