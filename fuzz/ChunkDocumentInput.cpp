#include "CodecReads.h"
#include "FuzzReaders.h"

#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/DataDocumentNode.h"
#include "core/DataElement.h"
#include "core/MemoryStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The bytes a save gives; empty when the writer refuses the tree.
std::string Saved(BinaryDataDocument& document)
{
    MemoryStream stream;
    if (!stream.Open(nullptr, 0, OpenMode::kWrite) || document.Save(&stream) != 1)
        return {};
    return std::string(static_cast<const char*>(stream.GetData()), stream.Size());
}

bool SameAttribute(const DataAttribute& a, const DataAttribute& b)
{
    if (!(a.GetName() == b.GetName()) || a.GetType() != b.GetType())
        return false;
    if (a.GetType() == ValueType::STR || a.GetType() == ValueType::ENM)
        return a.GetStringValue() == b.GetStringValue();
    return std::memcmp(a.GetValueBytes(), b.GetValueBytes(), ValueTypeSize(a.GetType())) == 0;
}

bool SameElement(const DataElement& a, const DataElement& b)
{
    if (a.GetDataType() != b.GetDataType() || a.GetDataLength() != b.GetDataLength() ||
        (a.GetData() == nullptr) != (b.GetData() == nullptr) || a.GetAttributeCount() != b.GetAttributeCount())
        return false;
    if (a.GetDataLength() != 0 && std::memcmp(a.GetData(), b.GetData(), a.GetDataLength()) != 0)
        return false;
    for (std::uint32_t i = 0; i < a.GetAttributeCount(); ++i)
    {
        const auto index = static_cast<std::int32_t>(i);
        if (!SameAttribute(*a.GetAttribute(index), *b.GetAttribute(index)))
            return false;
    }
    return true;
}

// A header text as the writer stores it: up to its first NUL, at most 255
// bytes. A file may hold longer ones, or NULs, which the reader keeps.
std::string AsWritten(const String& text)
{
    return std::string(text.CStr(), strnlen(text.CStr(), BinaryDataCodec::kMaxHeaderText));
}

bool SameHeader(DataDocumentNode& a, DataDocumentNode& b)
{
    return a.GetKind() == b.GetKind() && AsWritten(a.GetAuthor()) == AsWritten(b.GetAuthor()) &&
           AsWritten(a.GetLastModified()) == AsWritten(b.GetLastModified()) &&
           a.GetCertificate() == b.GetCertificate() && a.GetVersion() == b.GetVersion() &&
           a.GetFormat() == b.GetFormat() && a.GetEngine() == b.GetEngine();
}

// The writer refuses a kind that is not four characters and a zero
// certificate; a file may hold either.
bool HeaderWritable(DataDocument& document)
{
    const DataDocumentNode* header = document.GetFirstChildOfType(DataNodeType::kHeader)->AsDocumentNode();
    return header->GetCertificate() != 0 && std::strlen(header->GetKind().CStr()) == 4;
}

// The loader nests no deeper than the XML parser allows, so this recursion
// is bounded.
bool SameTree(DataNode& a, DataNode& b)
{
    if (a.GetType() != b.GetType() || !(a.GetName() == b.GetName()) || a.GetChildCount() != b.GetChildCount())
        return false;
    if (a.AsElement() != nullptr && !SameElement(*a.AsElement(), *b.AsElement()))
        return false;
    if (a.AsDocumentNode() != nullptr && !SameHeader(*a.AsDocumentNode(), *b.AsDocumentNode()))
        return false;
    DataNode* childB = b.GetFirstChild();
    for (DataNode* childA = a.GetFirstChild(); childA != nullptr; childA = childA->GetNextSibling())
    {
        if (!SameTree(*childA, *childB))
            return false;
        childB = childB->GetNextSibling();
    }
    return true;
}

[[noreturn]] void FailChunkDocument(const char* what)
{
    std::fprintf(stderr, "chunk-form document: %s\n", what);
    std::abort();
}

// Loads the bytes as a chunk-form document. What loads must save (unless
// the writer refuses its header), load again as the same tree, and save
// again as the same bytes; a refused load must leave the document empty.
// Otherwise the program stops. Returns the size of the saved file.
std::uint32_t ReadChunkDocument(const std::uint8_t* data, std::size_t size)
{
    BinaryDataDocument document;
    if (LoadDocumentBytes(document, data, size) != 1)
    {
        if (document.GetChildCount() != 0)
            FailChunkDocument("a refused load left nodes behind");
        return 0;
    }
    const std::string saved = Saved(document);
    if (saved.empty())
    {
        if (HeaderWritable(document))
            FailChunkDocument("a loaded document does not save");
        return 0;
    }
    BinaryDataDocument reloaded;
    if (LoadDocumentBytes(reloaded, saved.data(), saved.size()) != 1)
        FailChunkDocument("a saved document does not load");
    if (!SameTree(document, reloaded))
        FailChunkDocument("a saved document loads as another tree");
    if (Saved(reloaded) != saved)
        FailChunkDocument("a reloaded document saves other bytes");
    return static_cast<std::uint32_t>(saved.size());
}

const FuzzReaderRegistration chunkDocumentRegistration("ChunkDocument", ReadChunkDocument);
} // namespace
