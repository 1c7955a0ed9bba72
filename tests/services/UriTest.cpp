/*
 * Checks how URI text is split into components, put together again, escaped and compared. Tables
 * of inputs cover parsing and host addresses, and single assertions cover the remaining helpers. A
 * URI is parsed from its text when built or set, and the getters then answer from that parse.
 * Missing parts come back as empty text, a missing port as INT_MAX and an unusable host address as
 * four zeros.
 */
#include "services/Uri.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
    // Copies by length rather than up to the first NUL, so a wrong length shows up in the
    // comparison.
    std::string Text(const String& text)
    {
        return std::string(text.CStr(), text.Length());
    }

    // One input with its expected parts; an empty string means the part is absent or empty.
    struct ParseCase
    {
        const char* text;
        // Across the table 0x100 is set exactly where a path is expected, 0x200 where a query is
        // and 0x1000 where a fragment is. For example, path and query without fragment give 0x3F1.
        // User info and port leave no mark here.
        int state;
        int scheme;
        const char* userInfo;
        const char* host;
        const char* port;
        const char* path;
        const char* query;
        const char* fragment;
    };
}

TEST(Uri, ParsesComponentsWithoutTheirDelimiters)
{
    // Scheme names are matched by exact case, so "HTTP" parses fully but is kOther. A lone "/"
    // after the host counts as no path, while the file scheme keeps its leading slash. A "?" after
    // "#" belongs to the fragment, and colons inside brackets do not start a port.
    const ParseCase cases[] = {
        {"http://user@example.org:3000/a/b?x=1&y=2#top", 0x13F1, UriScheme::kHttp, "user", "example.org", "3000",
         "a/b", "x=1&y=2", "top"},
        {"http://example.org", 0xF1, UriScheme::kHttp, "", "example.org", "", "", "", ""},
        {"http://example.org/", 0xF1, UriScheme::kHttp, "", "example.org", "", "", "", ""},
        {"https://h/p?q", 0x3F1, UriScheme::kHttps, "", "h", "", "p", "q", ""},
        {"mailto:someone@example.org", 0xF1, UriScheme::kMailto, "someone", "example.org", "", "", "", ""},
        {"file:///etc/hosts", 0x1F1, UriScheme::kFile, "", "", "", "/etc/hosts", "", ""},
        {"HTTP://example.org/x", 0x1F1, UriScheme::kOther, "", "example.org", "", "x", "", ""},
        {"http:", 0x1, UriScheme::kHttp, "", "", "", "", "", ""},
        {"http://user@", 0x1, UriScheme::kHttp, "user", "", "", "", "", ""},
        {"no-scheme-here", 0, UriScheme::kOther, "", "", "", "", "", ""},
        // Standard grammar where a delimiter-driven reading would lose parts.
        {"http://h/1st/x", 0x1F1, UriScheme::kHttp, "", "h", "", "1st/x", "", ""},
        {"http://h?q#f", 0x12F1, UriScheme::kHttp, "", "h", "", "", "q", "f"},
        {"http://h/p#f?g", 0x11F1, UriScheme::kHttp, "", "h", "", "p", "", "f?g"},
        {"http://[::1]:8080/p", 0x1F1, UriScheme::kHttp, "", "[::1]", "8080", "p", "", ""},
    };
    for (const ParseCase& c : cases)
    {
        const Uri uri(c.text);
        // The text is added to each message because a failed EXPECT does not stop the loop, and
        // the row would otherwise be unknown.
        EXPECT_EQ(uri.GetParseState(), c.state) << c.text;
        EXPECT_EQ(uri.GetSchemeId(), c.scheme) << c.text;
        EXPECT_EQ(Text(uri.GetUserInfo()), c.userInfo) << c.text;
        EXPECT_EQ(Text(uri.GetHost()), c.host) << c.text;
        EXPECT_EQ(Text(uri.GetPort()), c.port) << c.text;
        EXPECT_EQ(Text(uri.GetPath()), c.path) << c.text;
        EXPECT_EQ(Text(uri.GetQuery()), c.query) << c.text;
        EXPECT_EQ(Text(uri.GetFragment()), c.fragment) << c.text;
    }
}

