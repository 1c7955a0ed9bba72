/*
 * Checks that particle effect files of versions 2 to 5 read into the right fields and that broken
 * ones are refused. Bytes come from ParticleFileWriter, either from a sample effect or laid out
 * item by item, and pass through a ParticleStreamReader into ParticleEffectData::Read; the tests
 * then look at the fields, or write them out again and compare bytes. After a refused read the
 * data must look as if nothing had been read. The last tests load files by name through the
 * resource manager and copy one effect to another.
 */
#include "support/ParticleStateTest.h"
#include "TempFolder.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleStreamReader.h"
#include "tools/ParticleFileWriter.h"
#include "tools/ParticleSamples.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The result is that of Read alone: opening is expected to succeed even for no bytes at all, since
// the cut-file test starts at length 0. The name is what error messages show in brackets.
bool ReadBytes(ParticleEffectData& data, const Bytes& bytes, const char* name = "test.prt")
{
    ParticleStreamReader reader;
    EXPECT_TRUE(reader.OpenBytes(bytes.data(), bytes.size(), String(name)));
    return data.Read(reader);
}

void ExpectEmpty(const ParticleEffectData& data)
{
    EXPECT_TRUE(data.name.IsEmpty());
    EXPECT_TRUE(data.emitters.empty());
    EXPECT_TRUE(data.modelEmitters.empty());
    EXPECT_TRUE(data.entries.empty());
    EXPECT_EQ(data.boundsMin.x, -5.0f);
    EXPECT_EQ(data.boundsMax.z, 10.0f);
    // The screen flash sample has this set, so globals kept from a read that failed later on would
    // show here.
    EXPECT_FALSE(data.globals.screenSpace);
}

// A global block laid out item by item, in file order, with a value of
// its own in every field.
void WriteHandLaidGlobals(ParticleFileWriter& w)
{
    // Files below version 4 have no such item, so writing it there would shift all that follows.
    if (w.MinorVersion() >= 4)
        w.Bool(true); // globalFlag
    w.Bool(true);   // screenSpace
    w.Int32(320);   // hitWidth
    w.Int32(240);   // hitHeight
    w.Float(6.0f);  // maxEmitters
    w.Float(1.5f);  // globalValue1
    w.Int32(-7);    // globalInt1
    for (float v : {2.0f, 3.0f, 4.0f})
        w.Float(v);
    w.Bool(true); // globalFlag2
    for (float v : {5.0f, 6.0f, 7.0f})
        w.Float(v);
    for (bool v : {false, true, false})
        w.Bool(v);
    for (int i = 0; i < 12; ++i)
    {
        ParticleCurveSpline spline;
        spline.name = String(("g" + std::to_string(i)).c_str());
        // Key counts run 0, 1, 2, 0 and so on, up to 2 for g11, so the reader has to step over
        // lists of differing length to find the next name.
        spline.keys.resize(static_cast<std::size_t>(i % 3));
        w.Spline(spline);
    }
    for (int i = 0; i < 12; ++i)
    {
        ParticleCurve curve;
        // Curve i holds i samples of value i and a constant of 100 + i: curve 5 has five 5s, curve
        // 11 a constant of 111, and curve 0 no samples at all. Only curve 3 is marked constant.
        curve.samples.assign(static_cast<std::size_t>(i), static_cast<float>(i));
        curve.isConstant = static_cast<std::uint8_t>(i == 3);
        curve.constantValue = 100.0f + static_cast<float>(i);
        w.Curve(curve);
    }
    for (bool v : {true, false, false, false, false, true})
        w.Bool(v);
    // Last in the block, so it reads as 99 only if what comes before it took up the right number
    // of bytes.
    w.Int32(99); // globalInt2
}

class ParticleEffectFileTest : public ParticleStateTest
{
};
} // namespace

