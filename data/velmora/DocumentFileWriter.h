#pragma once

// Writes a flat data document, every element at the top level, through the
// engine's document writer into the set's folder: the chunk form (PT_BML) or
// the XML form (PT_TML).

#include "DocumentElement.h"

#include <cstdint>
#include <string_view>
#include <vector>

class DemoSetFolder;

struct DocumentHeader
{
    // The certificate every document of the set carries.
    static constexpr std::uint64_t kSetCertificate = 1;

    const char* kind = "PARA";
    std::uint64_t certificate = kSetCertificate;
    const char* author = "velmora-set";
    std::uint32_t version = 1;
    std::uint32_t format = 1;
    std::uint32_t engine = 1;
};

class DocumentFileWriter
{
public:
    static bool Write(const DemoSetFolder& folder, std::string_view relative, std::int32_t format,
                      const DocumentHeader& header, const std::vector<DocumentElement>& elements);
};
