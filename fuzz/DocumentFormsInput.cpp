#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "DocumentForms.h"

#include "vfs/DataFormat.h"

#include <cstdint>
#include <string>

namespace
{
constexpr const char* kDocumentFormsReader = "DocumentForms";

// What the modder's tool does with a file it is given: the bytes as a data
// document written in the readable form, and that text in the binary form.
// Returns how many bytes the two forms took.
std::uint32_t ConvertDocumentForms(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = ScratchFolder::Of(kDocumentFormsReader);
    if (folder.empty() || !ScratchFolder::Write(kDocumentFormsReader, "input", data, size))
        return 0;
    std::string error;
    if (!DocumentForms::Convert(folder + "input", folder + "text.tml", PT_TML, error))
        return 0;
    const std::size_t text = ScratchFolder::Contents(kDocumentFormsReader, "text.tml").size();
    if (!DocumentForms::Convert(folder + "text.tml", folder + "binary.bml", PT_BML, error))
        return static_cast<std::uint32_t>(text);
    return static_cast<std::uint32_t>(text + ScratchFolder::Contents(kDocumentFormsReader, "binary.bml").size());
}

const FuzzReaderRegistration documentFormsRegistration(kDocumentFormsReader, ConvertDocumentForms);
} // namespace
