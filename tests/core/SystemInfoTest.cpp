/*
 * Checks the record of machine and frame data: its state after construction, what Detect fills in,
 * the averaged frame rate, the feature bits and the language mapping. A locale name becomes a
 * language identifier in UiLanguage, and SystemInfo turns the identifier into a language number,
 * so the locale table passes through both. The detection test expects to run on Linux from a path
 * containing core_tests.
 */
#include "core/HostNames.h"
#include "core/SystemInfo.h"

#include "platform/UiLanguage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

TEST(SystemInfo, ConstructionGivesOneSlotOneProcessorAndTheSharedCertificate)
{
    SystemInfo info;
    EXPECT_EQ(info.GetSyncFileSlotCount(), 1u);
    EXPECT_EQ(info.GetAsyncFileSlotCount(), 1u);
    EXPECT_EQ(info.GetCoreCount(), 1);
    EXPECT_EQ(info.GetLogicalProcessorCount(), 1);
    EXPECT_NE(info.GetProviderCert(), 0u);
    EXPECT_EQ(info.GetProviderCert(), SystemInfo::GetDefaultProviderCert());
    EXPECT_STREQ(info.GetOsName(), "Undefined");
    EXPECT_TRUE(info.GetApplicationName().IsEmpty());
}

TEST(SystemInfo, DetectFillsTheRecordAndClearsBitSix)
{
    SystemInfo info;
    // The argument is a mask of feature bits. Bit 6 is cleared although it was asked for, bit 4 is
    // kept, and bit 20, beyond the last flag, must be tolerated here even though SetFlag throws
    // for such a number.
    info.Detect((1u << 6) | (1u << 4) | (1u << 20));
    EXPECT_EQ(info.GetSyncFileSlotCount(), 4096u);
    EXPECT_EQ(info.GetAsyncFileSlotCount(), 1024u);
    EXPECT_STREQ(info.GetPlatformName(), "PC");
    EXPECT_STREQ(info.GetDeviceName(), "PC");
    EXPECT_STREQ(info.GetStoreName(), "Undefined");
    EXPECT_STREQ(info.GetOsName(), "Linux");
    EXPECT_STREQ(info.GetGpuVendorName(), "Undefined");
    EXPECT_GE(info.GetLogicalProcessorCount(), info.GetCoreCount());
    EXPECT_GE(info.GetCoreCount(), 1);
    EXPECT_FALSE(info.GetFlag(6));
    EXPECT_TRUE(info.GetFlag(4));
    EXPECT_NE(std::strstr(info.GetModulePath().CStr(), "core_tests"), nullptr);
}

TEST(SystemInfo, UpdateFrameAveragesTheRateAndHalvesItForTinyFrames)
{
    SystemInfo info;
    // Each update averages the old rate with that of the new frame: (0 + 60) / 2 = 30, then (30 +
    // 90) / 2 = 60, then (60 + 50) / 2 = 55. A frame of zero length has no rate to divide out, so
    // the old value is just halved to 27.5.
    info.UpdateFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(info.GetFps(), 30.0f);
    info.UpdateFrame(1.0f / 90.0f);
    EXPECT_FLOAT_EQ(info.GetFps(), 60.0f);
    info.UpdateFrame(0.02f);
    EXPECT_FLOAT_EQ(info.GetFps(), 55.0f);
    EXPECT_FLOAT_EQ(info.GetFrameTime(), 0.02f);
    info.UpdateFrame(0.0f);
    EXPECT_FLOAT_EQ(info.GetFps(), 27.5f);
    EXPECT_EQ(info.GetFrameCount(), 4);
}

TEST(SystemInfo, FeatureBitsStopAtSixteen)
{
    SystemInfo info;
    info.SetFlag(16, true);
    EXPECT_TRUE(info.GetFlag(16));
    EXPECT_FALSE(info.GetFlag(15));
    info.SetFlag(16, false);
    EXPECT_FALSE(info.GetFlag(16));
    // There are seventeen flags, 0 to 16. Reading past them throws just as writing does.
    EXPECT_THROW(info.SetFlag(17, true), std::out_of_range);
    EXPECT_THROW(info.GetFlag(17), std::out_of_range);
}

TEST(SystemInfo, NullNamesBecomeEmptyTexts)
{
    SystemInfo info;
    info.SetApplicationName("velmora");
    EXPECT_STREQ(info.GetApplicationName().CStr(), "velmora");
    info.SetApplicationName(nullptr);
    EXPECT_TRUE(info.GetApplicationName().IsEmpty());
    info.SetModulePath(nullptr);
    EXPECT_TRUE(info.GetModulePath().IsEmpty());
}

TEST(SystemInfo, LanguageIdentifiersMapByPrimaryLanguage)
{
    // The low ten bits name the primary language, so 0x0809 and 0x0409 both give 2. Chinese is the
    // exception where the rest counts: 0x7C04 gives 13 and 0x0804 gives 14. Identifiers without a
    // language of their own, such as 0x0413 and 0, fall back to 2.
    const struct
    {
        std::uint16_t id;
        std::int32_t language;
    } cases[] = {
        {0x0415, 19}, {0x0809, 2}, {0x0409, 2}, {0x0C0C, 4}, {0x0413, 2}, {0x7C04, 13},
        {0x0804, 14}, {0x0411, 1}, {0x0416, 10}, {0x041D, 16}, {0x0000, 2},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(SystemInfo::LanguageFromLanguageId(entry.id), entry.language) << std::hex << entry.id;
    EXPECT_STREQ(SystemInfo::GetLanguageCode(19), "pol");
    EXPECT_STREQ(SystemInfo::GetLanguageCode(13), "chnt");
    // Numbers outside the table give an empty text rather than null.
    EXPECT_STREQ(SystemInfo::GetLanguageCode(20), "");
    EXPECT_STREQ(SystemInfo::GetLanguageCode(0), "");
}

TEST(UiLanguage, LocaleNamesGiveLanguageIdentifiers)
{
    // The encoding after the dot and the modifier after the @ play no part in the result. Names
    // without a usable language, such as "C" or "x", end at 2.
    const struct
    {
        const char* locale;
        std::int32_t language;
    } cases[] = {
        {"pl_PL.UTF-8", 19}, {"en_GB.UTF-8", 2}, {"fr_CA", 4},     {"de_DE@euro", 6}, {"nl_NL", 2},
        {"zh_TW.UTF-8", 13}, {"zh_CN.GB2312", 14}, {"nb_NO", 18},  {"ja", 1},         {"C", 2},
        {"C.UTF-8", 2},      {"POSIX", 2},        {"", 2},         {"x", 2},          {"sv_SE", 16},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(SystemInfo::LanguageFromLanguageId(UiLanguage::FromLocaleName(entry.locale)), entry.language)
            << entry.locale;
    EXPECT_EQ(UiLanguage::FromLocaleName("pl_PL"), 0x0415);
    // A missing name and an unlisted language give different identifiers.
    EXPECT_EQ(UiLanguage::FromLocaleName(nullptr), UiLanguage::kEnglishUs);
    EXPECT_EQ(UiLanguage::FromLocaleName("cs_CZ"), UiLanguage::kNeutral);
}

TEST(HostNames, TheMachineAndTheUserHaveNames)
{
    // The names depend on the machine, so the test can only ask that they are not empty.
    EXPECT_FALSE(GetComputerName().IsEmpty());
    EXPECT_FALSE(GetUserName().IsEmpty());
}
