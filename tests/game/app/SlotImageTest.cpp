/*
 * Checks that save parts packed into one block of bytes read back unchanged, and that a damaged
 * block is refused with a text saying what is wrong. SlotImageBytes builds the images through
 * SlotImage::Write; the tests then alter or cut the bytes and hand them to SlotImage::Read, which
 * returns an empty text on success. An image is a header of 12 bytes, then a 12-byte header and
 * the data of each part, then a digest of 8 bytes. The slot number test stands apart from this.
 */
#include "game/app/SaveManager.h"
#include "game/app/SlotImage.h"

#include "core/OpenMode.h"
#include "vfs/DataFormat.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    std::vector<std::uint8_t> SlotImageBytes(const std::vector<std::string>& partBytes)
    {
        SavePartList parts;
        for (const std::string& bytes : partBytes)
        {
            SavePart part{SavePart::kLogic, PT_BINARY, std::make_unique<MemoryStream>()};
            part.stream->Open(nullptr, 0, OpenMode::kWrite);
            part.stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            parts.push_back(std::move(part));
        }
        // A part without a stream is left out of the image: beside one part "abc", the count
        // written is still 1 and the size 12 + 12 + 3 + 8 = 35.
        parts.push_back(SavePart{SavePart::kProfile, PT_TML, nullptr});
        MemoryStream image;
        image.Open(nullptr, 0, OpenMode::kWrite);
        EXPECT_TRUE(SlotImage::Write(parts, image));
        // The bytes are copied out because the stream they are read from ends with this function.
        const auto* data = static_cast<const std::uint8_t*>(image.GetData());
        return std::vector<std::uint8_t>(data, data + image.Size());
    }

    // Writes the value lowest byte first, as the image stores its words: 3000 becomes B8 0B 00 00.
    // The image must hold four bytes from offset on.
    void PutSlotImageWord(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value)
    {
        for (int index = 0; index < 4; ++index)
            image[offset + index] = static_cast<std::uint8_t>(value >> (8 * index));
    }
}

TEST(SaveSlotNumbers, ComeFromCampaignAndChapter)
{
    // The number is campaign * 1000 + chapter. The flag drops the chapter, so 2 and 5 give 2005
    // without it and 2000 with it.
    EXPECT_EQ(SaveManager::MakeSlotNumber(2, 5, false), 2005u);
    EXPECT_EQ(SaveManager::MakeSlotNumber(2, 5, true), 2000u);
    EXPECT_EQ(SaveManager::MakeSlotNumber(0, 0, false), 0u);
    std::int32_t campaign = -1;
    std::int32_t chapter = -1;
    ASSERT_TRUE(SaveManager::SplitSlotNumber(3012, campaign, chapter));
    EXPECT_EQ(campaign, 3);
    EXPECT_EQ(chapter, 12);
    // Number 0, which campaign 0 and chapter 0 make, is refused by the split.
    EXPECT_FALSE(SaveManager::SplitSlotNumber(0, campaign, chapter));
}

TEST(SlotImage, PacksEveryPartWithAStreamAndItsDigestAndReadsThemBack)
{
    const std::vector<std::uint8_t> image = SlotImageBytes({"abc"});
    ASSERT_EQ(image.size(), 35u);
    // After "VLMS" come the version 3001 (0x0BB9), the part count 1, the part's kind and format,
    // both 1 here, and its length 3.
    EXPECT_EQ(std::memcmp(image.data(), "VLMS\xB9\x0B\0\0\1\0\0\0\1\0\0\0\1\0\0\0\3\0\0\0abc", 27), 0);
    // The XXH3-64 digest of every byte before it, little-endian.
    std::uint64_t digest = 0;
    for (int index = 7; index >= 0; --index)
        digest = (digest << 8) | image[27 + index];
    EXPECT_EQ(digest, XXH3_64bits(image.data(), 27));

    // An empty part keeps its header and its place, so the second part's header starts at 24 and
    // its data at 36.
    const std::vector<std::uint8_t> two = SlotImageBytes({"", "xyz!"});
    SavePartList parts;
    ASSERT_EQ(SlotImage::Read(two.data(), static_cast<std::uint32_t>(two.size()), parts), "");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].stream->Size(), 0u);
    EXPECT_EQ(parts[1].kind, SavePart::kLogic);
    EXPECT_EQ(parts[1].format, PT_BINARY);
    // The part reads the image's own bytes.
    EXPECT_EQ(parts[1].stream->GetData(), two.data() + 12 + 12 + 12);
}

