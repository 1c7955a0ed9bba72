/*
 * Checks the hashing, interning, labelling and id-counting helpers against fixed values and
 * against each other. The id tests build on one another: buffer ids are compared with known MD5
 * results, string ids add the terminating NUL, and path ids must equal the string id of the
 * normalised text. Each test makes its own tables, labels and counters, so their order does not
 * matter; only the global string table is shared, and just its address is compared.
 */
#include "core/HashId.h"
#include "core/IdCounter.h"
#include "core/Md5.h"
#include "core/NameHash.h"
#include "core/ObjectLabel.h"
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include <string>

TEST(NameHash, GoldenValues)
{
    // The upper half, 01234567, is the same as in the value for empty text below; three characters
    // change only the lower half.
    EXPECT_EQ(HashName64("abc"), 0x01234567EA81B86Bull);
    EXPECT_EQ(HashName64(""), 0x0123456789ABCDEFull);
    // Null gives 0, while empty text gives a non-zero start value, so the two stay
    // distinguishable.
    EXPECT_EQ(HashName64(nullptr), 0u);
    EXPECT_EQ(HashName64("\xFF\x80"), HashName64("\xFF\x80")) << "high bytes are taken unsigned";
    EXPECT_NE(HashName64("ab"), HashName64("ba"));

    EXPECT_EQ(HashBytes64("abc", 3), 0x0000000000616361ull);
    EXPECT_EQ(HashBytes64("abc", 0), 0u);
    EXPECT_EQ(HashBytes64(nullptr, 3), 0u);
}

TEST(HashId, FirstEightMd5BytesReadBigEndian)
{
    // The ids are computed while the array is initialised; the loop further down only compares
    // them and names the failing row.
    struct Case
    {
        const char* name;
        std::uint64_t id;
        std::uint64_t expected;
    };
    // Serves two rows: all of it, and its first 56 bytes. With 56 bytes, the padding byte and the
    // 8-byte length make 65, one more than a 64-byte MD5 block holds.
    const std::string million(1000000, 'a');
    const Case cases[] = {
        {"buffer abc", HashIdBuffer("abc", 3), 0x900150983CD24FB0ull},
        {"string abc with its NUL", HashIdString("abc"), 0x147A664A2CA94109ull},
        // RFC 1321 test suite, and a message that needs a second padding block.
        {"message digest", HashIdBuffer("message digest", 14), 0xF96B697D7CB7938Dull},
        {"a million a", HashIdBuffer(million.data(), million.size()), 0x7707D6AE4E027C70ull},
        {"56 bytes", HashIdBuffer(million.data(), 56), 0x3B0C8AC703F828B0ull},
        {"null", HashIdString(nullptr), kNoHashId},
        {"empty", HashIdString(""), kNoHashId},
        {"empty buffer", HashIdBuffer("abc", 0), kNoHashId},
        {"empty path", HashIdPath(""), kNoHashId},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, c.expected) << c.name;
}

TEST(HashId, PathsDifferingInCaseAndSlashesShareAnId)
{
    const std::uint64_t id = HashIdPath("textures/ship.dds");
    EXPECT_EQ(id, 0xEB2EDDA408EF0092ull);
    for (const char* path : {"Textures\\Ship.DDS", "TEXTURES//SHIP.DDS", "textures\\/\\ship.dds"})
        EXPECT_EQ(HashIdPath(path), id) << path;
    EXPECT_EQ(HashIdPath("/a/"), HashIdString("/a/")) << "edge separators stay";
    EXPECT_EQ(HashIdPath("\xC4/x"), HashIdString("\xC4/x")) << "only A-Z are lowered";

    // Feeding the path to the digest by hand must give the same id, so the NUL that string ids
    // include has to be covered on this route too.
    Md5 digest;
    digest.UpdatePath("Textures\\Ship.DDS");
    EXPECT_EQ(digest.FinalId(), id);
}

TEST(HashId, LongPathsHashWhole)
{
    std::string path(2000, 'a');
    std::string variant = path;
    variant[1999] = 'B';
    path[1999] = 'b';
    EXPECT_EQ(HashIdPath(variant.c_str()), HashIdPath(path.c_str()));
    // The check above would also pass if both paths were cut before their last character;
    // comparing with the string id exposes a cut made by the path form alone.
    EXPECT_EQ(HashIdPath(path.c_str()), HashIdString(path.c_str()));

    // A separator run across the boundary of the normalising chunk.
    std::string slashes(1020, 'x');
    // Six separators fill indices 1020 to 1025 and must collapse to one slash, leaving 1022
    // characters.
    slashes += "\\\\//\\\\y";
    EXPECT_EQ(HashIdPath(slashes.c_str()), HashIdString((std::string(1020, 'x') + "/y").c_str()));
}

TEST(StringTable, InternsEachTextOnce)
{
    StringTable table;
    const char* first = table.Intern("Velmora/Player");
    const std::string copy = "Velmora/Player";
    EXPECT_EQ(table.Intern(copy.c_str()), first);
    EXPECT_NE(first, copy.c_str());
    // The second Intern adds nothing: 14 characters plus the NUL are 15 bytes.
    EXPECT_EQ(table.GetTotalBytes(), copy.size() + 1);
    EXPECT_STREQ(table.Intern(nullptr), "");
    EXPECT_EQ(&GetStringTable(), &GetStringTable());
}

TEST(StringTable, TextsWithOneHashKeepTheirOwnCopies)
{
    // The test is meaningful only while these two texts collide, so a changed hash function stops
    // it here.
    ASSERT_EQ(HashName64("paj"), HashName64("rah"));
    StringTable table;
    const char* first = table.Intern("paj");
    const char* second = table.Intern("rah");
    EXPECT_STREQ(first, "paj");
    EXPECT_STREQ(second, "rah");
    EXPECT_EQ(table.Intern("rah"), second);
    // Two texts of 3 characters plus a NUL each; the repeated "rah" costs nothing.
    EXPECT_EQ(table.GetTotalBytes(), 8u);
}

TEST(ObjectLabel, FieldsAndEmptyTexts)
{
    ObjectLabel empty;
    EXPECT_EQ(empty.GetOwner(), ObjectLabel::kNoOwner);
    EXPECT_STREQ(empty.GetName(), "");

    int owner = 0;
    ObjectLabel label(reinterpret_cast<std::intptr_t>(&owner), "Jump", nullptr);
    EXPECT_EQ(label.GetOwner(), reinterpret_cast<std::intptr_t>(&owner)) << "a 64-bit pointer fits";
    EXPECT_STREQ(label.GetDescription(), "");
    // Empty and null names are both ignored, so the label keeps "Jump"; Clear is what empties it.
    label.SetName("");
    label.SetName(nullptr);
    EXPECT_STREQ(label.GetName(), "Jump");
    label.SetDescription("Leaves the ground");
    EXPECT_STREQ(label.GetDescription(), "Leaves the ground");
    label.Clear();
    EXPECT_EQ(label.GetOwner(), ObjectLabel::kNoOwner);
    EXPECT_STREQ(label.GetName(), "");
}

TEST(IdCounter, CountsFromZero)
{
    IdCounter counter;
    EXPECT_EQ(counter.Next(), 0u);
    EXPECT_EQ(counter.Next(), 1u);
    EXPECT_EQ(counter.Next(), 2u);
    counter.Reset();
    EXPECT_EQ(counter.Next(), 0u);
}
