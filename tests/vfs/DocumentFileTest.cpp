#include "vfs/DocumentFile.h"
#include "vfs/DataFormat.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/ElementAttributes.h"

#include "support/OneEntryPack.h"
#include "support/RootFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace
{
constexpr const char* kPath = "Parameters/Doc.bml";
constexpr const char* kKind = "Test file";

// A document of one element whose "n" tells the copies apart.
std::string Document(std::int32_t n)
{
    MemoryStream stream;
    EXPECT_TRUE(stream.Open(nullptr, 0, OpenMode::kWrite));
    DataWriter writer(&stream, std::make_unique<BinaryDataCodec>());
    EXPECT_EQ(writer.BeginDocument("TEST", 1, "me", "me", 1, 1, 42), 1);
    writer.BeginElement("A");
    writer.PushDepth();
    writer.WriteI32("n", n);
    writer.WriteString("padding", "so that half of the file is well inside its node stream");
    writer.EndElement();
    EXPECT_EQ(writer.Close(false), 1);
    return std::string(static_cast<const char*>(stream.GetData()), stream.Size());
}

std::string Half(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() / 2);
}

// The "n" of the document the bytes hold.
std::int32_t ValueOf(MemoryStream& bytes)
{
    DataReader reader(&bytes, std::make_unique<BinaryDataCodec>());
    while (reader.Next())
    {
        if (reader.GetNodeType() == DataPullNode::kElement)
        {
            ElementAttributes attributes(&reader);
            return attributes.GetInt("n");
        }
    }
    return -1;
}

class DocumentFileTest : public RootFolderTest
{
protected:
    // A pack "mod.mod" whose one entry stands for the path.
    void WritePack(ResourceManager& files, const std::string& bytes)
    {
        WriteRoot("data.tvx", bytes);
        RegisterOneEntryPack(files, kPath, "data.tvx", bytes.size());
    }
};
} // namespace

// Each copy of a document is read whole before it is taken: the pack's copy
// wins while it reads, gives way to the game's own file when it does not,
// and every refused copy is named with its pack and what stands in for it,
// and kept for the player to be told of.
TEST_F(DocumentFileTest, AReadTakesTheFirstCopyThatReadsWholeAndNamesEachRefusedOne)
{
    const std::string own = Document(1);
    const std::string packed = Document(2);
    const std::string cut = "it is cut off at byte " + std::to_string(Half(own).size()) + " of the " +
                            std::to_string(own.size()) + " its header gives";
    const std::string refusedCopy = std::string(kKind) + " [" + kPath + "] of pack [root://mod.mod] refused: ";
    const struct
    {
        const char* what;
        std::optional<std::string> loose;
        std::optional<std::string> pack;
        // Refuses a copy whose "n" is 2, as a reader's bound would.
        bool refuseTwo;
        std::int32_t taken;
        std::string said;
    } cases[] = {
        {"the game's own file", own, std::nullopt, false, 1, ""},
        {"its own file cut", Half(own), std::nullopt, false, -1,
         std::string(kKind) + " [" + kPath + "] refused: " + cut + "\n"},
        {"a whole pack copy", own, packed, false, 2, ""},
        {"a cut pack copy", own, Half(packed), false, 1,
         refusedCopy + cut + "; the game's own file is read in its place\n"},
        {"a cut pack copy alone", std::nullopt, Half(packed), false, -1,
         refusedCopy + cut + "; the game has no file of its own for it\n"},
        {"both cut", Half(own), Half(packed), false, -1,
         refusedCopy + cut + "; the game's own file is read in its place\n" + kKind + " [" + kPath +
             "] refused: " + cut + "\n"},
        {"a pack copy the reader refuses", own, packed, true, 1,
         refusedCopy + "n is 2; the game's own file is read in its place\n"},
        {"an empty own file", std::string(), std::nullopt, false, -1,
         std::string(kKind) + " [" + kPath + "] refused: it is empty or cannot be read\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Root());
        std::filesystem::create_directory(Root());
        if (c.loose)
            WriteRoot(kPath, *c.loose);
        ResourceManager files;
        files.SetRootFolder(String(Root().c_str()));
        if (c.pack)
            ASSERT_NO_FATAL_FAILURE(WritePack(files, *c.pack));
        const DocumentFile::Check check = [&c](MemoryStream& bytes) {
            return c.refuseTwo && ValueOf(bytes) == 2 ? std::string("n is 2") : std::string();
        };
        // A second read says nothing more.
        ::testing::internal::CaptureStderr();
        std::unique_ptr<MemoryStream> taken = DocumentFile::Read(files, String(kPath), kKind, PT_BML, check);
        DocumentFile::Read(files, String(kPath), kKind, PT_BML, check);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(taken ? ValueOf(*taken) : -1, c.taken);
        // Each refused copy is kept for the player to be told of, with the
        // pack it came from.
        std::string kept;
        for (const UnreadFile& file : files.TakeUnreadFiles())
        {
            kept += file.line + "\n";
            EXPECT_STREQ(file.file.CStr(), kPath);
            EXPECT_EQ(file.pack.IsEmpty(), file.line.find("of pack [root://mod.mod]") == std::string::npos);
        }
        EXPECT_EQ(kept, c.said);
    }
}

// Bytes that are no document, or no whole one, say so without a file.
TEST(DocumentFileFault, BytesThatDoNotReadWholeSayWhy)
{
    const std::string whole = Document(3);
    const std::string xml = "<?xml version=\"1.0\"?>\n<FILE type=\"TEST\"><A n=\"I32: 1\"></FILE>";
    const struct
    {
        std::string bytes;
        std::int32_t form;
        std::string fault;
    } cases[] = {
        {whole, PT_BML, ""},
        {whole, PT_UNKNOWN, ""},
        {Half(whole), PT_UNKNOWN,
         "it is cut off at byte " + std::to_string(Half(whole).size()) + " of the " + std::to_string(whole.size()) +
             " its header gives"},
        {"plain text, no document", PT_UNKNOWN, "it is no data document"},
        {"", PT_BML, "it is empty"},
        {xml, PT_TML,
         "it is no well-formed XML from byte " + std::to_string(xml.find("</FILE>")) + " of its " +
             std::to_string(xml.size())},
        // A number its tag's type cannot hold was read modulo its width.
        {"<FILE type=\"TEST\"><Ship count=\"I32: 7\" hull=\"U16: 70000\"/></FILE>", PT_TML,
         "the value \"U16: 70000\" of <Ship> is out of range for U16 (0 to 65535)"},
        {"<FILE type=\"TEST\"><Ship id=\"U32: -1\"/></FILE>", PT_TML,
         "the value \"U32: -1\" of <Ship> is out of range for U32 (0 to 4294967295)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(DocumentFile::FindFault(c.bytes.data(), c.bytes.size(), c.form), c.fault);
    }
}
