#include "core/XmlNode.h"
#include "core/XmlParser.h"
#include "platform/ShaderCompilerLibrary.h"
#include "render/Effect.h"
#include "render/EffectAttributes.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectTechnique.h"
#include "render/EffectPass.h"
#include "render/EmbeddedEffect.h"
#include "support/EffectFolder.h"
#include "support/EffectXml.h"
#include "support/FakeShaderCompiler.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace EffectXml;

// The blob form of the built-in table: unpacked length, then one zlib
// stream.
std::vector<std::uint8_t> PackEffectText(const std::string& text)
{
    // compressBound gives the worst case, so the buffer is large enough even for text that does
    // not shrink. The variable goes into compress2 as the capacity and comes back as the length
    // really written.
    uLongf packedLength = compressBound(static_cast<uLong>(text.size()));
    std::vector<std::uint8_t> blob(4 + packedLength);
    const auto length = static_cast<std::uint32_t>(text.size());
    // The length goes out lowest byte first, whatever the host's byte order: 300 is 0x12C and
    // becomes 2C 01 00 00.
    for (int byte = 0; byte < 4; ++byte)
        blob[byte] = static_cast<std::uint8_t>(length >> (8 * byte));
    compress2(blob.data() + 4, &packedLength, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), 9);
    // Cuts off the unused tail, so that the size given to a record is exactly the prefix plus the
    // stream.
    blob.resize(4 + packedLength);
    return blob;
}

// The parameter name differs from the IN_OnDisk of the files, which lets a test tell which origin
// answered.
const std::string kBuiltInText = Document(Parameter("IN_BuiltIn", 1, 4));

// Records link themselves into the table for good, like those built into
// the program: made once, kept to the end.
struct TestBuiltInTable
{
    // Members are initialised in the order they are declared. The blobs and the long names must
    // therefore stand above the records that take pointers into them, and must not be changed
    // afterwards.
    std::vector<std::uint8_t> good = PackEffectText(kBuiltInText);
    // A zlib stream ends in a four-byte checksum, so dropping six bytes removes that and the last
    // two bytes before it.
    std::vector<std::uint8_t> truncated = std::vector<std::uint8_t>(good.begin(), good.end() - 6);
    // The stream itself stays whole here; only the low byte of the stored length is changed, so
    // the length and the unpacked text no longer agree.
    std::vector<std::uint8_t> overstated = [this] {
        std::vector<std::uint8_t> blob = good;
        blob[0] = static_cast<std::uint8_t>(blob[0] + 1);
        return blob;
    }();
    // The second argument is the length of the name with its extension and without the terminator:
    // 7 + 4 + 5 = 16 for this one. It has to be kept in step with the name by hand.
    EmbeddedEffect glsl{"BuiltIn.efo.glsl", 16, Size(good), good.data()};
    EmbeddedEffect dx11{"BuiltIn.efo.dx11", 16, Size(good), good.data()};
    EmbeddedEffect cut{"Cut.efo.dx11", 12, Size(truncated), truncated.data()};
    EmbeddedEffect longer{"Longer.efo.dx11", 15, Size(overstated), overstated.data()};
    // Names with the extension of 511 and 512 characters.
    std::string longestName = std::string(506, 'n') + ".dx11";
    // 507 letters and the five of ".dx11" make 512, one more than the longest name that loads.
    std::string tooLongName = std::string(507, 'n') + ".dx11";
    EmbeddedEffect longest{longestName.c_str(), 511, Size(good), good.data()};
    EmbeddedEffect tooLong{tooLongName.c_str(), 512, Size(good), good.data()};

    static std::uint32_t Size(const std::vector<std::uint8_t>& blob) { return static_cast<std::uint32_t>(blob.size()); }
};

// Each test that needs the records calls this first; repeated calls build nothing new, so no name
// is registered twice.
const TestBuiltInTable& BuiltInTable()
{
    // The table is allocated and never deleted. A static object would be destroyed at exit and
    // leave the registered records pointing at freed blobs and names.
    static const TestBuiltInTable* const table = new TestBuiltInTable;
    return *table;
}

