/*
 * Writes a list of elements as one data document through the engine's writer. The format argument
 * picks the form, the header fills the document's opening call, and each element becomes one begin
 * and end pair with its attributes in between, in the order they were added. A false result can
 * leave an incomplete file behind.
 */
#include "DocumentFileWriter.h"

#include "DemoSetFolder.h"

#include "core/DataWriter.h"
#include "core/String.h"
#include "vfs/DocumentFactory.h"

#include <memory>
#include <string>

namespace
{
    // Picks the writer call by the type held in the value. The last branch takes a string for
    // granted: a new type in DocumentElement::Value needs its own branch, or std::get throws.
    void WriteDocumentAttribute(DataWriter& writer, const std::string& name, const DocumentElement::Value& value)
    {
        if (const auto* number = std::get_if<std::int32_t>(&value))
            writer.WriteI32(name.c_str(), *number);
        else if (const auto* real = std::get_if<float>(&value))
            writer.WriteFloat(name.c_str(), *real);
        else if (const auto* vector = std::get_if<Vec4Value>(&value))
            writer.WriteVector(name.c_str(), *vector);
        else
            writer.WriteString(name.c_str(), std::get<std::string>(value).c_str());
    }
}

bool DocumentFileWriter::Write(const DemoSetFolder& folder, std::string_view relative, std::int32_t format,
                               const DocumentHeader& header, const std::vector<DocumentElement>& elements)
{
    // Makes the parent folders; the writer itself goes through the resource
    // manager, whose root is the set's folder.
    folder.PathOf(relative);
    // A string_view need not end in a zero, which c_str() guarantees.
    const std::string path(relative);
    std::unique_ptr<DataWriter> writer = OpenDataWriter(String(path.c_str()), format);
    if (!writer)
        return false;
    // No time stamp: the set is the same on every run.
    if (writer->BeginDocument(header.kind, header.certificate, header.author, "", header.version, header.format,
                              header.engine) == 0)
        return false;
    for (const DocumentElement& element : elements)
    {
        // Attributes have to be written between the begin and end calls, or they would not belong
        // to this element.
        writer->BeginElement(element.Name().c_str());
        writer->PushDepth();
        for (const auto& [name, value] : element.Attributes())
            WriteDocumentAttribute(*writer, name, value);
        writer->EndElement();
    }
    // The result of closing counts too, so a failure at the very end is still reported.
    return writer->Close(true) != 0;
}
