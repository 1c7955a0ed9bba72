#include "game/app/SaveManager.h"
#include "game/app/SlotImage.h"

#include "core/OpenMode.h"
#include "vfs/DataFormat.h"

#include <gtest/gtest.h>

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
        parts.push_back(SavePart{SavePart::kProfile, PT_TML, nullptr});
        MemoryStream image;
        image.Open(nullptr, 0, OpenMode::kWrite);
        EXPECT_TRUE(SlotImage::Write(parts, image));
        const auto* data = static_cast<const std::uint8_t*>(image.GetData());
        return std::vector<std::uint8_t>(data, data + image.Size());
    }

    void PutSlotImageWord(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value)
    {
        for (int index = 0; index < 4; ++index)
            image[offset + index] = static_cast<std::uint8_t>(value >> (8 * index));
    }
}

TEST(SaveSlotNumbers, ComeFromCampaignAndChapter)
{
    EXPECT_EQ(SaveManager::MakeSlotNumber(2, 5, false), 2005u);
    EXPECT_EQ(SaveManager::MakeSlotNumber(2, 5, true), 2000u);
    EXPECT_EQ(SaveManager::MakeSlotNumber(0, 0, false), 0u);
    std::int32_t campaign = -1;
    std::int32_t chapter = -1;
    ASSERT_TRUE(SaveManager::SplitSlotNumber(3012, campaign, chapter));
    EXPECT_EQ(campaign, 3);
    EXPECT_EQ(chapter, 12);
    EXPECT_FALSE(SaveManager::SplitSlotNumber(0, campaign, chapter));
}

TEST(SlotImage, PacksEveryPartWithAStreamAndReadsThemBack)
{
    const std::vector<std::uint8_t> image = SlotImageBytes({"abc"});
    ASSERT_EQ(image.size(), 27u);
    EXPECT_EQ(std::memcmp(image.data(), "VLMS\xB8\x0B\0\0\1\0\0\0\1\0\0\0\1\0\0\0\3\0\0\0abc", 27), 0);

    const std::vector<std::uint8_t> two = SlotImageBytes({"", "xyz!"});
    SavePartList parts;
    ASSERT_TRUE(SlotImage::Read(two.data(), static_cast<std::uint32_t>(two.size()), parts));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].stream->Size(), 0u);
    EXPECT_EQ(parts[1].kind, SavePart::kLogic);
    EXPECT_EQ(parts[1].format, PT_BINARY);
    // The part reads the image's own bytes.
    EXPECT_EQ(parts[1].stream->GetData(), two.data() + 12 + 12 + 12);
}

TEST(SlotImage, RefusesDamagedImagesKeepingThePartsReadBefore)
{
    struct Case
    {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        std::size_t keepBytes;
        std::size_t partsKept;
    };
    // Two parts, "abc" then "xyz!": the second part's header starts at 27.
    const Case cases[] = {
        {"another magic", 0, 0x534D4C57, 43, 0},
        {"version 2999", 4, 2999, 43, 0},
        {"negative count", 8, 0xFFFFFFFF, 43, 0},
        {"one part too many", 8, 3, 43, 2},
        {"size past the end", 35, 5, 43, 1},
        {"negative size", 35, 0xFFFFFFFF, 43, 1},
        {"cut in a part header", 0, 0x534D4C56, 30, 1},
        {"cut in the header", 0, 0x534D4C56, 11, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<std::uint8_t> image = SlotImageBytes({"abc", "xyz!"});
        ASSERT_EQ(image.size(), 43u);
        PutSlotImageWord(image, test.offset, test.value);
        image.resize(test.keepBytes);
        SavePartList parts;
        EXPECT_FALSE(SlotImage::Read(image.data(), static_cast<std::uint32_t>(image.size()), parts));
        EXPECT_EQ(parts.size(), test.partsKept);
    }
}
