/*
 * Pins down the string-level behaviour of the Path functions and the token sequence PathIterator
 * produces, including results that depend on which separator is used and whether a scheme is
 * present. Much of the checking is table-driven: a row holds a function pointer, its input and the
 * expected result, and a loop runs the row and reports its input on failure. Results pass through
 * a small helper that turns the engine String into std::string, so gtest can compare and print
 * them. The tests share no state, so they can run in any order.
 */
#include "vfs/Path.h"
#include "vfs/PathIterator.h"

#include "core/NameHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Copies by explicit length instead of stopping at a terminator, so a wrong Length() shows up
    // as a mismatch.
    std::string Text(const String& s)
    {
        return std::string(s.CStr(), s.Length());
    }

    using Query = String (*)(const String&);

    // The pointer type also selects an overload: GetFileName has a form that writes to an output
    // argument, and only the returning form converts to Query.
    struct QueryCase
    {
        const char* name;
        Query query;
        const char* path;
        const char* expected;
    };

    // Gives an in-place edit its own mutable String, so table rows can stay plain literals and the
    // edited value can be compared like a return value.
    String ApplyInPlace(void (*edit)(String&, const String&), const char* path, const char* argument)
    {
        String text(path);
        edit(text, String(argument));
        return text;
    }
}

TEST(Path, PartsOfAPath)
{
    const QueryCase cases[] = {
        {"scheme", Path::GetScheme, "a://b://c", "a://b"},
        {"scheme", Path::GetScheme, "root://x", "root"},
        {"scheme", Path::GetScheme, "plain/path", ""},
        {"file", Path::GetFileName, "Data\\Models\\Ship.BML", "Ship.BML"},
        {"file", Path::GetFileName, "Ship.BML", "ship.bml"},
        {"file", Path::GetFileName, "a\\b/c", "c"},
        {"file", Path::GetFileName, "a/b\\C", "C"},
        {"file", Path::GetFileName, "dir/", ""},
        {"dir", Path::GetDirectory, "a/b\\c.txt", "a/"},
        {"dir", Path::GetDirectory, "a\\b\\c.txt", "a\\b\\"},
        {"dir", Path::GetDirectory, "c.txt", ""},
        {"dir", Path::GetDirectory, "root://x/y.bml", "root://x/"},
        {"ext", Path::GetExtension, "dir.old/readme", "old/readme"},
        {"ext", Path::GetExtension, "name.", ""},
        {"ext", Path::GetExtension, "name", ""},
        {"ext", Path::GetExtension, "a/b.Tar.GZ", "GZ"},
        {"base", Path::GetBaseName, "Dir/Ship.Mesh.BML", "ship.mesh"},
        {"base", Path::GetBaseName, "Dir\\README", "readme"},
        {"strip", Path::WithoutScheme, "save://game.sav", "game.sav"},
        {"strip", Path::WithoutScheme, "save://", ""},
        {"strip", Path::WithoutScheme, "://x", "://x"},
        {"strip", Path::WithoutScheme, "a://b://c", "c"},
    };
    for (const QueryCase& c : cases)
        EXPECT_EQ(Text(c.query(String(c.path))), c.expected) << c.name << " of " << c.path;

    // Starts from a non-empty string to show that the output form replaces old content rather than
    // appending to it.
    String result("old");
    Path::GetFileName(result, String("x/y.z"));
    EXPECT_EQ(Text(result), "y.z");
}

