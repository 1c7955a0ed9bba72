/*
 * Turns in-memory parameter elements into the bytes of a document, by running a DataWriter with
 * the chosen codec over a memory stream and copying the result out. WithChanges prepares its
 * input: it edits one element by attribute name, so a test can start from a full record and state
 * just what differs. Elements and attributes are written in the order of their vectors.
 */
#include "ParameterFileWriter.h"

#include "core/BinaryDataCodec.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"

#include <algorithm>
#include <memory>

std::vector<std::uint8_t> WriteParameterDocument(const std::vector<ParameterElement>& elements, bool xml)
{
    auto* stream = new MemoryStream;
    stream->Open(nullptr, 0, OpenMode::kWrite);
    std::unique_ptr<DataCodec> codec;
    if (xml)
        codec = std::make_unique<XmlDataCodec>();
    else
        codec = std::make_unique<BinaryDataCodec>();
    DataWriter writer(stream, std::move(codec));
    writer.BeginDocument("PARA", 1, "tests", "2026-01-01", 1, 1, 1);
    for (const ParameterElement& element : elements)
    {
        writer.BeginElement(element.name.c_str());
        writer.PushDepth();
        for (const auto& [name, value] : element.attributes)
        {
            // The type held by the variant picks the write: 100 goes out as an integer, 100.0f as
            // a float. The last branch relies on string being the one alternative left, so a type
            // added to ParameterValue needs its own branch or std::get throws.
            if (const auto* number = std::get_if<std::int32_t>(&value))
                writer.WriteI32(name.c_str(), *number);
            else if (const auto* real = std::get_if<float>(&value))
                writer.WriteFloat(name.c_str(), *real);
            else if (const auto* vector = std::get_if<Vec4Value>(&value))
                writer.WriteVector(name.c_str(), *vector);
            else if (const auto* matrix = std::get_if<ParameterMatrix>(&value))
                writer.WriteMatrix(name.c_str(), matrix->data());
            else
                writer.WriteString(name.c_str(), std::get<std::string>(value).c_str());
        }
        writer.EndElement();
    }
    writer.Close(false);
    // This pointer leads into the stream, so the bytes are copied before the stream is deleted.
    const auto* data = static_cast<const std::uint8_t*>(stream->GetData());
    std::vector<std::uint8_t> bytes(data, data + stream->Size());
    delete stream;
    return bytes;
}

ParameterElement WithChanges(ParameterElement element,
                             const std::vector<std::pair<std::string, ParameterValue>>& changes)
{
    for (const auto& change : changes)
    {
        // A match is overwritten in place and may change its type; a new name goes to the end. Of
        // two changes with the same name the later wins.
        auto same = std::find_if(element.attributes.begin(), element.attributes.end(),
                                 [&change](const auto& attribute) { return attribute.first == change.first; });
        if (same != element.attributes.end())
            same->second = change.second;
        else
            element.attributes.push_back(change);
    }
    return element;
}
