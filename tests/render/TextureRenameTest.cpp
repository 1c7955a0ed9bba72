/*
 * Runs a table of model names through ParseTextureRenames and TrimModelPath. Each row gives the
 * expected result, path and rename pairs. Both functions must yield the same path, even where the
 * rename list is malformed.
 */
#include "render/TextureRename.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextureRename, ParsesModelNames)
{
    // The limit is inclusive: a half of exactly this length parses, one character more is refused
    // on either side of the bar.
    const std::string longHalf(kMaxTextureRenameLength, 'x');
    const std::string tooLong(kMaxTextureRenameLength + 1, 'x');
    struct Case
    {
        std::string name;
        bool ok;
        const char* path;
        // Checked on failure too: "a|b!c" fails at "c" but still leaves the pair a, b in the list.
        std::vector<std::pair<std::string, std::string>> renames;
    };
    // The starred block has a fixed width of six characters between stars. In "*abc*x|y" offset 7
    // holds "y", not a star, so parsing fails.
    const Case cases[] = {
        {"ship.mod:*abcdef*hull.dds|hull_red.dds!deck.dds|deck_red.dds", true, "ship.mod",
         {{"hull.dds", "hull_red.dds"}, {"deck.dds", "deck_red.dds"}}},
        {"models/ship.mod", true, "models/ship.mod", {}},
        {"ship.mod.bak:a|b", true, "ship.mod.bak:a|b", {}},
        {"SHIP.MOD:x|y", true, "SHIP.MOD", {{"x", "y"}}},
        {"ship.mod:", true, "ship.mod", {}},
        {"ship.mod:*abcdef*", true, "ship.mod", {}},
        {"ship.mod:a|", true, "ship.mod", {{"a", ""}}},
        {"ship.mod:" + longHalf + "|b", true, "ship.mod", {{longHalf, "b"}}},
        {"ship.mod:a|b|c", false, "ship.mod", {}},
        {"ship.mod:a|b!c", false, "ship.mod", {{"a", "b"}}},
        {"ship.mod:a|b!", false, "ship.mod", {{"a", "b"}}},
        {"ship.mod:*abc*x|y", false, "ship.mod", {}},
        // The closing star would lie past the end of the name.
        {"x.mod:*ab", false, "x.mod", {}},
        {"x.mod:*", false, "x.mod", {}},
        {"ship.mod:" + tooLong + "|b", false, "ship.mod", {}},
        {"ship.mod:a|" + tooLong, false, "ship.mod", {}},
    };
    for (const Case& test : cases)
    {
        TextureRenameList renames;
        String path;
        EXPECT_EQ(ParseTextureRenames(String(test.name.c_str()), renames, path), test.ok) << test.name;
        EXPECT_STREQ(path.CStr(), test.path) << test.name;
        // Must be fatal, since the loop below indexes both lists by the parsed count.
        ASSERT_EQ(renames.size(), test.renames.size()) << test.name;
        for (std::size_t i = 0; i < renames.size(); ++i)
        {
            EXPECT_EQ(renames[i].from.CStr(), test.renames[i].first) << test.name;
            EXPECT_EQ(renames[i].to.CStr(), test.renames[i].second) << test.name;
        }
        String trimmed;
        // Trimming succeeds for every row, including those the parser refuses.
        EXPECT_TRUE(TrimModelPath(String(test.name.c_str()), trimmed));
        EXPECT_STREQ(trimmed.CStr(), test.path) << test.name;
    }
}
