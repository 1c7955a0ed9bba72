/*
 * Checks a curve made of points with tangents, its XML form, and the sets and manager that hold
 * such curves. The curve tests build an envelope point by point or read it from XML text, then
 * sample it inside and outside its range. The set tests run in a test folder: one saves a set,
 * parses the file, rebuilds the set from the elements and compares the two files' content. The
 * manager is shared by the whole process, so the fixture destroys it after each test.
 */
#include "core/XmlNode.h"
#include "core/XmlParser.h"
#include "script/Envelope.h"
#include "script/EnvelopeSet.h"
#include "script/EnvelopeSetManager.h"
#include "support/ScriptFolderTest.h"
#include "support/XmlContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace
{
    // Looped only once every point is in: a loop copies its first point's y
    // to its last.
    Envelope Through(std::initializer_list<std::pair<float, float>> points, bool looped = false)
    {
        Envelope envelope;
        for (const auto& [x, y] : points)
            envelope.AddPoint(x, y);
        envelope.SetLooped(looped);
        return envelope;
    }

    // The first element of the XML text.
    std::unique_ptr<XmlNode> Parse(const std::string& text)
    {
        // Gives back the document node, which owns the tree. Callers take the root with
        // GetFirstChildElement and have to keep the document alive while they use it.
        return XmlParser::Parse(text.data(), static_cast<std::uint32_t>(text.size()));
    }

    // Gives each test a script folder and a manager without sets from the test before.
    class EnvelopeSetTest : public ScriptFolderTest
    {
    protected:
        void TearDown() override
        {
            // Goes before the base class takes down the folder fixture, in reverse order of
            // set-up.
            DestroyEnvelopeSetManager();
            ScriptFolderTest::TearDown();
        }
    };
}

TEST(Envelope, InterpolatesBetweenItsPointsAndHoldsItsEnds)
{
    // The slope between the points is (1 - 0) / (1 - 0) = 1, so both tangents are 1 and the curve
    // is a straight line. Outside 0 to 1 it holds the end values and does not go on along the
    // slope.
    const Envelope line = Through({{0, 0}, {1, 1}});
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 0.5f);
    EXPECT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(line.Evaluate(2.0f), 1.0f);
    EXPECT_EQ(line.GetPoint(0).outTangent, 1.0f);
    EXPECT_EQ(line.GetPoint(0).inTangent, 1.0f);
    EXPECT_EQ(line.GetSpan(), 1.0f);
    EXPECT_EQ(line.GetMeanY(), 0.5f);

    // Without points the value is 0; with a single point it is that point's y everywhere.
    EXPECT_EQ(Envelope().Evaluate(3.0f), 0.0f);
    EXPECT_EQ(Through({{4, 7}}).Evaluate(0.0f), 7.0f);
    // The second point goes before the first, of equal x.
    EXPECT_EQ(Through({{1, 3}, {1, 4}}).Evaluate(1.0f), 4.0f);

    // With all y below zero, a maximum search that began at 0 would wrongly answer 0.
    const Envelope negative = Through({{0, -5}, {1, -2}});
    EXPECT_EQ(negative.GetMaxY(), -2.0f);
    EXPECT_EQ(negative.GetMinY(), -5.0f);
}

TEST(Envelope, LoopsWithThePeriodOfItsSpan)
{
    // The span is 1, so 1.25, -0.75 and 7.25 all wrap to 0.25.
    const Envelope loop = Through({{0, 0}, {0.5f, 1}, {1, 0}}, true);
    // The exact height is left open; it need only be above 0 and repeat in each period.
    const float quarter = loop.Evaluate(0.25f);
    EXPECT_GT(quarter, 0.0f);
    EXPECT_FLOAT_EQ(loop.Evaluate(1.25f), quarter);
    EXPECT_FLOAT_EQ(loop.Evaluate(-0.75f), quarter);
    EXPECT_FLOAT_EQ(loop.Evaluate(7.25f), quarter);

    // A loop of no length has nothing to repeat but its first value, where
    // the period would divide by zero.
    const Envelope still = Through({{2, 5}, {2, 7}}, true);
    EXPECT_EQ(still.Evaluate(3.0f), still.GetPoint(0).y);
    EXPECT_EQ(still.Evaluate(-1.0f), still.GetPoint(0).y);
    // Nor has a loop whose x are no numbers: its span is not even positive,
    // and wrapping by it would never reach the first point.
    const std::unique_ptr<XmlNode> document =
        Parse("<Envelope looped=\"1\"><Points><P x=\"nan\" y=\"6\" /><P x=\"nan\" /></Points></Envelope>");
    Envelope unknown;
    // Read accepts nan as an x, and the answer is the first point's y, 6.
    ASSERT_TRUE(unknown.Read(*document->GetFirstChildElement()));
    EXPECT_EQ(unknown.Evaluate(0.0f), 6.0f);
}