// Loaded text carries one extra character at its end, which is dropped before comparing. The empty
// check matters because size() - 1 would wrap round for an empty vector.
std::string TextOf(const std::vector<char>& text)
{
    return text.empty() ? std::string() : std::string(text.data(), text.size() - 1);
}

using EffectFileTest = EffectFolder;

TEST_F(EffectFileTest, TheBuiltInTableAnswersAnyCaseOfItsNamesBeforeTheShaderFolder)
{
    BuiltInTable();
    // A file with the same name but other contents is put on disk, so a lookup that went to the
    // folder first would return IN_OnDisk and fail the comparison.
    folder_.Write("Shaders/BuiltIn.efo.dx11", Document(Parameter("IN_OnDisk", 1, 4)));
    std::vector<char> text;
    for (const char* name : {"BuiltIn.efo.GLSL", "builtin.efo.glsl", "BUILTIN.EFO.DX11"})
    {
        ASSERT_TRUE(Effect::OpenData(String(name), false, text)) << name;
        EXPECT_EQ(TextOf(text), kBuiltInText) << name;
    }
    // The table matches whole names: without the extension nothing is found, and neither is a name
    // with the folder in front.
    EXPECT_FALSE(Effect::OpenData(String("BuiltIn.efo"), false, text));
    EXPECT_FALSE(Effect::OpenData(String("Shaders/BuiltIn.efo.dx11"), false, text));

    // Skipping the table reads the file of the same name.
    ASSERT_TRUE(Effect::OpenData(String("BuiltIn.efo.dx11"), true, text));
    EXPECT_NE(TextOf(text).find("IN_OnDisk"), std::string::npos);
}

TEST_F(EffectFileTest, ADamagedBuiltInBlobLoadsNothing)
{
    BuiltInTable();
    std::vector<char> text;
    EXPECT_FALSE(Effect::OpenData(String("Cut.efo.dx11"), false, text));
    EXPECT_FALSE(Effect::OpenData(String("Longer.efo.dx11"), false, text));
    // The extension is added on the way, so this asks for the same cut blob through the full load
    // and shows that no half-filled effect comes out.
    EXPECT_FALSE(Load("Cut.efo"));
}

TEST_F(EffectFileTest, ABuiltInEffectReloadsOnlyFromAFileOfItsName)
{
    BuiltInTable();
    RefHolder<Effect> effect = Load("BuiltIn.efo");
    ASSERT_TRUE(effect);
    // A reload does not fall back on the built-in blob. With no file of that name it reports
    // failure and the effect keeps its parameters.
    EXPECT_FALSE(effect->Reload());
    EXPECT_NE(effect->FindParameter("IN_BuiltIn"), nullptr);

    WriteEffect("BuiltIn.efo", Document(Parameter("IN_OnDisk", 1, 4)));
    EXPECT_TRUE(effect->Reload());
    // The file does not declare IN_BuiltIn, yet it survives, because a reload adds to the effect
    // instead of replacing it.
    EXPECT_NE(effect->FindParameter("IN_BuiltIn"), nullptr);
    EXPECT_NE(effect->FindParameter("IN_OnDisk"), nullptr);
}

TEST_F(EffectFileTest, ParametersLoadWhereverTheyStandAndTheFirstOfANameWins)
{
    // IN_A appears twice, with 2 and then 3, and both stand behind a technique. Reading back 2
    // with a count of two parameters shows that the later duplicate was dropped and did not
    // overwrite the first. The unknown element between them is passed over without failing the
    // load.
    WriteEffect("Order.efo", Document(Technique("T", Pass("p0", "")) + Parameter("IN_A", 1, 4, Float4Raw(2, 0, 0, 0)) +
                                      Technique("U", "") + Parameter("IN_A", 1, 4, Float4Raw(3, 0, 0, 0)) +
                                      "<Unknown/>" + Parameter("IN_B", 4, 16)));
    RefHolder<Effect> effect = Load("Order.efo");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetParameterCount(), 2u);
    float value = 0.0f;
    effect->FindParameter("IN_A")->GetFloat(&value);
    EXPECT_EQ(value, 2.0f);
    EXPECT_NE(effect->FindParameter("IN_B"), nullptr);
    EXPECT_EQ(effect->GetTechniqueCount(), 2u);
    // The full name joins file, technique and pass with colons, and the file part has no
    // extension.
    EXPECT_EQ(effect->FindTechnique("T")->GetPass(0)->GetFullName(), String("Order.efo:T:p0"));
}