TEST_F(ParticleEffectFileTest, SampleFilesOfEveryVersionReadToTheirFields)
{
    struct Case
    {
        std::uint16_t version;
        // Version 2 has neither this flag nor the light text, and the missing items must read as
        // false and empty.
        bool globalFlag;
        const char* lightText;
    };
    for (const Case c : {Case{2, false, ""}, Case{4, true, "flash light"}, Case{5, true, "flash light"}})
    {
        SCOPED_TRACE(c.version);
        ParticleEffectData spark;
        ASSERT_TRUE(ReadBytes(spark, ParticleFileWriter::Write(*ParticleSamples::MakeSparkBurst(), c.version)));
        EXPECT_STREQ(spark.name.CStr(), "SparkBurst");
        ASSERT_EQ(spark.emitters.size(), 1u);
        ASSERT_EQ(spark.modelEmitters.size(), 1u);
        ASSERT_EQ(spark.entries.size(), 2u);
        const ParticleEmitterData& burst = *spark.emitters[0];
        // Files before version 5 count the steps from the seconds.
        EXPECT_EQ(burst.lifeFrames, 315);
        EXPECT_EQ(spark.modelEmitters[0]->lifeFrames, 7);
        EXPECT_EQ(burst.lightFlags, 16);
        EXPECT_EQ(burst.lightInnerFactor, 2.0f);
        EXPECT_EQ(burst.lightOuterFactor, 1.0f);
        EXPECT_EQ(burst.lightConeAngle, 45.0f);
        EXPECT_EQ(burst.lightValue, 0.0f);
        EXPECT_EQ(burst.lightBrightness, 200.0f);
        EXPECT_EQ(burst.lightScale, 100.0f);
        EXPECT_EQ(burst.spawnFlags, 3);
        // Spline keys are read past; the names stay.
        EXPECT_TRUE(burst.curves.splines[12].keys.empty());
        EXPECT_STREQ(burst.curves.splines[12].name.CStr(), "emission");
        EXPECT_EQ(burst.curves.curves[12].isConstant, 1);
        EXPECT_EQ(burst.curves.curves[12].constantValue, 40.0f);
        EXPECT_EQ(burst.curves.curves[14].samples, (std::vector<float>{4.0f, 3.5f, 3.0f}));
        EXPECT_TRUE(burst.curves.fixedPairs[7]);
        EXPECT_FALSE(burst.curves.fixedPairs[6]);
        const ModelEmitterData& particle = *spark.modelEmitters[0];
        EXPECT_STREQ(particle.textureNames.at(0).CStr(), "Textures/spark.dds");
        EXPECT_EQ(particle.gravity, -9.8f);
        EXPECT_EQ(particle.curves.curves[18].samples.size(), 4u);
        EXPECT_TRUE(spark.entries[0]->IsPlayable());
        EXPECT_EQ(spark.entries[0]->runCount, 3);
        EXPECT_STREQ(spark.entries[1]->childNames.at(0).CStr(), "main");
        EXPECT_TRUE(spark.entries[1]->IsPlayable());
        EXPECT_EQ(spark.boundsMax.z, 4.0f);

        ParticleEffectData flash;
        ASSERT_TRUE(ReadBytes(flash, ParticleFileWriter::Write(*ParticleSamples::MakeScreenFlash(), c.version)));
        EXPECT_EQ(flash.globals.globalFlag, c.globalFlag);
        EXPECT_TRUE(flash.IsScreenSpace());
        EXPECT_EQ(flash.GetHitWidth(), 200);
        const ParticleEmitterData& emitter = *flash.emitters.at(0);
        // 0.05 s is 1.5 steps in single precision: an exact half adds nothing.
        EXPECT_EQ(emitter.lifeFrames, 1);
        EXPECT_EQ(emitter.lightFlags, 0);
        EXPECT_STREQ(emitter.lightText.CStr(), c.lightText);
        EXPECT_EQ(emitter.locatorNames.size(), 2u);
        const ModelEmitterData& trail = *flash.modelEmitters.at(0);
        EXPECT_EQ(trail.lifeFrames, 60);
        // Trail mode and sheet step share one packed value in the file, which is taken apart on
        // reading.
        EXPECT_EQ(trail.trailMode, 1);
        EXPECT_EQ(trail.sheetStepU, -1.0f);
        EXPECT_EQ(trail.layer, 2);
    }
}

TEST_F(ParticleEffectFileTest, WritingWhatWasReadGivesTheSameBytes)
{
    for (const auto& make : {ParticleSamples::MakeSparkBurst, ParticleSamples::MakeScreenFlash})
    {
        // Spline keys are the one thing a read drops.
        std::unique_ptr<ParticleEffectData> effect = make();
        // Without this the first write would carry keys that the second, made from the data read
        // back, lacks, and the bytes could not match.
        for (const RefHolder<ParticleEmitterData>& emitter : effect->emitters)
        {
            for (ParticleCurveSpline& spline : emitter->curves.splines)
                spline.keys.clear();
        }
        for (const RefHolder<ModelEmitterData>& particle : effect->modelEmitters)
        {
            for (ParticleCurveSpline& spline : particle->curves.splines)
                spline.keys.clear();
        }
        for (std::uint16_t version : {2, 4, 5})
        {
            SCOPED_TRACE(version);
            const Bytes written = ParticleFileWriter::Write(*effect, version);
            ParticleEffectData data;
            ASSERT_TRUE(ReadBytes(data, written));
            // Bytes are compared, not fields: what version 2 cannot hold is missing from both
            // writes and so does not count as a difference.
            EXPECT_EQ(ParticleFileWriter::Write(data, version), written);
        }
    }
}