TEST(Uri, EmptyUriAnswersEmptyEverywhere)
{
    const Uri uri("");
    EXPECT_EQ(uri.GetParseState(), 0);
    EXPECT_EQ(uri.GetPortNumber(), INT_MAX);
    EXPECT_EQ(Text(uri.GetAuthority()), "");
    EXPECT_EQ(Text(uri.GetBase()), "");
    EXPECT_EQ(Text(uri.GetResource()), "");
    EXPECT_FALSE(uri.IsEncoded());
    EXPECT_FALSE(uri.IsScheme(UriScheme::kHttp));
    EXPECT_FALSE(uri.IsScheme(0));
}

TEST(Uri, QueriesBuildFromTheComponents)
{
    // The host looks like an address but has 300 as its last octet, so it stays usable as host
    // text and yields no address.
    const Uri uri("http://ann@10.1.2.300:8080/dir/file?k=v#frag");
    EXPECT_EQ(Text(uri.GetUserName()), "ann");
    EXPECT_EQ(Text(uri.GetPassword()), "");
    EXPECT_FALSE(uri.HasPassword());
    EXPECT_EQ(uri.GetPortNumber(), 8080);
    // An octet above 255 names no address.
    std::uint8_t address[4] = {1, 1, 1, 1};
    // The array starts as ones, so zeros afterwards prove that the call cleared it.
    uri.GetHostAddress(address);
    EXPECT_EQ(address[0] | address[1] | address[2] | address[3], 0);
    EXPECT_EQ(Text(uri.GetAuthority()), "ann@10.1.2.300:8080");
    EXPECT_EQ(Text(uri.GetBase()), "http://ann@10.1.2.300:8080");
    // The resource and the path with query both start after the slash that ends the authority.
    EXPECT_EQ(Text(uri.GetResource()), "dir/file?k=v#frag");
    EXPECT_EQ(Text(uri.GetPathAndQuery()), "dir/file?k=v");
    EXPECT_TRUE(uri.IsNetworkScheme());
    EXPECT_TRUE(uri.HasSchemeText("http"));
    EXPECT_FALSE(uri.HasSchemeText(""));
    EXPECT_FALSE(uri.IsLocalHost());
    EXPECT_TRUE(Uri("http://localhost/").IsLocalHost());
    EXPECT_TRUE(Uri("mailto:a@b").IsMailAddress());
    // 99999999999 is larger than an int can hold, and the answer is the same INT_MAX as for a
    // missing port.
    EXPECT_EQ(Uri("http://h:99999999999/").GetPortNumber(), INT_MAX);

    std::uint8_t none[4] = {1, 1, 1, 1};
    Uri("http://example.org/").GetHostAddress(none);
    EXPECT_EQ(none[0] | none[1] | none[2] | none[3], 0);
    EXPECT_NE(Uri("http://a/").GetHash(), Uri("http://b/").GetHash());
}

TEST(Uri, HostAddressesAreDottedQuadsOfOctets)
{
    const struct
    {
        const char* uri;
        std::uint8_t address[4];
    } cases[] = {
        {"http://10.1.2.3/", {10, 1, 2, 3}},         {"http://255.255.255.255:80/", {255, 255, 255, 255}},
        {"http://0.0.0.0/", {0, 0, 0, 0}},           {"http://010.1.2.3/", {10, 1, 2, 3}},
        {"http://1.2.3.256/", {0, 0, 0, 0}},         {"http://4294967297.1.1.1/", {0, 0, 0, 0}},
        {"http://1.2.3.4.example/", {0, 0, 0, 0}},   {"http://1.2.3/", {0, 0, 0, 0}},
        {"http://1..2.3/", {0, 0, 0, 0}},            {"http://1.2.3.0004/", {0, 0, 0, 0}},
        {"http://-1.2.3.4/", {0, 0, 0, 0}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.uri);
        // No expected octet is 9, so an octet left unwritten fails the comparison.
        std::uint8_t address[4] = {9, 9, 9, 9};
        Uri(test.uri).GetHostAddress(address);
        // Vectors of int make GoogleTest print the octets as numbers instead of characters.
        EXPECT_EQ(std::vector<int>(address, address + 4), std::vector<int>(test.address, test.address + 4));
    }
}