TEST(Path, Predicates)
{
    struct Case
    {
        bool (*test)(const String&);
        const char* path;
        bool expected;
    };
    const Case cases[] = {
        {Path::HasScheme, "root://a", true},   {Path::HasScheme, "://x", false},
        {Path::HasScheme, "", false},          {Path::HasScheme, "root:/a", false},
        {Path::HasFileName, "", false},        {Path::HasFileName, "name", true},
        {Path::HasFileName, "a/", false},      {Path::HasFileName, "a/b", true},
        {Path::HasAnyExtension, "a.b", true},  {Path::HasAnyExtension, "a.", false},
        {Path::HasAnyExtension, "ab", false},  {Path::HasDirectory, "ab", false},
        {Path::HasDirectory, "/ab", false},    {Path::HasDirectory, "a/b", true},
        {Path::HasDirectory, "root://", false}, {Path::HasDirectory, "root://a/b", true},
        {Path::HasNoTrailingDot, "..", false}, {Path::HasNoTrailingDot, "", false},
        {Path::HasNoTrailingDot, "a.b", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.test(String(c.path)), c.expected) << c.path;
}

TEST(Path, DoubleExtensionsCompareWithoutCase)
{
    EXPECT_TRUE(Path::HasExtensions(String("dir/Ship.MESH.bml"), String("mesh"), String("BML")));
    // The middle extension is matched one way only: "me" in the path is accepted for the argument
    // "mesh", but the next line shows that "mesh" in the path is rejected for "me".
    EXPECT_TRUE(Path::HasExtensions(String("a.me.bml"), String("mesh"), String("bml")));
    EXPECT_FALSE(Path::HasExtensions(String("a.mesh.bml"), String("me"), String("bml")));
    EXPECT_FALSE(Path::HasExtensions(String("a.mesh.bml"), String("mesh"), String("bm")));
    EXPECT_FALSE(Path::HasExtensions(String("a.bml"), String("a"), String("bml")));
    // A name is required before the two extensions, and an empty last extension does not match
    // even when the argument is empty too.
    EXPECT_FALSE(Path::HasExtensions(String(".mesh.bml"), String("mesh"), String("bml")));
    EXPECT_FALSE(Path::HasExtensions(String("a.mesh."), String("mesh"), String("")));
}

TEST(Path, EditsInPlace)
{
    struct Case
    {
        void (*edit)(String&, const String&);
        const char* path;
        const char* argument;
        const char* expected;
    };
    // Append leaves a single '/' at the joint and adds none when either side is empty.
    // ReplaceDirectoryPart swaps what lies between the scheme and the last '/'; without a scheme
    // it keeps the first folder, so "a/b/c" with "x/" becomes "a/x/c". With fewer than two
    // slashes, or nothing between them, the path stays unchanged. SetExtension likewise leaves a
    // name without a dot alone.
    const Case cases[] = {
        {Path::Append, "a/", "/b", "a/b"},
        {Path::Append, "a", "b", "a/b"},
        {Path::Append, "/", "/b", "/b"},
        {Path::Append, "a/", "b", "a/b"},
        {Path::Append, "a", "", "a"},
        {Path::Append, "", "b", "b"},
        {Path::ReplaceSchemePrefix, "root://x/y.bml", "D:\\game\\", "D:\\game\\x/y.bml"},
        {Path::ReplaceSchemePrefix, "x/y.bml", "/base/", "/base/x/y.bml"},
        {Path::SetFileName, "a/b/c.txt", "d.bml", "a/b/d.bml"},
        {Path::SetFileName, "c.txt", "d.bml", "d.bml"},
        {Path::SetExtension, "a/b.txt", "bml", "a/b.bml"},
        {Path::SetExtension, "a/b", "bml", "a/b"},
        {Path::ReplaceDirectoryPart, "root://a/b/c.txt", "x/", "root://x/c.txt"},
        {Path::ReplaceDirectoryPart, "a/b/c", "x/", "a/x/c"},
        {Path::ReplaceDirectoryPart, "a/c", "x/", "a/c"},
        {Path::ReplaceDirectoryPart, "a//c", "x/", "a//c"},
        {Path::ReplaceDirectoryPart, "abc", "x/", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(ApplyInPlace(c.edit, c.path, c.argument)), c.expected) << c.path << " + " << c.argument;

    // SetScheme returns a status, so it does not fit the table's void signature. It replaces
    // everything before the last "://", and returns -1 with the path untouched when there is no
    // scheme.
    String path("a://b://c");
    EXPECT_EQ(Path::SetScheme(path, String("z")), 0);
    EXPECT_EQ(Text(path), "z://c");
    String plain("plain");
    EXPECT_EQ(Path::SetScheme(plain, String("z")), -1);
    EXPECT_EQ(Text(plain), "plain");
}

TEST(Path, JoinNormaliseAndCompare)
{
    EXPECT_EQ(Text(Path::Join(String("a"), String(""))), "a");
    EXPECT_EQ(Text(Path::Join(String(""), String("b"))), "b");
    EXPECT_EQ(Text(Path::Join(String("a/"), String("/b"))), "a/b");

    String path("Root://Data\\Ship.BML");
    Path::Normalize(path);
    EXPECT_EQ(Text(path), "root://data/ship.bml");

    // Source and destination are the same object here, so ToLower must cope with aliasing.
    String same("AbC");
    Path::ToLower(same, same);
    EXPECT_EQ(Text(same), "abc");
    String replaced;
    Path::ReplaceChar(replaced, String("a.b.c"), '.', '_');
    EXPECT_EQ(Text(replaced), "a_b_c");

    // Equals treats the two slash kinds as the same, but case and a trailing slash still matter.
    EXPECT_TRUE(Path::Equals(String("a/b"), String("a\\b")));
    EXPECT_FALSE(Path::Equals(String("a/b"), String("A/b")));
    EXPECT_FALSE(Path::Equals(String("a/b"), String("a/b/")));
    EXPECT_TRUE(Path::EndsWith(String("a.bml"), String(".bml")));
    EXPECT_TRUE(Path::EndsWith(String("a"), String("")));
    EXPECT_FALSE(Path::EndsWith(String("ml"), String(".bml")));
    EXPECT_TRUE(Path::SchemeEquals(String("save://x"), String("save")));
    EXPECT_TRUE(Path::FileNameEquals(String("a/B.c"), String("B.c")));
    EXPECT_TRUE(Path::ExtensionEquals(String("a/B.c"), String("c")));
    EXPECT_EQ(Path::HashName(String()), HashName64(""));
    EXPECT_EQ(Path::HashName(String("root://a")), HashName64("root://a"));
}

TEST(Path, ContainsFolderMatchesWholeFoldersAtAnyLevel)
{
    // Folder matching ignores case, slash kind and one trailing separator on the argument. The
    // scheme and the final name are not folders, so "models" alone does not contain "models". An
    // argument spanning two levels, or one that is empty once its separator is removed, matches
    // nothing.
    const struct
    {
        const char* path;
        const char* folder;
        bool expected;
    } cases[] = {
        {"data/models/ship.bml", "data", true},
        {"root://data/models/ship.bml", "models", true},
        {"Data\\Models\\ship.bml", "models/", true},
        {"a//b/c.txt", "b\\", true},
        {"root://data/ship.bml", "root", false},
        {"root://data/ship.bml", "root:", false},
        {"data/models/ship.bml", "ship.bml", false},
        {"data/modelsx/ship.bml", "models", false},
        {"data/models/ship.bml", "data/models", false},
        {"models", "models", false},
        {"a/b/c", "", false},
        {"a/b/c", "/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Path::ContainsFolder(String(c.path), String(c.folder)), c.expected) << c.path << " " << c.folder;
}

TEST(Path, LoweredCopiesWithOnlyTheLettersChanged)
{
    // The byte \xC4 lies outside ASCII and must survive unchanged, as must the backslash, which
    // Normalize would turn into '/'. The hex escape ends at the dot; a following hex digit would
    // be read as part of it.
    const String path("Root://Data\\Ship\xC4.BML");
    EXPECT_EQ(Text(Path::Lowered(path)), "root://data\\ship\xC4.bml");
    EXPECT_EQ(Text(path), "Root://Data\\Ship\xC4.BML");
    EXPECT_TRUE(Path::Lowered(String()).IsEmpty());
}

TEST(PathIterator, WalksSchemeFoldersNameAndExtension)
{
    const String path("root://dir/file.txt");
    struct Expected
    {
        const char* token;
        std::uint32_t kind;
        const char* prefix;
    };
    // Scheme and folder tokens keep their separator, but a dot belongs to no token: "file" is
    // followed by "txt", and the dot appears only in the prefix, which runs from the start of the
    // path to the end of the current token.
    const Expected expected[] = {
        {"root://", PathIterator::kScheme, "root://"},
        {"dir/", PathIterator::kFolder, "root://dir/"},
        {"file", PathIterator::kDotOrLast, "root://dir/file"},
        {"txt", PathIterator::kDotOrLast, "root://dir/file.txt"},
    };
    PathIterator it = PathIterator::Begin(path);
    for (const Expected& e : expected)
    {
        // ASSERT stops the test if the iterator ends early, so the checks below do not run on an
        // exhausted iterator.
        ASSERT_NE(it, PathIterator::End(path)) << e.token;
        EXPECT_EQ(Text(it.Token()), e.token);
        EXPECT_EQ(it.GetSeparatorKind(), e.kind) << e.token;
        EXPECT_EQ(Text(it.GetPrefix()), e.prefix);
        it.Next();
    }
    EXPECT_EQ(it, PathIterator::End(path));
    EXPECT_TRUE(it.Token().IsEmpty());
}

TEST(PathIterator, SeparatorKindsAfterDotsAndOtherSeparators)
{
    const String path("a.b/c\\d");
    std::vector<std::pair<std::string, std::uint32_t>> tokens;
    for (PathIterator it = PathIterator::Begin(path); it != PathIterator::End(path); it.Next())
        tokens.emplace_back(Text(it.Token()), it.GetSeparatorKind());
    // The kind depends on what precedes a token as well as what ends it: "b/" ends in a slash but
    // follows a dot, so it is kAfterDot rather than kFolder. A backslash gives kOther.
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {"a", PathIterator::kDotOrLast},
        {"b/", PathIterator::kAfterDot},
        {"c\\", PathIterator::kOther},
        {"d", PathIterator::kDotOrLast},
    };
    EXPECT_EQ(tokens, expected);

    // An empty path yields no tokens, and its begin equals both its end and a default-constructed
    // iterator.
    const String empty;
    EXPECT_EQ(PathIterator::Begin(empty), PathIterator::End(empty));
    EXPECT_EQ(PathIterator::Begin(empty), PathIterator());
    EXPECT_TRUE(PathIterator().GetPrefix().IsEmpty());
}