TEST(Envelope, TensionFlattensTheTangentsAtItsPoint)
{
    Envelope hill = Through({{0, 0}, {1, 1}, {2, 0}});
    // Full tension makes the tangent exactly 0, so the curve is level as it passes the peak.
    hill.SetPointTension(1, 1.0f);
    EXPECT_EQ(hill.GetPoint(1).outTangent, 0.0f);
    EXPECT_EQ(hill.GetPoint(0).inTangent, 0.0f);
    EXPECT_EQ(hill.GetPointTension(1), 1.0f);

    // Out-of-range indices change and read nothing.
    hill.SetPointBias(-1, 1.0f);
    // Three points have indices 0 to 2, so 3 is the first one past the end.
    hill.SetPointContinuity(3, 1.0f);
    hill.SetPointY(3, 9.0f);
    hill.RemovePoint(3);
    EXPECT_EQ(hill.GetPointBias(-1), 0.0f);
    EXPECT_EQ(hill.GetPointContinuity(3), 0.0f);
    // Reading outside the range yields a point with y 0; the 9 written above must not turn up.
    EXPECT_EQ(hill.GetPoint(3).y, 0.0f);
    EXPECT_EQ(hill.GetCount(), 3u);

    // On a loop the closing point is the first one.
    Envelope loop = Through({{0, 0}, {1, 1}, {2, 0}}, true);
    // Writing to the last point of a loop changes the first as well, so the ends still meet.
    loop.SetPointY(2, 4.0f);
    EXPECT_EQ(loop.GetPoint(0).y, 4.0f);
    EXPECT_EQ(loop.GetPoint(2).y, 4.0f);
}

TEST(Envelope, PointsGoBeforeThoseOfEqualX)
{
    Envelope envelope = Through({{0, 0}, {1, 1}});
    // AddPoint sorts by x whatever the order of the calls: 0.5 lands in the middle, -1 at the
    // front, and the new point at x 1 goes ahead of the old one.
    envelope.AddPoint(0.5f, 2.0f);
    envelope.AddPoint(1.0f, 3.0f);
    envelope.AddPoint(-1.0f, 4.0f);
    const float expected[][2] = {{-1, 4}, {0, 0}, {0.5f, 2}, {1, 3}, {1, 1}};
    ASSERT_EQ(envelope.GetCount(), 5u);
    for (std::int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(envelope.GetPoint(i).x, expected[i][0]) << i;
        EXPECT_EQ(envelope.GetPoint(i).y, expected[i][1]) << i;
    }
    // Takes out the point at x -1, after which the smallest x is 0 again.
    envelope.RemovePoint(0);
    EXPECT_EQ(envelope.GetMinX(), 0.0f);
}

TEST(Envelope, SamplesSlopesAndIntegrals)
{
    // Nine samples from 0 to 1 with both ends included are 1/8 apart, so the fifth falls on the
    // peak at 0.5. Zero samples give 0.
    const Envelope peak = Through({{0, 0}, {0.5f, 2}, {1, 0}});
    EXPECT_NEAR(peak.GetMaxValue(0, 1, 9), 2.0f, 1e-5f);
    EXPECT_EQ(peak.GetMinValue(0, 1, 9), 0.0f);
    EXPECT_EQ(peak.GetMaxValue(0, 1, 0), 0.0f);
    // The slope is measured over a small step around x, so it is compared with a wide tolerance.
    EXPECT_NEAR(Through({{0, 0}, {1, 1}}).GetSlope(0.5f, 0.01f), 1.0f, 0.05f);

    const Envelope constant = Through({{0, 3}, {1, 3}});
    EXPECT_NEAR(constant.Integrate(0, 1), 3.0f, 1e-5f);
    // The range reaches past both ends, where the curve holds its value: 6 * 3 = 18.
    EXPECT_NEAR(constant.Integrate(-2, 4), 18.0f, 1e-4f);
    EXPECT_EQ(constant.Integrate(1, 1), 0.0f);
    // A reversed range gives 0, not the negative integral.
    EXPECT_EQ(constant.Integrate(1, 0), 0.0f);
}

