/*
 * Writes one block's fields as a small XML document in memory and returns the text from the block
 * element on.
 */
#include "BlockFieldsXml.h"

#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/XmlDataCodec.h"

#include <memory>

std::string WrittenFields(const Block& block)
{
    auto* stream = new MemoryStream;
    stream->Open(nullptr, 0, OpenMode::kWrite);
    {
        // The inner scope destroys the writer before the stream it writes to is deleted.
        DataWriter writer(stream, std::make_unique<XmlDataCodec>());
        writer.BeginDocument("VASC", 0, "", "", 1, 1, 1);
        writer.BeginElement("Block");
        writer.PushDepth();
        block.WriteFields(writer);
        writer.EndElement();
        writer.Close(false);
    }
    std::string text(static_cast<const char*>(stream->GetData()), stream->Size());
    delete stream;
    return text.substr(text.find("<Block"));
}