TEST_F(EffectFileTest, LoadsOfMalformedOrMissingDocuments)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool loads;
        std::uint32_t techniques;
    };
    // Rows asks for 512 bytes in 32 elements, 16 each, and Bones for 1024 in 16, 64 each; both
    // just fit. PastArray wants 80 bytes where four elements hold 4 * 16 = 64, and 65536 is one
    // more than a 16-bit count can carry. A document without an Effect root still loads, as an
    // effect with nothing in it, while an unclosed one is refused.
    const Case cases[] = {
        {"Empty.efo", "", false, 0},
        {"Broken.efo", "<Effect><Technique Name=\"T\">", false, 0},
        {"NoEffect.efo", "<Other/>", true, 0},
        {"Bare.efo", Document(Technique("T", "")), true, 1},
        // Value sizes: one register an element, a matrix's four; the array
        // count is 16 bits. A file asking for more is refused before
        // anything is allocated for it.
        {"Rows.efo", Document(Parameter("IN_Rows", 4, 512, {}, "DALArray=\"32\"") + Technique("T", "")), true, 1},
        {"Bones.efo", Document(Parameter("IN_Bones", 5, 1024, {}, "DALArray=\"16\"") + Technique("T", "")), true, 1},
        {"Huge.efo", Document(Parameter("IN_Huge", 4, 2147483647) + Technique("T", "")), false, 0},
        {"PastArray.efo", Document(Parameter("IN_Rows", 1, 80, {}, "DALArray=\"4\"") + Technique("T", "")), false, 0},
        {"WideArray.efo", Document(Parameter("IN_Rows", 4, 16, {}, "DALArray=\"65536\"") + Technique("T", "")), false,
         0},
        {"Negative.efo", Document(Parameter("IN_F", 1, -4) + Technique("T", "")), false, 0},
    };
    for (const Case& c : cases)
    {
        if (c.text.empty())
            folder_.Write(std::string("Shaders/") + c.name + ".dx11", std::string());
        else
            WriteEffect(c.name, c.text);
        RefHolder<Effect> effect = Load(c.name);
        EXPECT_EQ(static_cast<bool>(effect), c.loads) << c.name;
        if (effect)
        {
            EXPECT_EQ(effect->GetTechniqueCount(), c.techniques) << c.name;
        }
    }
    // Name and extension together must stay below 512 characters.
    BuiltInTable();
    // Both names are in the built-in table with the same good blob, so the different results come
    // from the length limit and not from a missing entry.
    EXPECT_TRUE(Load(std::string(506, 'n').c_str()));
    EXPECT_FALSE(Load(std::string(507, 'n').c_str()));
}