// Images written before they carried a digest, version 3000, are read; so
// nothing but their lengths tells a damaged one.
TEST(SlotImage, RefusesDamagedImagesWithoutADigestKeepingThePartsReadBefore)
{
    struct Case
    {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        // The image is cut to this length after the word is written; 43 keeps it whole, as 12 + 12
        // + 3 + 12 + 4 = 43. The two cut cases write the right magic, 0x534D4C56, over itself, so
        // that the cut is their one damage.
        std::size_t keepBytes;
        std::size_t partsKept;
        const char* fault;
    };
    // Two parts, "abc" then "xyz!": the second part's header starts at 27.
    const Case cases[] = {
        {"another magic", 0, 0x534D4C57, 43, 0, "it does not begin as a saved game does (\"VLMS\")"},
        {"version 2999", 4, 2999, 43, 0, "it is of version 2999, which this game does not read"},
        {"negative count", 8, 0xFFFFFFFF, 43, 0, "it gives a part count of -1"},
        {"one part too many", 8, 3, 43, 2, "it is cut off in the header of part 3 of 3, at byte 43"},
        {"size past the end", 35, 5, 43, 1,
         "part 2 of 2 runs past the end: it gives 5 bytes from byte 39, and 4 are left"},
        {"negative size", 35, 0xFFFFFFFF, 43, 1,
         "part 2 of 2 runs past the end: it gives 4294967295 bytes from byte 39, and 4 are left"},
        {"one part too few", 8, 1, 43, 1, "it holds 16 bytes after its last part"},
        {"cut in a part header", 0, 0x534D4C56, 30, 1, "it is cut off in the header of part 2 of 2, at byte 30"},
        {"cut in the header", 0, 0x534D4C56, 11, 0, "it holds 11 bytes, fewer than the 12 of its header"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<std::uint8_t> image = SlotImageBytes({"abc", "xyz!"});
        ASSERT_EQ(image.size(), 51u);
        // Dropping the last 8 bytes, the digest, and setting the version word at offset 4 gives an
        // image of the older form.
        image.resize(43);
        PutSlotImageWord(image, 4, SlotImage::kVersionWithoutDigest);
        SavePartList whole;
        // The image must read without a fault here, so that a fault below comes from the case's
        // own change.
        ASSERT_EQ(SlotImage::Read(image.data(), static_cast<std::uint32_t>(image.size()), whole), "");
        PutSlotImageWord(image, test.offset, test.value);
        image.resize(test.keepBytes);
        SavePartList parts;
        EXPECT_EQ(SlotImage::Read(image.data(), static_cast<std::uint32_t>(image.size()), parts), test.fault);
        EXPECT_EQ(parts.size(), test.partsKept);
    }
}

// Any byte changed, or the image cut anywhere, no longer matches the digest.
TEST(SlotImage, RefusesAnImageThatDoesNotMatchItsDigest)
{
    const std::vector<std::uint8_t> image = SlotImageBytes({"abc", "xyz!"});
    const std::string mismatch = "its bytes do not match the digest they were saved with: it is damaged or cut off";
    // Starts past the magic and the version, because the version decides whether a digest is
    // expected at all.
    for (std::size_t offset = 8; offset < image.size(); ++offset)
    {
        SCOPED_TRACE(offset);
        std::vector<std::uint8_t> flipped = image;
        flipped[offset] ^= 0x10;
        SavePartList parts;
        EXPECT_EQ(SlotImage::Read(flipped.data(), static_cast<std::uint32_t>(flipped.size()), parts), mismatch);
        EXPECT_TRUE(parts.empty());
        // The first offset bytes stand for a cut image. From 20 on they have room for the 12
        // header bytes and a digest of 8; with 19 the answer is the other text checked below.
        if (offset >= 20)
            EXPECT_EQ(SlotImage::Read(image.data(), static_cast<std::uint32_t>(offset), parts), mismatch);
    }
    SavePartList parts;
    EXPECT_EQ(SlotImage::Read(image.data(), 19, parts), "it is cut off before its digest");
}
