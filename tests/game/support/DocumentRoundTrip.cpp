/*
 * Both directions run over a MemoryStream and ask Codec() for the format, so bytes from Write
 * belong with a Read on an object built with the same flag.
 */
#include "DocumentRoundTrip.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"

#include <gtest/gtest.h>

std::string DocumentRoundTrip::Write(const Writing& write) const
{
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    DataWriter writer(&stream, Codec());
    writer.BeginDocument("CUST", 1, "tests", "2026-01-01", 1, 1, 1);
    write(writer);
    EXPECT_EQ(writer.Close(false), 1);
    // Copied by size rather than up to a terminator, since the binary form may hold zero bytes,
    // and before the local stream goes.
    return std::string(static_cast<const char*>(stream.GetData()), stream.Size());
}

std::vector<std::string> DocumentRoundTrip::Read(const std::string& bytes, const Visit& visit) const
{
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    DataReader reader(&stream, Codec());
    std::vector<std::string> names;
    bool more = reader.Next();
    while (more)
    {
        // Only nodes that are not elements are stepped over with Next() here. After an element,
        // Load() has already advanced the reader, so another Next() could skip its successor.
        if (reader.GetNodeType() != DataPullNode::kElement)
        {
            more = reader.Next();
            continue;
        }
        names.emplace_back(reader.GetName()->GetName().CStr());
        // Loading the attributes moves the reader past them, which may be
        // onto the next element already.
        ElementAttributes attributes(&reader);
        attributes.Load();
        if (visit)
            visit(names.back(), attributes);
    }
    return names;
}

std::unique_ptr<DataCodec> DocumentRoundTrip::Codec() const
{
    if (xml_)
        return std::make_unique<XmlDataCodec>();
    return std::make_unique<BinaryDataCodec>();
}