TEST_F(ParticleEffectFileTest, HandLaidGlobalBlockReadsInFileOrder)
{
    // The leading half of the version number goes from all zeros to all ones, yet the reader must
    // still take 5 as the minor version and read on.
    for (const std::uint16_t leading : {0x0000, 0xFFFF})
    {
        SCOPED_TRACE(leading);
        ParticleFileWriter w(5);
        w.Version(leading);
        // A name of 5 bytes with a NUL inside: the text stops there, the
        // reading goes on after all 5.
        w.Text("ab\0cd", 5);
        WriteHandLaidGlobals(w);
        // Counts of 0 for emitters, particle definitions and entries, which puts the bounds
        // straight after them.
        for (int list = 0; list < 3; ++list)
            w.Int32(0);
        // Two corners of four floats, the lower one first: -4 is boundsMin.w and the 1 after it
        // boundsMax.x.
        for (float v : {-1.0f, -2.0f, -3.0f, -4.0f, 1.0f, 2.0f, 3.0f, 4.0f})
            w.Float(v);

        ParticleStreamReader reader;
        ASSERT_TRUE(reader.OpenBytes(w.Bytes().data(), w.Bytes().size(), String("globals.prt")));
        ParticleEffectData data;
        ASSERT_TRUE(data.Read(reader));
        EXPECT_EQ(reader.GetMinorVersion(), 5);
        EXPECT_EQ(data.name.Length(), 2u);
        EXPECT_STREQ(data.name.CStr(), "ab");
        const ParticleEffectGlobals& g = data.globals;
        EXPECT_TRUE(g.globalFlag);
        EXPECT_TRUE(g.screenSpace);
        EXPECT_EQ(g.hitWidth, 320);
        EXPECT_EQ(g.hitHeight, 240);
        EXPECT_EQ(g.maxEmitters, 6.0f);
        EXPECT_EQ(g.globalValue1, 1.5f);
        EXPECT_EQ(g.globalInt1, -7);
        EXPECT_EQ(g.globalValues2[2], 4.0f);
        EXPECT_TRUE(g.globalFlag2);
        EXPECT_EQ(g.globalValues3[0], 5.0f);
        EXPECT_TRUE(g.globalFlags3[1]);
        EXPECT_FALSE(g.globalFlags3[2]);
        EXPECT_STREQ(g.curves.splines[11].name.CStr(), "g11");
        EXPECT_EQ(g.curves.curves[5].samples, std::vector<float>(5, 5.0f));
        EXPECT_EQ(g.curves.curves[3].isConstant, 1);
        EXPECT_EQ(g.curves.curves[11].constantValue, 111.0f);
        EXPECT_TRUE(g.curves.fixedPairs[0]);
        EXPECT_TRUE(g.curves.fixedPairs[5]);
        EXPECT_EQ(g.globalInt2, 99);
        EXPECT_EQ(data.boundsMin.w, -4.0f);
        EXPECT_EQ(data.boundsMax.x, 1.0f);
    }
}

