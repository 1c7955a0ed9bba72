#include "CodecReads.h"
#include "FuzzReaders.h"

#include "core/MemoryStream.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"

#include <cstdlib>

namespace
{
// What loads must save, unless the printer refuses it, and load again.
void CheckRoundTrip(XmlDataDocument& document)
{
    MemoryStream saved;
    if (!saved.Open(nullptr, 0, OpenMode::kWrite) || document.Save(&saved) != 1)
        return;
    XmlDataDocument reloaded;
    if (LoadDocumentBytes(reloaded, saved.GetData(), saved.Size()) != 1)
        std::abort();
}

// Reads the bytes as an XML document: loaded into a document tree, which is
// saved and loaded again when it loads, then read through the codec's pull
// reader and push parser. Returns how many nodes were reported. Stops the
// program when a tree saved from loaded text does not load back.
std::uint32_t ReadXmlDocument(const std::uint8_t* data, std::size_t size)
{
    XmlDataDocument document;
    if (LoadDocumentBytes(document, data, size) == 1)
        CheckRoundTrip(document);
    return ReadThroughCodec(data, size, [] { return std::unique_ptr<DataCodec>(std::make_unique<XmlDataCodec>()); });
}

const FuzzReaderRegistration xmlReaderRegistration("XmlReader", ReadXmlDocument);
} // namespace
