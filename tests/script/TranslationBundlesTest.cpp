/*
 * Loads key and value pairs into named translation bundles and checks what lookups return as
 * UTF-16 text. TranslationDocument writes the pairs to memory in XML or binary form, and LoadInto
 * passes those bytes to the shared TranslationBundles object. A bundle has to be added before
 * anything can be loaded into it. As the tests share that object, the fixture clears it after each
 * of them.
 */
#include "script/TranslationBundles.h"

#include "core/BinaryDataCodec.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "vfs/DataFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using TranslationPairs = std::vector<std::pair<std::string, std::string>>;

    // A document of key/value pairs in the given form, one element a pair.
    std::string TranslationDocument(std::int32_t format, const TranslationPairs& pairs)
    {
        MemoryStream out;
        out.Open(nullptr, 0, OpenMode::kWrite);
        std::unique_ptr<DataCodec> codec;
        // PT_TML selects XML; any other format value gets the binary form.
        if (format == PT_TML)
            codec = std::make_unique<XmlDataCodec>();
        else
            codec = std::make_unique<BinaryDataCodec>();
        DataWriter writer(&out, std::move(codec));
        // EXPECT is needed here, because the ASSERT macros return without a value and so don't
        // compile in a function that returns a string.
        EXPECT_EQ(writer.BeginDocument("LANG", 1, "", "", 1, 1, 0), 1);
        for (const auto& [key, value] : pairs)
        {
            writer.BeginElement("T");
            writer.PushDepth();
            writer.WriteString("key", key.c_str());
            writer.WriteString("value", value.c_str());
            writer.EndElement();
        }
        // The document is closed before its bytes are fetched, and the stream has to stay readable
        // after that.
        writer.Close(false);
        // The size is passed along because binary data may contain zero bytes, where a plain C
        // string would end.
        return std::string(static_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.Size()));
    }

    // The bundles read their stream after the call only through the reader,
    // so the bytes stay with the fixture.
    class TranslationBundlesTest : public ::testing::Test
    {
    protected:
        // GoogleTest runs this after a failed ASSERT too, so bundles of a broken test don't reach
        // the next one.
        void TearDown() override { TranslationBundles::Get().Clear(); }

        bool LoadInto(const char* bundle, std::int32_t format, const TranslationPairs& pairs)
        {
            documents_.push_back(std::make_unique<std::string>(TranslationDocument(format, pairs)));
            auto stream = std::make_unique<MemoryStream>();
            stream->Open(documents_.back()->data(), documents_.back()->size(), OpenMode::kRead);
            // The file name is the same for each call, so loading into a bundle twice counts as
            // loading one file again.
            return TranslationBundles::Get().Load(String(bundle), String("Translates/base.lan"), std::move(stream),
                                                  format);
        }

        // Each text is a heap object of its own. Held directly in the vector, a short string would
        // move its characters when the vector grows, and an earlier stream would point to the old
        // place.
        std::vector<std::unique_ptr<std::string>> documents_;
    };
}

TEST_F(TranslationBundlesTest, BothFormsLoadPairsAndFindLooksInOneOrEveryBundle)
{
    TranslationBundles& bundles = TranslationBundles::Get();
    bundles.AddBundle(String("bundle"));
    bundles.AddBundle(String("other"));
    ASSERT_TRUE(LoadInto("bundle", PT_TML, {{"start", "Start"}, {"quit", "Quit"}}));
    // The bytes C3 BC are the UTF-8 form of U+00FC, so the lookups below also show that the text
    // was decoded.
    ASSERT_TRUE(LoadInto("other", PT_BML, {{"options", "Optionen \xC3\xBC"}, {"start", "Los"}}));

    ASSERT_NE(bundles.Find("quit", String("bundle")), nullptr);
    EXPECT_EQ(*bundles.Find("quit", String("bundle")), WString(u"Quit"));
    // A search with a bundle name doesn't fall back to the other bundles.
    EXPECT_EQ(bundles.Find("options", String("bundle")), nullptr);
    ASSERT_NE(bundles.Find("options", String("other")), nullptr);
    EXPECT_EQ(*bundles.Find("options", String("other")), WString(u"Optionen \u00FC"));
    // Without a name every bundle is searched.
    ASSERT_NE(bundles.Find("options"), nullptr);
    EXPECT_EQ(*bundles.Find("options"), WString(u"Optionen \u00FC"));
    // Both bundles hold this key with different texts, so the check asks only for a hit, not for
    // which one.
    EXPECT_NE(bundles.Find("start"), nullptr);
    EXPECT_EQ(bundles.Find("missing"), nullptr);
    EXPECT_EQ(bundles.Find("start", String("nobundle")), nullptr);
}

TEST_F(TranslationBundlesTest, InvalidUtf8BecomesReplacementCharacters)
{
    TranslationBundles::Get().AddBundle(String("bundle"));
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
    // The byte FF never occurs in valid UTF-8; it turns into one U+FFFD while its neighbours stay.
    ASSERT_TRUE(LoadInto("bundle", PT_BML, {{"bad", "a\xFF" "b"}}));
    const WString* text = TranslationBundles::Get().Find("bad", String("bundle"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, WString(u"a\uFFFDb"));
}

TEST_F(TranslationBundlesTest, UnknownBundleRefusesAndReloadKeepsTheBaseNames)
{
    TranslationBundles& bundles = TranslationBundles::Get();
    EXPECT_FALSE(LoadInto("bundle", PT_TML, {{"start", "Start"}}));
    bundles.AddBundle(String("bundle"));
    ASSERT_TRUE(LoadInto("bundle", PT_TML, {{"start", "Start"}}));
    // This drops the texts but keeps the bundle, which is why the next load works without another
    // AddBundle.
    bundles.ClearTexts(String("bundle"));
    EXPECT_EQ(bundles.Find("start"), nullptr);
    // A second load of the same file lists it once.
    ASSERT_TRUE(LoadInto("bundle", PT_TML, {{"start", "Beginn"}}));
    const std::vector<String> bundleNames = bundles.GetBundleNames();
    ASSERT_EQ(bundleNames.size(), 1u);
    EXPECT_STREQ(bundleNames[0].CStr(), "bundle");
    const std::vector<String> names = bundles.GetBaseFileNames(String("bundle"));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(names[0].CStr(), "Translates/base.lan");
}