TEST_F(ParticleEffectFileTest, HandLaidEntryReadsInFileOrder)
{
    ParticleFileWriter w(3);
    w.Version();
    w.Text(String("entries"));
    WriteHandLaidGlobals(w);
    // No emitters, no particle definitions and then one entry, whose own fields follow its count.
    w.Int32(0);
    w.Int32(0);
    w.Int32(1);
    for (const char* text : {"Glow", "a", "b", "c"})
        w.Text(String(text));
    w.Int32(-1);      // emitterIndex
    w.Int32(-1);      // modelEmitterIndex
    w.Float(0.5f);    // startDelaySeconds
    w.Int32(1);       // loopMode
    // 65538 needs more than 16 bits; a count cut to 16 would read as 2.
    w.Int32(0x10002); // runCount
    w.Float(0.25f);   // loopGapSeconds
    // These flags are stored as whole integers, and writing 5 shows that a value other than 1 must
    // read as true as well.
    for (int flag : {1, 0, 0, 1, 0, 1, 1})
        w.Int32(flag * 5);
    w.TextList({String("x"), String("y")});
    w.Bool(false); // skip
    w.Bool(true);  // entryFlag4
    for (int i = 0; i < 8; ++i)
        w.Float(0.0f);

    ParticleEffectData data;
    ASSERT_TRUE(ReadBytes(data, w.Bytes()));
    // Version 3 has no global flag.
    EXPECT_FALSE(data.globals.globalFlag);
    EXPECT_TRUE(data.globals.screenSpace);
    EXPECT_EQ(data.globals.globalInt2, 99);
    ASSERT_EQ(data.entries.size(), 1u);
    const EmitterEntry& e = *data.entries[0];
    EXPECT_STREQ(e.name.CStr(), "Glow");
    EXPECT_STREQ(e.names2[2].CStr(), "c");
    EXPECT_EQ(e.startDelaySeconds, 0.5f);
    EXPECT_EQ(e.runCount, 0x10002);
    EXPECT_EQ(e.loopGapSeconds, 0.25f);
    EXPECT_TRUE(e.randomStart);
    EXPECT_FALSE(e.isHitMask);
    EXPECT_TRUE(e.disabled);
    EXPECT_TRUE(e.keepParticlesOnStop);
    EXPECT_TRUE(e.childrenOnly);
    ASSERT_EQ(e.childNames.size(), 2u);
    EXPECT_STREQ(e.childNames[1].CStr(), "y");
    EXPECT_FALSE(e.skip);
    EXPECT_TRUE(e.entryFlag4);
    EXPECT_FALSE(e.IsPlayable());
}

TEST_F(ParticleEffectFileTest, PackedSheetValueSplitsIntoTrailModeAndStep)
{
    struct Case
    {
        std::uint16_t trailMode;
        float sheetStepU;
        // Differs from the step written only in the first row, where 0 comes back as 1.
        float expected;
    };
    // A high half of 0 stands for a step of 1; 0xFF9C is -100 hundredths.
    for (const Case c : {Case{0, 0.0f, 1.0f}, Case{7, -1.0f, -1.0f}, Case{0xFFFF, 0.5f, 0.5f}})
    {
        std::unique_ptr<ParticleEffectData> effect = ParticleSamples::MakeSparkBurst();
        // The low 16 bits hold the mode and the high 16 the step in hundredths. For mode 0xFFFF
        // and step 0.5 the high half is 50, and the full low half must not spill into it.
        effect->modelEmitters[0]->trailMode = c.trailMode;
        effect->modelEmitters[0]->sheetStepU = c.sheetStepU;
        ParticleEffectData data;
        ASSERT_TRUE(ReadBytes(data, ParticleFileWriter::Write(*effect, 5)));
        EXPECT_EQ(data.modelEmitters[0]->trailMode, c.trailMode);
        EXPECT_EQ(data.modelEmitters[0]->sheetStepU, c.expected);
    }
}