TEST(Uri, EncodingKeepsUriCharactersAndEscapesTheRest)
{
    EXPECT_EQ(Text(UriEncode(String("aZ09-._~"))), "aZ09-._~");
    EXPECT_EQ(Text(UriEncode(String(":/?#[]@!$&'()*+,;="))), ":/?#[]@!$&'()*+,;=");
    EXPECT_EQ(Text(UriEncode(String("a b"))), "a%20b");
    // Escaping works byte by byte with two uppercase hex digits, so the newline becomes %0A and
    // the byte E9 becomes %E9.
    EXPECT_EQ(Text(UriEncode(String("\\^`\n\xE9"))), "%5C%5E%60%0A%E9");
    EXPECT_EQ(Text(UriEncode(String())), "");

    // Lowercase hex digits are accepted, and a plus sign stays a plus rather than turning into a
    // space.
    EXPECT_EQ(Text(UriDecode(String("%41%6a+"))), "Aj+");
    EXPECT_EQ(Text(UriDecode(String("100%"))), "100%");
    EXPECT_EQ(Text(UriDecode(String("%4G"))), "%4G");
    // The first percent sign is not followed by two hex digits, so it is copied as it is. Decoding
    // goes on at the second, where %41 gives A.
    EXPECT_EQ(Text(UriDecode(String("%%41"))), "%A");
    EXPECT_TRUE(UriEncodedEquals(String("a b"), String("a b")));
    EXPECT_FALSE(UriEncodedEquals(String("a b"), String("a%20b")));
    EXPECT_TRUE(IsUriText(String("http://x/y?z")));
    EXPECT_FALSE(IsUriText(String("a b")));
    EXPECT_FALSE(IsUriText(String()));
    EXPECT_TRUE(IsUriReservedChar('\0'));
    EXPECT_FALSE(IsUriReservedChar('a'));
}

TEST(Uri, SetWithEncodingAndEquality)
{
    // The second argument asks for the text to be escaped before it is stored, so the getters
    // return the escaped form.
    Uri encoded("http://h/a b", true);
    EXPECT_TRUE(encoded.IsEncoded());
    EXPECT_EQ(Text(encoded.GetText()), "http://h/a%20b");
    EXPECT_EQ(Text(encoded.GetPath()), "a%20b");
    const Uri plain("http://h/a b");
    EXPECT_FALSE(plain.IsEncoded());
    // When just one side is encoded, the raw space and its %20 form count as equal, in either
    // order.
    EXPECT_TRUE(plain.Equals(encoded));
    EXPECT_TRUE(encoded.Equals(plain));
    EXPECT_TRUE(plain.Equals(Uri("http://h/a b")));
    // Neither side is marked as encoded here, so the %20 is plain text and differs from a space.
    EXPECT_FALSE(plain.Equals(Uri("http://h/a%20b")));
    // Setting null clears the object, including the text and state from before.
    encoded.Set(nullptr, false);
    EXPECT_EQ(encoded.GetParseState(), 0);
    EXPECT_TRUE(encoded.GetText().IsEmpty());
}

TEST(Uri, SchemeHelpersAndJoin)
{
    EXPECT_EQ(Text(UriSchemeOfText("svn+ssh://x")), "svn+ssh");
    // A scheme has to start with a letter, though a plus sign is allowed further on.
    EXPECT_EQ(Text(UriSchemeOfText("1http")), "");
    EXPECT_EQ(UriSchemeFromName("net.tcp"), UriScheme::kNetTcp);
    EXPECT_EQ(UriSchemeFromName("Http"), UriScheme::kOther);

    // Joining leaves exactly one slash between the two parts, whether both, neither or just the
    // first brings one.
    EXPECT_EQ(Text(UriJoin(String("http://h/"), String("/x")).GetText()), "http://h/x");
    EXPECT_EQ(Text(UriJoin(String("http://h"), String("x")).GetText()), "http://h/x");
    EXPECT_EQ(Text(UriJoin(String("http://h/"), String("x")).GetText()), "http://h/x");
    // With an empty base no slash is added, and the space shows that the joined text is escaped.
    EXPECT_EQ(Text(UriJoin(String(), String("x y")).GetText()), "x%20y");
    EXPECT_EQ(Text(UriJoin(String("http://h"), String()).GetText()), "http://h");
}