TEST_F(EffectFileTest, AReloadMergesTheNewDocumentAndKeepsWhatExists)
{
    WriteEffect("Merge.efo", Document(Parameter("IN_Kept", 1, 4, Float4Raw(5, 0, 0, 0)) +
                                      Technique("T", Pass("p0", "") + Pass("p1", ""))));
    RefHolder<Effect> effect = Load("Merge.efo");
    ASSERT_TRUE(effect);
    EffectParameter* kept = effect->FindParameter("IN_Kept");
    EffectTechnique* technique = effect->FindTechnique("T");
    EffectPass* first = technique->FindPass("p0");
    EffectPass* second = technique->FindPass("p1");
    // The value now differs from the 5 in the file, so the check after the reload can tell a kept
    // value from one read again.
    kept->SetFloat(7.0f);

    // The new document declares IN_Kept with another type and size, leaves out p1, and adds
    // IN_New, p2 and V.
    WriteEffect("Merge.efo", Document(Parameter("IN_Kept", 4, 16) + Parameter("IN_New", 1, 4) +
                                      Technique("T", Pass("p0", "") + Pass("p2", "")) + Technique("V", "")));
    ASSERT_TRUE(effect->Reload());
    // Pointers taken before the reload must stay valid, since callers hold them. The old type wins
    // over the redeclared one, and p1 remains although the document no longer names it.
    EXPECT_EQ(effect->FindParameter("IN_Kept"), kept);
    EXPECT_EQ(kept->GetType(), 1);
    float value = 0.0f;
    kept->GetFloat(&value);
    EXPECT_EQ(value, 7.0f);
    EXPECT_NE(effect->FindParameter("IN_New"), nullptr);
    EXPECT_FALSE(effect->FindParameter("IN_New")->IsInBlock());
    EXPECT_EQ(effect->FindTechnique("T"), technique);
    EXPECT_EQ(technique->FindPass("p0"), first);
    EXPECT_EQ(technique->FindPass("p1"), second);
    EXPECT_NE(technique->FindPass("p2"), nullptr);
    EXPECT_NE(effect->FindTechnique("V"), nullptr);

    // A failed reload leaves everything as it was.
    WriteEffect("Merge.efo", "<Effect>");
    EXPECT_FALSE(effect->Reload());
    // The two techniques are T and the V merged in by the reload before.
    EXPECT_EQ(effect->GetTechniqueCount(), 2u);
}