TEST_F(ParticleEffectFileTest, EveryCutOfAFileIsRefusedAndLeavesNothingRead)
{
    const Bytes whole = ParticleFileWriter::Write(*ParticleSamples::MakeScreenFlash(), 5);
    // Runs from no bytes at all to one byte short of the whole file, so the end falls at each
    // possible place, in the middle of counts and strings too.
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        ParticleEffectData data;
        testing::internal::CaptureStderr();
        const bool read = ReadBytes(data, cut);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(read) << length;
        ExpectEmpty(data);
        ASSERT_EQ(said.find("[test.prt]"), said.find('['));
        // One line for each refused file: once a read has failed, the reads that follow it must
        // not report again.
        ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST_F(ParticleEffectFileTest, ImpossibleCountsLengthsAndIndicesAreRefused)
{
    for (const ParticleSamples::SampleFile& file : ParticleSamples::MakeDamagedFiles())
    {
        SCOPED_TRACE(file.name);
        ParticleEffectData data;
        // The messages are not compared here, only kept out of the test output. The matching
        // GetCapturedStderr has to follow in each pass, because Google Test allows one stderr
        // capture at a time.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadBytes(data, file.bytes));
        testing::internal::GetCapturedStderr();
        ExpectEmpty(data);
    }

    struct Case
    {
        const char* what;
        // The sample has one emitter and one particle definition, so 0 is the last valid index and
        // 1 is already past the end. INT_MIN and -2 are taken as no index, just as -1 is.
        std::int32_t emitterIndex;
        std::int32_t modelEmitterIndex;
        bool disabled;
        // Such an entry needs no particle definition, so 9 is accepted there, but its emitter
        // index still counts and 3 is refused.
        bool childrenOnly;
        bool accepted;
    };
    // A playable entry must index inside the lists; one that never plays
    // may point anywhere, as a hit-mask entry whose definition is gone does.
    for (const Case c : {Case{"none", -1, -1, false, false, true}, Case{"last", 0, 0, false, false, true},
                         Case{"past emitters", 1, 0, false, false, false},
                         Case{"past definitions", 0, 1, false, false, false},
                         Case{"far negative", INT_MIN, -2, false, false, true},
                         Case{"disabled past both", 5, 5, true, false, true},
                         Case{"children only past definitions", 0, 9, false, true, true},
                         Case{"children only past emitters", 3, -1, false, true, false}})
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ParticleEffectData> effect = ParticleSamples::MakeSparkBurst();
        effect->entries[0]->emitterIndex = c.emitterIndex;
        effect->entries[0]->modelEmitterIndex = c.modelEmitterIndex;
        effect->entries[0]->disabled = c.disabled;
        effect->entries[0]->childrenOnly = c.childrenOnly;
        ParticleEffectData data;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadBytes(data, ParticleFileWriter::Write(*effect, 5)), c.accepted);
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(ParticleEffectFileTest, StringAndListLengthsBeyondTheFileReadNothing)
{
    ParticleFileWriter w(5);
    // Read as a string length this asks for 2147483632 bytes with only 12 behind it, and must fail
    // with the text left empty.
    w.Int32(0x7FFFFFF0);
    w.Int32(3);
    w.Int32(0);
    w.Int32(-1);
    ParticleStreamReader reader;
    ASSERT_TRUE(reader.OpenBytes(w.Bytes().data(), w.Bytes().size(), String("lists.prt")));
    String text;
    EXPECT_FALSE(reader.ReadString(text));
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_TRUE(text.IsEmpty());

    // Opening again starts the reader afresh after the failure, four bytes in, so the 3 is now a
    // list count with only two words, 0 and -1, behind it.
    ASSERT_TRUE(reader.OpenBytes(w.Bytes().data() + 4, w.Bytes().size() - 4, String("lists.prt")));
    std::vector<String> list;
    EXPECT_FALSE(reader.ReadStringList(list));
    // No strings are handed over from a list that cannot be completed, and the word -1 is still
    // unread for the next call.
    EXPECT_TRUE(list.empty());
    // Past the end every read gives zero.
    EXPECT_EQ(reader.ReadInt32(), -1);
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_EQ(reader.ReadFloat(), 0.0f);
}

TEST_F(ParticleEffectFileTest, FilesLoadThroughTheResourceManager)
{
    TempFolder folder;
    GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    folder.Write("flash.prt", ParticleFileWriter::Write(*ParticleSamples::MakeScreenFlash(), 4));
    // Unlike missing.prt this file is there to be found, and refusing it must produce a message
    // that carries its name.
    folder.Write("empty.prt", Bytes{});

    ParticleEffectData data;
    ASSERT_TRUE(data.LoadFile(String("flash.prt")));
    EXPECT_STREQ(data.fileName.CStr(), "flash.prt");
    EXPECT_STREQ(data.entries.at(0)->name.CStr(), "Flash");

    bool screenSpace = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Gets the screen flag and hit size from the file name alone, with no ParticleEffectData for
    // the caller to fill.
    ASSERT_TRUE(ReadParticleEffectHeader(String("flash.prt"), screenSpace, width, height));
    EXPECT_TRUE(screenSpace);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 120);

    ParticleEffectData missing;
    EXPECT_FALSE(missing.LoadFile(String("missing.prt")));
    EXPECT_FALSE(ReadParticleEffectHeader(String("missing.prt"), screenSpace, width, height));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(missing.LoadFile(String("empty.prt")));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[empty.prt]"), std::string::npos);
    // The resource manager outlives this test, so the root set above must not be left in place for
    // the next one.
    GetResourceManager().SetRootFolder(String());
}

TEST_F(ParticleEffectFileTest, AssignmentCopiesEveryRecordIntoOneOfItsOwn)
{
    std::unique_ptr<ParticleEffectData> source = ParticleSamples::MakeSparkBurst();
    ParticleEffectData copy;
    copy = *source;
    ASSERT_EQ(copy.emitters.size(), 1u);
    EXPECT_NE(copy.emitters[0].Get(), source->emitters[0].Get());
    // One reference means that the record is not shared with the source, so a change to the copy
    // cannot reach it.
    EXPECT_EQ(copy.emitters[0]->GetRefCount(), 1);
    EXPECT_EQ(copy.entries.size(), 2u);
    // Comparing the written bytes covers the stored fields that are not checked one by one above.
    EXPECT_EQ(ParticleFileWriter::Write(copy, 5), ParticleFileWriter::Write(*source, 5));
}
