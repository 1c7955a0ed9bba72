/*
 * Declares a header node whose own fields are set once by the constructor and afterwards only
 * read. The strings are handed out by reference, so such a reference lasts no longer than the
 * node. Through DataElement it can also hold attributes, a data block and child nodes.
 */
#pragma once

#include "core/DataElement.h"
#include "core/String.h"

#include <cstdint>

// The header node "FILE" of a document: its kind and who wrote it.
class DataDocumentNode : public DataElement
{
public:
    DataDocumentNode(const char* kind, std::uint64_t certificate, const char* author, const char* lastModified,
                     std::uint32_t version, std::uint32_t format, std::uint32_t engine);

    const String& GetKind() const { return kind_; }
    const String& GetAuthor() const { return author_; }
    const String& GetLastModified() const { return lastModified_; }
    std::uint64_t GetCertificate() const { return certificate_; }
    std::uint32_t GetVersion() const { return version_; }
    std::uint32_t GetFormat() const { return format_; }
    std::uint32_t GetEngine() const { return engine_; }

private:
    String kind_;
    String author_;
    String lastModified_;
    std::uint64_t certificate_;
    std::uint32_t version_;
    std::uint32_t format_;
    std::uint32_t engine_;
};