TEST(Envelope, ReadsAndWritesItsElement)
{
    Envelope written = Through({{0, 1}, {2, -3.5f}});
    // A nonzero continuity is written as C. Zero settings are left out, so the point has just x, y
    // and C.
    written.SetPointContinuity(0, 0.5f);
    // The 8 is the length of the name.
    XmlNode element(XmlNodeKind::Element, "Envelope", 8);
    ASSERT_TRUE(written.Write(&element));
    EXPECT_FALSE(written.Write(nullptr));
    EXPECT_STREQ(element.FindAttribute("looped")->CStr(), "0");
    // Goes down two levels, from the envelope through its Points element to the first P.
    const XmlNode& first = *element.GetFirstChildElement()->GetFirstChildElement();
    ASSERT_EQ(first.GetAttributes().size(), 3u);
    EXPECT_STREQ(first.FindAttribute("x")->CStr(), "0.000000");
    EXPECT_STREQ(first.FindAttribute("C")->CStr(), "0.500000");
    EXPECT_EQ(first.FindAttribute("T"), nullptr);

    // Numbers are written with six decimals; -3.5 and 0.5 survive that exactly, so plain equality
    // will do.
    Envelope read;
    ASSERT_TRUE(read.Read(element));
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.GetPoint(1).y, -3.5f);
    EXPECT_EQ(read.GetPointContinuity(0), 0.5f);
    // A second read appends.
    ASSERT_TRUE(read.Read(element));
    EXPECT_EQ(read.GetCount(), 4u);

    // Read takes any element name, finds Points behind other elements and skips children other
    // than P. A P with an unreadable or missing number still counts as a point. The result is
    // false when no point was read, yet the looped flag has been taken by then: "2" sets it and
    // "-1" does not.
    const struct
    {
        const char* text;
        bool read;
        std::uint32_t points;
        bool looped;
    } cases[] = {
        {"<Envelope looped=\"1\"><Points><P x=\"2\" y=\"zz\" T=\"1\" /><Other /><P y=\"5\" /></Points></Envelope>",
         true, 2, true},
        {"<Envelope looped=\"2\" />", false, 0, true},
        {"<Envelope><Points><Q /></Points></Envelope>", false, 0, false},
        {"<Anything looped=\"-1\"><Other /><Points><P x=\"1\" /></Points></Anything>", true, 1, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.text);
        const std::unique_ptr<XmlNode> document = Parse(test.text);
        Envelope envelope;
        EXPECT_EQ(envelope.Read(*document->GetFirstChildElement()), test.read);
        EXPECT_EQ(envelope.GetCount(), test.points);
        EXPECT_EQ(envelope.IsLooped(), test.looped);
    }
}

TEST(Envelope, PointsOutOfOrderStayFinite)
{
    // Read keeps the file's order: here the neighbours of the middle point
    // share one x, which the tangents must not divide by.
    const std::unique_ptr<XmlNode> document =
        Parse("<Envelope><Points><P x=\"1\" /><P x=\"0\" /><P x=\"1\" y=\"1\" /></Points></Envelope>");
    Envelope envelope;
    // AddPoint would have sorted these; Read leaves x at 1, 0, 1, so the distance across the
    // middle point is 1 - 1 = 0.
    ASSERT_TRUE(envelope.Read(*document->GetFirstChildElement()));
    for (std::int32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(std::isfinite(envelope.GetPoint(i).outTangent)) << i;
        EXPECT_TRUE(std::isfinite(envelope.GetPoint(i).inTangent)) << i;
    }
    EXPECT_TRUE(std::isfinite(envelope.Evaluate(0.5f)));
}

