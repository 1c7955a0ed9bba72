/*
 * Checks the XML parser, printer and node tree against each other, mostly by turning text into a
 * tree and the tree back into text. ParseText hands raw bytes to the parser and yields a tree or
 * null, and Reprint feeds that tree to the printer, so a round trip covers both sides. Other tests
 * build trees by hand to reach states that parsing would not give, or read the fault text of a
 * failed parse. The tests share no state; each owns its tree through a unique_ptr or a local node.
 */
#include "core/XmlParser.h"
#include "core/XmlPrinter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    std::unique_ptr<XmlNode> ParseText(const std::string& text)
    {
        // The length goes along with the pointer, so a NUL inside the text reaches the parser
        // instead of ending the input.
        return XmlParser::Parse(text.data(), static_cast<std::uint32_t>(text.size()));
    }

    // Gives "<refused>" both when the text does not parse and when the tree cannot be printed; the
    // null check comes first because Print needs a document to dereference.
    std::string Reprint(const std::string& text)
    {
        const auto document = ParseText(text);
        std::string printed;
        if (document == nullptr || !XmlPrinter("  ", "\n").Print(*document, printed))
            return "<refused>";
        return printed;
    }

    std::string Nested(int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    }
}

TEST(XmlParser, ParsesAndPrintsTheLayoutBack)
{
    const std::string text = "\xEF\xBB\xBF<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                             "<FILE type='CNFG'>\r\n  <A n=\"U32: 7\"/>\n<!-- note -->\n"
                             "<B k = \"a &amp; &lt;b&gt; &quot;q&quot; &apos;\">  QUJD\n </B><?pi skipped?>"
                             "<C><![CDATA[<raw> & ]]></C><D>x<E/></D></FILE>";
    // The byte order mark and the processing instruction are gone, and the blanks around QUJD are
    // trimmed. The CDATA section comes back as escaped text that keeps its trailing space. An
    // element holding only text stays on one line, while D, with text and a child, gets a line for
    // each.
    EXPECT_EQ(Reprint(text), "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                             "<FILE type=\"CNFG\">\n"
                             "  <A n=\"U32: 7\" />\n"
                             "  <!-- note -->\n"
                             "  <B k=\"a &amp; &lt;b&gt; &quot;q&quot; &apos;\">QUJD</B>\n"
                             "  <C>&lt;raw&gt; &amp; </C>\n"
                             "  <D>\n    x\n    <E />\n  </D>\n"
                             "</FILE>\n");
}

TEST(XmlParser, ExpandsReferencesAndKeepsUnknownAmpersands)
{
    const auto document = ParseText("<a v=\"&#65;&#x42;&#xE9;&#x1F600;|&bogus;|&#0;|&#xD800;|&#12345678;|&#x41\"/>");
    ASSERT_NE(document, nullptr);
    const String* value = document->GetFirstChildElement()->FindAttribute("v");
    ASSERT_NE(value, nullptr);
    // The decimal and hexadecimal references become UTF-8, so E9 turns into the two bytes C3 A9.
    // An unknown name, zero, a surrogate, a number above 10FFFF and a reference without its
    // semicolon stay as written, and the parse still succeeds.
    EXPECT_STREQ(value->CStr(), "AB\xC3\xA9\xF0\x9F\x98\x80|&bogus;|&#0;|&#xD800;|&#12345678;|&#x41");

    // Expanded and plain values side by side keep their own texts.
    const auto several = ParseText("<a x=\"&lt;1\" y=\"plain\" z=\"2&gt;&amp;\">t&amp;t</a>");
    ASSERT_NE(several, nullptr);
    const XmlNode* element = several->GetFirstChildElement();
    EXPECT_STREQ(element->FindAttribute("x")->CStr(), "<1");
    EXPECT_STREQ(element->FindAttribute("y")->CStr(), "plain");
    EXPECT_STREQ(element->FindAttribute("z")->CStr(), "2>&");
    EXPECT_STREQ(element->GetFirstChild()->GetValue().CStr(), "t&t");
}

