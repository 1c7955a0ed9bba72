#include "DocumentForms.h"
#include "TempFolder.h"

#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    std::string Bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::int32_t FormatOf(const std::string& bytes)
    {
        return ResourceManager::DetectDataFormat(bytes.data(), bytes.size());
    }
} // namespace

// What the modder does to a file of the game: binary to text, text back to
// binary. Untouched, every data document of the demo set comes back byte for
// byte, floats of every size included.
TEST(DocumentFormsRoundTrip, EveryDataDocumentOfTheDemoSetComesBackByteForByte)
{
    const TempFolder folder;
    const fs::path scratch = folder.PathOf("");
    const fs::path text = scratch / "document.tml";
    const fs::path binary = scratch / "document.bml";
    const fs::path again = scratch / "again.bml";

    std::size_t documents = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(TOLV_VELMORA_SET_FOLDER))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string original = Bytes(entry.path());
        const std::int32_t format = FormatOf(original);
        if (format != PT_BML && format != PT_TML)
            continue;
        ++documents;
        const std::string name = entry.path().string();
        std::string error;
        // A document kept in the readable form is put in the binary form first.
        fs::path start = entry.path();
        if (format == PT_TML)
        {
            ASSERT_TRUE(DocumentForms::Convert(entry.path(), binary, PT_BML, error)) << name << ": " << error;
            start = binary;
        }
        ASSERT_TRUE(DocumentForms::Convert(start, text, PT_TML, error)) << name << ": " << error;
        ASSERT_TRUE(DocumentForms::Convert(text, again, PT_BML, error)) << name << ": " << error;
        EXPECT_TRUE(Bytes(again) == Bytes(start)) << name;
    }
    // The set's parameter, interface, model and particle files at least.
    EXPECT_GT(documents, 20u);
    fs::remove_all(scratch);
}
