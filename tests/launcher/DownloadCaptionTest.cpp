/*
 * Checks the two ways a download size is written. Format fills a caption's {0} with the size in
 * the unit the caption names and {1} with the percentage, while SizeText picks the unit itself.
 * Both cut fractions off instead of rounding.
 */
#include "launcher/DownloadCaption.h"

#include <gtest/gtest.h>

TEST(DownloadCaption, TheSizeIsShownInTheUnitTheCaptionNames)
{
    struct Case
    {
        const char* caption;
        std::uint64_t size;
        std::uint32_t percent;
        const char* shown;
    };
    // The unit is picked once per caption, so in the last case both {0} give 4294, the size in MB.
    const Case cases[] = {
        {"Size: {0}MB", 15500000, 0, "Size: 15MB"},
        {"{0}MiB", 15500000, 0, "14MiB"},
        {"{0}KB of it", 15500, 0, "15KB of it"},
        {"{0}KiB", 2047, 0, "1KiB"},
        {"{0} bytes", 999, 0, "999 bytes"},
        {"{1}%", 15500000, 42, "42%"},
        {"{0}MB {0}KB {1}%", 4294967295u, 100, "4294MB 4294KB 100%"},
    };
    for (const Case& entry : cases)
        EXPECT_STREQ(DownloadCaption::Format(String(entry.caption), entry.size, entry.percent).CStr(), entry.shown)
            << entry.caption;
}

// A size named in words keeps four digits or more, in groups of three.
TEST(DownloadCaption, ASizeInWordsKeepsItsDigitsGrouped)
{
    struct Case
    {
        std::uint64_t size;
        const char* shown;
    };
    // 1000000 stays in KB because 1 MB would leave a single digit.
    const Case cases[] = {
        {0, "0 KB"},
        {999999, "999 KB"},
        {1000000, "1 000 KB"},
        {4294967296u, "4 294 MB"},
        {999999999999999u, "999 999 GB"},
        {1000000000000000000u, "1 000 PB"},
        {18446744073709551615u, "18 446 PB"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(DownloadCaption::SizeText(entry.size), entry.shown) << entry.size;
}