TEST(EffectAttributesTest, IntegersReadAsDecimalAndRealsInTheCLocale)
{
    struct Case
    {
        const char* text;
        bool read;
        std::int32_t value;
    };
    // Reading stops at the first character that is no decimal digit, so "0x10" gives 0 and "7abc"
    // gives 7, both as successes. A number too large for 32 bits is held at the maximum instead of
    // wrapping.
    const Case cases[] = {
        {"12", true, 12},
        {" -3", true, -3},
        {"0x10", true, 0},
        {"7abc", true, 7},
        {"abc", false, 99},
        {"", false, 99},
        {"99999999999", true, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("<E A=\"") + c.text + "\"/>";
        const std::unique_ptr<XmlNode> document =
            XmlParser::Parse(text.data(), static_cast<std::uint32_t>(text.size()));
        // 99 is a marker: where nothing can be read, the call returns false and must leave the
        // caller's default alone.
        std::int32_t value = 99;
        EXPECT_EQ(EffectAttributes::ReadInt(*document->GetFirstChildElement(), "A", value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    const std::string text = "<E F=\"0.5, 1e1,-2\" G=\"1.5,x\"/>";
    const std::unique_ptr<XmlNode> document = XmlParser::Parse(text.data(), static_cast<std::uint32_t>(text.size()));
    float values[4] = {9, 9, 9, 9};
    // The return value counts the numbers read, at most the capacity passed in. Three are listed
    // here, so the fourth slot keeps its 9.
    EXPECT_EQ(EffectAttributes::ReadRealList(*document->GetFirstChildElement(), "F", values, 4), 3u);
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(values[1], 10.0f);
    EXPECT_EQ(values[2], -2.0f);
    EXPECT_EQ(values[3], 9.0f);
    // The list ends at the first entry that is not a number, and the 1.5 before it still counts.
    EXPECT_EQ(EffectAttributes::ReadRealList(*document->GetFirstChildElement(), "G", values, 4), 1u);
}

class EffectSourceTest : public EffectFolder
{
protected:
    static std::string Source(const std::string& code) { return FakeCompilerSource(code); }

    FakeCompilerInstalled compiler_;
};

TEST_F(EffectSourceTest, SkinnedAndPlainSourceEffectsCompileSeparately)
{
    // Line breaks, spaces and a tab are mixed in on purpose: the code must reach the compiler
    // unchanged.
    const std::string code = "float4 a;\n    float4 b;\n\tint c;";
    folder_.Write("Effects/Mat.shd", Source(code));
    RefHolder<Effect> plain = EffectManager::Instance().GetSourceEffect("Mat.shd", false);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(FakeCompiler::defines.empty());
    EXPECT_EQ(FakeCompiler::code, code);
    EXPECT_EQ(FakeCompiler::sourceName, "Effects/Mat.shd");

    RefHolder<Effect> skinned = EffectManager::Instance().GetSourceEffect("Mat.shd", true);
    ASSERT_TRUE(skinned);
    // The skinned flag is part of what identifies an effect, so one file yields two separate
    // effects.
    EXPECT_NE(skinned.Get(), plain.Get());
    EXPECT_EQ(FakeCompiler::defines, std::vector<std::string>{"SKIN_SUPPORT=1"});
    EXPECT_EQ(skinned->GetFlags(), Effect::kFromSource | Effect::kSkinned);
    EXPECT_NE(skinned->FindParameter("IN_Compiled"), nullptr);
    // Each compile result has to be given back, or it would leak.
    EXPECT_EQ(FakeCompiler::released, FakeCompiler::calls);

    // This request is answered by the effect still held, which the count of two compiles confirms.
    EXPECT_EQ(EffectManager::Instance().GetSourceEffect("Mat.shd", true).Get(), skinned.Get());
    EXPECT_EQ(FakeCompiler::calls, 2);
    EXPECT_TRUE(skinned->Reload());
    EXPECT_EQ(FakeCompiler::defines, std::vector<std::string>{"SKIN_SUPPORT=1"});
}

TEST_F(EffectSourceTest, InlineSourceCompilesOnceAndCannotReload)
{
    // The argument may be the source document itself instead of a file name. Such an effect gets a
    // fixed name, and with no file to read again its reload fails without calling the compiler.
    const std::string inline_ = Source("float4 x;");
    RefHolder<Effect> effect = EffectManager::Instance().GetSourceEffect(inline_.c_str(), false);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetSourceName(), String("<XML>"));
    EXPECT_EQ(FakeCompiler::sourceName, "Effects/<XML>");
    EXPECT_FALSE(effect->Reload());
    EXPECT_EQ(FakeCompiler::calls, 1);
}

TEST_F(EffectSourceTest, FailuresGiveNoEffect)
{
    folder_.Write("Effects/Mat.shd", Source("float4 a;"));
    folder_.Write("Effects/Empty.shd", Source(""));
    folder_.Write("Effects/NoRoot.shd", "<Other><GeneratedCode>x</GeneratedCode></Other>");
    EffectManager& manager = EffectManager::Instance();
    EXPECT_FALSE(manager.GetSourceEffect("Missing.shd", false));
    EXPECT_FALSE(manager.GetSourceEffect("Empty.shd", false));
    EXPECT_FALSE(manager.GetSourceEffect("NoRoot.shd", false));
    // All three are turned away before the compiler is reached: no file, no code, and the wrong
    // root element.
    EXPECT_EQ(FakeCompiler::calls, 0);

    FakeCompiler::fail = true;
    EXPECT_FALSE(manager.GetSourceEffect("Mat.shd", false));
    // A failed compile also hands back a result, and it must be released like a good one.
    EXPECT_EQ(FakeCompiler::released, 1);

    // Without the compiler library nothing builds from source.
    ShaderCompilerLibrary::SetStandIn(nullptr);
    // The forced failure is switched off, so only the absent library can explain the missing
    // effect. The call count staying at 1 confirms it.
    FakeCompiler::fail = false;
    EXPECT_FALSE(manager.GetSourceEffect("Mat.shd", false));
    EXPECT_EQ(FakeCompiler::calls, 1);
}
} // namespace
