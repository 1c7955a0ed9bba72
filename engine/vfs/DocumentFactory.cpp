/*
 * Turns a path and a PT_ code into a reader, a writer or a loaded document. The manager opens the
 * stream and may settle the format, which then picks the codec or document class. Readers and
 * writers go through OpenFront, which hands the stream over to them; LoadDocument keeps the stream
 * to itself and drops it on return. A step that fails gives null, or false from ParseDocument.
 */
#include "vfs/DocumentFactory.h"

#include "vfs/DataFormat.h"

#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"

namespace
{
    class OwningDataReader : public DataReader
    {
    public:
        using DataReader::DataReader;
        // OpenFront lets go of the stream with release(), so this Close ends its use. It also runs
        // for a front that did not open, while OpenFront still holds the stream.
        ~OwningDataReader() override { Close(); }
    };

    class OwningDataWriter : public DataWriter
    {
    public:
        using DataWriter::DataWriter;
        ~OwningDataWriter() override
        {
            // A writer that its user already closed, or that never opened, is not closed again.
            if (IsOpen())
                Close(true);
        }
    };

    std::unique_ptr<DataCodec> CodecFor(std::int32_t format)
    {
        if (format == PT_TML)
            return std::make_unique<XmlDataCodec>();
        if (format == PT_BML)
            return std::make_unique<BinaryDataCodec>();
        return nullptr;
    }

    std::unique_ptr<DataDocument> DocumentFor(std::int32_t format)
    {
        if (format == PT_TML)
            return std::make_unique<XmlDataDocument>();
        if (format == PT_BML)
            return std::make_unique<BinaryDataDocument>();
        return nullptr;
    }

    // The front takes the stream only once its codec is open on it. The
    // codec is that of the format the open gives, or the XML one.
    // A writer replaces the file when it closes, so that a document is never
    // found half written.
    template <typename Front>
    std::unique_ptr<Front> OpenFront(ResourceManager& manager, const String& path, std::uint32_t mode,
                                     std::int32_t format)
    {
        std::unique_ptr<Stream> stream;
        const bool opened = mode == OpenMode::kWrite ? manager.OpenReplacing(path, stream, format)
                                                     : manager.Open(path, mode, stream, format);
        if (!opened)
            return nullptr;
        // OpenXmlDataReader and OpenXmlDataWriter pass PT_NOTNEEDED, for which CodecFor alone
        // would give null.
        std::unique_ptr<DataCodec> codec = CodecFor(format == PT_NOTNEEDED ? PT_TML : format);
        if (!codec)
            return nullptr;
        // Declared after stream, so a front that fails to open is destroyed while its stream still
        // exists.
        auto front = std::make_unique<Front>(stream.get(), std::move(codec));
        if (!front || !front->IsOpen())
            return nullptr;
        stream.release();
        return front;
    }
}

std::unique_ptr<DataReader> OpenDataReader(const String& path, std::int32_t format, ResourceManager& manager)
{
    // OpenFront would take this code as XML; that choice is left to OpenXmlDataReader.
    if (format == PT_NOTNEEDED)
        return nullptr;
    return OpenFront<OwningDataReader>(manager, path, OpenMode::kRead, format);
}

std::unique_ptr<DataWriter> OpenDataWriter(const String& path, std::int32_t format, ResourceManager& manager)
{
    // Tested before the open, so a format without a codec, PT_UNKNOWN included, leaves the file
    // untouched.
    if (!CodecFor(format))
        return nullptr;
    return OpenFront<OwningDataWriter>(manager, path, OpenMode::kWrite, format);
}

std::unique_ptr<DataReader> OpenXmlDataReader(const String& path, ResourceManager& manager)
{
    return OpenFront<OwningDataReader>(manager, path, OpenMode::kRead, PT_NOTNEEDED);
}

std::unique_ptr<DataWriter> OpenXmlDataWriter(const String& path, ResourceManager& manager)
{
    return OpenFront<OwningDataWriter>(manager, path, OpenMode::kWrite, PT_NOTNEEDED);
}

std::unique_ptr<DataDocument> LoadDocument(const String& path, std::int32_t format, ResourceManager& manager)
{
    std::unique_ptr<Stream> stream;
    if (!manager.Open(path, OpenMode::kRead, stream, format))
        return nullptr;
    // Open may have replaced PT_UNKNOWN with the detected form, so format must not be used before
    // it.
    std::unique_ptr<DataDocument> document = DocumentFor(format);
    if (!document || document->Load(stream.get()) == 0)
        return nullptr;
    return document;
}

bool ParseDocument(const String& path, std::int32_t format, DataHandler* handler, ResourceManager& manager)
{
    const std::unique_ptr<DataReader> reader = OpenDataReader(path, format, manager);
    // Without a reader the handler is not called and the result is false.
    return reader && reader->Parse(handler) != 0;
}