TEST_F(EnvelopeSetTest, SavedSetReadsBackTheSame)
{
    EnvelopeSet set;
    set.GetLabel() = ObjectLabel(7, "engine hum", nullptr);
    *set.AddEnvelope() = Through({{0, 0}, {0.5f, 1}, {1, 0}}, true);
    *set.AddEnvelope() = Through({{-1, 2.25f}, {3, 4}});
    // Set on the second envelope so that the round trip also covers a point setting with a
    // negative value.
    set.GetEnvelope(1)->SetPointBias(1, -0.25f);
    // Saving also makes the given path the set's own.
    ASSERT_TRUE(set.Save("Fx/hum.env"));
    EXPECT_EQ(set.GetPath(), "Fx/hum.env");

    const std::string text = Read("Fx/hum.env");
    // Searching backwards from position 0 can match only at the start, so this tests how the file
    // begins.
    EXPECT_EQ(text.rfind("<EnvelopeSet Id=\"7\" textId=\"engine hum\">", 0), 0u) << text;
    const std::unique_ptr<XmlNode> document = Parse(text);
    ASSERT_NE(document, nullptr);
    EnvelopeSet reread;
    // The loop below reads envelopes alone, so the label is given by hand; without it the second
    // file would differ from the first.
    reread.GetLabel() = ObjectLabel(7, "engine hum", nullptr);
    for (const XmlNode* element = document->GetFirstChildElement()->GetFirstChildElement(); element;
         element = element->GetNextSibling())
        EXPECT_TRUE(reread.AddEnvelope()->Read(*element));
    ASSERT_EQ(reread.GetEnvelopeCount(), 2u);
    EXPECT_TRUE(reread.GetEnvelope(0)->IsLooped());
    EXPECT_EQ(reread.GetEnvelope(1)->GetPointBias(1), -0.25f);
    EXPECT_EQ(reread.GetEnvelope(2), nullptr);
    EXPECT_EQ(reread.GetEnvelope(-1), nullptr);
    ASSERT_TRUE(reread.Save("Fx/again.env"));
    EXPECT_EQ(XmlContent(Read("Fx/again.env")), XmlContent(text));

    // A path must fit the set's 400 characters, its end included.
    const std::string longest(EnvelopeSet::kMaxPath, 'p');
    EXPECT_TRUE(set.SetPath(longest.c_str()));
    // One character too many makes Save fail, and the set must keep the path it had.
    EXPECT_FALSE(set.Save((longest + "p").c_str()));
    EXPECT_EQ(set.GetPath(), longest);
    set.Clear();
    EXPECT_EQ(set.GetEnvelopeCount(), 0u);
}

TEST_F(EnvelopeSetTest, ManagerKeepsSetsByTheirExactPath)
{
    EnvelopeSetManager& manager = *GetEnvelopeSetManager();
    // The set starts without envelopes, and loading the same path again returns the same object,
    // not a second one.
    EnvelopeSet* hum = manager.Load("Fx/hum.env");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->GetPath(), "Fx/hum.env");
    EXPECT_EQ(hum->GetEnvelopeCount(), 0u);
    EXPECT_EQ(manager.Load("Fx/hum.env"), hum);
    // The lookup is case-sensitive: fx is not Fx.
    EXPECT_EQ(manager.Find("fx/hum.env"), nullptr);
    hum->GetLabel() = ObjectLabel(3, "hum", nullptr);
    EnvelopeSet* wind = manager.Load("Fx/wind.env");
    // Both sets now have the number 3, and FindById must return the one loaded first.
    wind->GetLabel() = ObjectLabel(3, "wind", nullptr);
    EXPECT_EQ(manager.FindById(3), hum);
    EXPECT_EQ(manager.FindByName("wind"), wind);
    EXPECT_EQ(manager.FindByName(""), nullptr);
    EXPECT_EQ(manager.FindById(4), nullptr);

    EXPECT_EQ(manager.Load(""), nullptr);
    EXPECT_EQ(manager.Load(nullptr), nullptr);
    EXPECT_EQ(manager.Load(std::string(EnvelopeSet::kMaxPath + 1, 'p').c_str()), nullptr);
    // The three refused paths left no entries behind.
    EXPECT_EQ(manager.GetSetCount(), 2u);
    EXPECT_TRUE(manager.Clear());
    // Clear reports whether there was anything to remove, so a second call gives false.
    EXPECT_FALSE(manager.Clear());
    EXPECT_EQ(manager.Find("Fx/hum.env"), nullptr);
}
