#pragma once

#include "core/DataDocument.h"
#include "core/MemoryStream.h"

#include <string>

// The bytes a document saves into memory, or "<refused>" when Save fails.
inline std::string SaveDocument(DataDocument& document)
{
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    if (document.Save(&stream) != 1)
        return "<refused>";
    return std::string(static_cast<const char*>(stream.GetData()), stream.Size());
}

inline int LoadDocument(DataDocument& document, const std::string& bytes, std::uint32_t mode = OpenMode::kRead)
{
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), mode);
    return document.Load(&stream);
}