TEST(XmlParser, RefusesMalformedAndHostileText)
{
    const char* const refused[] = {
        "<a>",                                   // never closed
        "<a></b>",                               // wrong end tag
        "</a>",                                  // end without start
        "<a x=\"1\" x=\"2\"/>",                  // repeated attribute
        "<a x=1/>",                              // unquoted value
        "<a x=\"1/>",                            // unterminated value
        "<!-- open",                             // unterminated comment
        "<a><![CDATA[x</a>",                     // unterminated section
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", // no document types
        "<1a/>",                                 // not a name
        "<?xml version=\"1.0\"",                 // unterminated declaration
    };
    for (const char* text : refused)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseText(text), nullptr);
    }
    // The depth limit is inclusive: exactly kMaxDepth nested elements parse, one more is refused.
    EXPECT_NE(ParseText(Nested(XmlParser::kMaxDepth)), nullptr);
    EXPECT_EQ(ParseText(Nested(XmlParser::kMaxDepth + 1)), nullptr);

    // No XML character is NUL: a value holding one would read as a longer
    // text than any C string of it that is written back.
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL. As plain literals these would be cut there, and
    // "<a/>" would parse.
    for (const std::string& text : {"<a x=\"en\0/en.lan\"/>"s, "<a>t\0t</a>"s, "<a/>\0"s, "<a><!-- \0 --></a>"s})
    {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(ParseText(text), nullptr);
    }

    std::string crowded = "<a";
    // Running to and including the limit makes one attribute too many. The names differ, so the
    // refusal does not come from the repeated attribute rule.
    for (std::uint32_t i = 0; i <= XmlParser::kMaxAttributes; ++i)
        crowded += " n" + std::to_string(i) + "=\"\"";
    EXPECT_EQ(ParseText(crowded + "/>"), nullptr);
}

TEST(XmlPrinter, EscapesValuesAndRefusesWhatCouldNotBeReadBack)
{
    XmlNode document(XmlNodeKind::Document);
    XmlNode* element = document.AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Element, "e", 1));
    element->SetAttribute("v", "tab\there \"&#x41;\"");
    // Setting the same name again replaces the value, so the tab text is absent from the printed
    // element.
    element->SetAttribute("v", "line\nbreak &#x41;");
    std::string printed;
    ASSERT_TRUE(XmlPrinter("", "\n").Print(document, printed));
    // The ampersand must be escaped too: left bare, &#x41; would be read back as the letter A.
    EXPECT_EQ(printed, "<e v=\"line&#x0A;break &amp;#x41;\" />\n");
    const auto reread = ParseText(printed);
    ASSERT_NE(reread, nullptr);
    EXPECT_STREQ(reread->GetFirstChildElement()->FindAttribute("v")->CStr(), "line\nbreak &#x41;");

    element->AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Comment, "a-->b", 5));
    EXPECT_FALSE(XmlPrinter("", "\n").Print(document, printed));
    EXPECT_FALSE(XmlPrinter::IsName("a b"));
    EXPECT_FALSE(XmlPrinter::IsName("-a"));
    EXPECT_TRUE(XmlPrinter::IsName("_a.b-1"));
}

TEST(XmlNode, TearsDownDeepTreesWithoutRecursion)
{
    auto root = std::make_unique<XmlNode>(XmlNodeKind::Document);
    XmlNode* node = root.get();
    constexpr std::size_t kDepth = 100000;
    // Each parent owns the next node, and the returned pointer moves down to it, giving one chain
    // 100000 elements deep.
    for (std::size_t i = 0; i < kDepth; ++i)
        node = node->AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Element, "a", 1));
    std::string printed;
    EXPECT_TRUE(XmlPrinter("", "").Print(*root, printed));
    // <a> and </a> for each level but the last, which prints as <a />.
    EXPECT_EQ(printed.size(), (kDepth - 1) * 7 + 5);
    // Destroys the whole chain at once; a destructor call nested for each level could run out of
    // stack here.
    root.reset();
}

// A text that does not parse says where: the piece of markup that broke,
// the elements left open at a cut end, a NUL byte.
TEST(XmlParser, AFailedParseSaysWhere)
{
    using namespace std::string_literals;
    // Offsets count from zero. In the third text the wrong end tag starts at byte 9, after "<a>",
    // a line break, two blanks and "<b>". In the first, b closes itself, so only a is still open.
    const struct
    {
        std::string text;
        std::string fault;
    } cases[] = {
        {"<a><b x=\"1\"/>", "it is cut off at byte 13, with 1 element still open"},
        {"<a><b x=\"1", "it is no well-formed XML from byte 3 of its 10"},
        {"<a>\n  <b></c>\n</a>", "it is no well-formed XML from byte 9 of its 18"},
        {"<a>t\0t</a>"s, "it holds a NUL byte at byte 4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string fault;
        EXPECT_EQ(XmlParser::Parse(c.text.data(), static_cast<std::uint32_t>(c.text.size()), &fault), nullptr);
        EXPECT_EQ(fault, c.fault);
    }
    std::string untouched = "kept";
    EXPECT_NE(XmlParser::Parse("<a/>", 4, &untouched), nullptr);
    // A successful parse leaves the caller's fault string alone, so its content means something
    // only after a null result.
    EXPECT_EQ(untouched, "kept");
}
