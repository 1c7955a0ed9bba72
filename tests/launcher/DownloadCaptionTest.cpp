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
