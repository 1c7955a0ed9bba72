/*
 * Samples animation keys at chosen times and compares scale, rotation and translation with values
 * known beforehand. The sampling tests put keys into an in-memory document, have it read as an
 * animation and question its root's interpolator; the key reduction test hands matrices straight
 * to an interpolator. Track arrays run scale, rotation, translation. Two rules shape the expected
 * values: the animation's first key frame itself gives the base pose, and a later time that
 * truncates to a track's first key frame gives that key unblended.
 */
#include "scene/Interpolator.h"

#include "core/VectorMath.h"
#include "support/AnimationDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using AnimationSamples::Precision;

namespace
{
constexpr float kSamplingQuarterTurn = 1.5707963f;

// A one-node animation whose root holds the tracks; the base pose sits at
// (100, 200, 300) so that it cannot pass for a key.
RefHolder<Animation> SamplingAnimation(const std::vector<AnimationSamples::Key> (&tracks)[3],
                                       Precision precision = Precision::Full)
{
    AnimationSamples::Document document;
    document.lastFrame = 100;
    document.precision = precision;
    document.root.name = "Hips";
    document.root.firstMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 200, 300, 1};
    for (int track = 0; track < 3; ++track)
        document.root.tracks[track] = tracks[track];
    return ReadAnimationDocument(document);
}

Vector4 SampledTranslation(const Interpolator& interpolator, float time, std::uint32_t flags = 0)
{
    TransformSample sample{};
    interpolator.SampleTransform(time, sample, flags);
    return sample.translation;
}

Vector4 SamplingQuaternion(const std::array<float, 4>& q)
{
    return {q[0], q[1], q[2], q[3]};
}

// Components are compared with their signs, so a quaternion and its negation count as different
// here although they describe the same rotation.
void ExpectSampledNear(const Vector4& actual, const Vector4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}
} // namespace

TEST(KeySampling, KeysHoldInterpolateAndEndAsTheTableSays)
{
    const std::vector<AnimationSamples::Key> tracks[3] = {
        {}, {}, {{0, {0, 0, 0, 1}}, {10, {10, 20, 0, 1}}, {20, {20, 0, 40, 1}}}};
    for (const Precision precision : kAnimationPrecisions)
    {
        const RefHolder<Animation> animation = SamplingAnimation(tracks, precision);
        const Interpolator& interpolator = animation->GetRoot()->GetInterpolator();
        ASSERT_EQ(interpolator.GetFirstKeyFrame(), 0u);
        const struct
        {
            // The blend factor is the time since the earlier key over the distance between the
            // keys. At 19.9 it is 0.99, so y = 20 - 0.99 * 20 = 0.2 and z = 0.99 * 40 = 39.6. Past
            // frame 20 the last key holds; 1e30 is more than an integer frame number can take, so
            // it must not be converted unchecked.
            float time;
            Vector4 translation;
        } cases[] = {
            {0.0f, {100, 200, 300, 1}}, // at the first key frame: the base pose
            {0.5f, {0, 0, 0, 1}},       // the truncated frame is the first key's
            {1.0f, {1, 2, 0, 1}},       // keys 0 and 10 at 0.1
            {10.0f, {10, 20, 0, 1}},
            {19.9f, {19.9f, 0.2f, 39.6f, 1}}, // keys 10 and 20 at 0.99
            {20.0f, {20, 0, 40, 1}},
            {25.0f, {20, 0, 40, 1}},
            {1e30f, {20, 0, 40, 1}},
        };
        for (const auto& entry : cases)
        {
            SCOPED_TRACE(entry.time);
            ExpectSampledNear(SampledTranslation(interpolator, entry.time), entry.translation,
                              precision == Precision::Half ? 0.02f : 1e-4f);
        }
        // Scale and rotation have no track: the base pose's.
        TransformSample sample{};
        interpolator.SampleTransform(5.0f, sample, 0);
        ExpectSampledNear(sample.scale, {1, 1, 1, 1});
        ExpectSampledNear(sample.rotation, {0, 0, 0, 1});
        // NaN samples without reaching beyond the keys.
        interpolator.SampleTransform(std::numeric_limits<float>::quiet_NaN(), sample, 0);
    }
}

TEST(KeySampling, SingleKeysDuplicateFramesAndLateTracks)
{
    // The earliest key of the three tracks lies at 0, so at 0.5 the base pose no longer answers,
    // although the rotation's own keys begin at 5.
    const std::vector<AnimationSamples::Key> tracks[3] = {
        {{0, {1, 1, 1, 1}}, {30, {3, 3, 3, 1}}},
        {{5, {0, 0, 0, 1}}, {15, AnimationSamples::AxisQuaternion(0, 0, 1, kSamplingQuarterTurn)}},
        {{0, {0, 0, 0, 1}}, {5, {5, 0, 0, 1}}, {5, {50, 0, 0, 1}}, {10, {100, 0, 0, 1}}}};
    const RefHolder<Animation> animation = SamplingAnimation(tracks);
    const Interpolator& interpolator = animation->GetRoot()->GetInterpolator();
    // The first key frame counts every track; the rotation starts at 5 and
    // holds its first key until frame 6.
    for (const float time : {0.5f, 3.0f, 5.0f, 5.9f})
    {
        TransformSample sample{};
        interpolator.SampleTransform(time, sample, 0);
        ExpectSampledNear(sample.rotation, {0, 0, 0, 1});
    }
    // Two keys on frame 5: the first holds until frame 6, then the second
    // leads on.
    EXPECT_FLOAT_EQ(SampledTranslation(interpolator, 5.5f).x, 5.0f);
    // One frame past the second key on frame 5, with the next on 10, is 0.2 of the way from 50 to
    // 100: 60.
    EXPECT_FLOAT_EQ(SampledTranslation(interpolator, 6.0f).x, 60.0f);

    // A lone key has no partner to blend with: 4.5 truncates to its frame and 100 lies past it, so
    // both give the key. Exactly 4 is the first key frame and still gives the base pose.
    const std::vector<AnimationSamples::Key> single[3] = {{}, {}, {{4, {7, 8, 9, 1}}}};
    const RefHolder<Animation> held = SamplingAnimation(single);
    for (const float time : {4.5f, 100.0f})
        ExpectSampledNear(SampledTranslation(held->GetRoot()->GetInterpolator(), time), {7, 8, 9, 1});
    ExpectSampledNear(SampledTranslation(held->GetRoot()->GetInterpolator(), 4.0f), {100, 200, 300, 1});
}

TEST(KeySampling, RotationsTakeTheShortArc)
{
    const std::array<float, 4> quarter = AnimationSamples::AxisQuaternion(0, 0, 1, kSamplingQuarterTurn);
    // Negating all four components keeps the rotation but makes the dot product with the identity
    // key about -0.707. The blend has to flip one end; otherwise frame 5 would lie on the long way
    // round instead of at an eighth turn about +z.
    const std::array<float, 4> negated = {-quarter[0], -quarter[1], -quarter[2], -quarter[3]};
    const std::vector<AnimationSamples::Key> tracks[3] = {{}, {{0, {0, 0, 0, 1}}, {10, negated}}, {}};
    const RefHolder<Animation> animation = SamplingAnimation(tracks);
    const Interpolator& interpolator = animation->GetRoot()->GetInterpolator();
    TransformSample sample{};
    interpolator.SampleTransform(5.0f, sample, 0);
    const std::array<float, 4> eighth = AnimationSamples::AxisQuaternion(0, 0, 1, kSamplingQuarterTurn / 2);
    ExpectSampledNear(sample.rotation, SamplingQuaternion(eighth));

    // The matrix turns x a quarter about z: rows of the quaternion, then
    // the translation.
    Matrix4 matrix;
    interpolator.SampleMatrix(10.0f, matrix, 0);
    ExpectSampledNear(matrix.rows[0], {0, 1, 0, 0});
    ExpectSampledNear(matrix.rows[3], {100, 200, 300, 1});
}

// Each key pair's arc is measured once when the track is read; sampling
// with it gives the bits of the slerp of the two keys. The values are exact
// in half precision; the third pair takes the flipped arc, the fourth the
// linear path.
TEST(KeySampling, RotationSamplesAreTheSlerpOfTheirKeysToTheLastBit)
{
    // The dot products of neighbouring keys are 0.875, about -0.906, about -0.594 and about 1.016.
    // A negative one calls for the flipped arc. The last exceeds 1, since these keys are not of
    // unit length, and so has no arccosine to take an angle from.
    const std::vector<AnimationSamples::Key> rotations = {{0, {0, 0, 0, 1}},
                                                          {10, {0, 0.5f, 0, 0.875f}},
                                                          {20, {0.25f, -0.5f, 0.125f, -0.75f}},
                                                          {30, {0, 0, 0.5f, 0.875f}},
                                                          {40, {0, 0, 0.5f, 0.875f}}};
    const std::vector<AnimationSamples::Key> tracks[3] = {{}, rotations, {}};
    for (const Precision precision : kAnimationPrecisions)
    {
        const RefHolder<Animation> animation = SamplingAnimation(tracks, precision);
        const Interpolator& interpolator = animation->GetRoot()->GetInterpolator();
        // Starting at 1 stays clear of the first key frame, where the base pose answers. Steps of
        // 0.75 are exact in binary, and the last sample, 39.25, keeps key + 1 at index 4, the last
        // key.
        for (float time = 1.0f; time < 40.0f; time += 0.75f)
        {
            SCOPED_TRACE(time);
            // Keys lie ten frames apart, so dividing and truncating finds the pair: 12.25 falls in
            // pair 1 with s = 2.25 / 10 = 0.225.
            const auto key = static_cast<std::size_t>(time / 10.0f);
            const float s = (time - static_cast<float>(rotations[key].frame)) / 10.0f;
            const Vector4 expected = QuaternionSlerp(SamplingQuaternion(rotations[key].value),
                                                     SamplingQuaternion(rotations[key + 1].value), s);
            TransformSample sample{};
            interpolator.SampleTransform(time, sample, 0);
            // Comparing bytes also tells 0 from -0, which a float comparison treats as equal.
            EXPECT_EQ(std::memcmp(&sample.rotation, &expected, sizeof expected), 0);
        }
    }
}

TEST(KeySampling, HalfExponent31IsALargeFiniteNumber)
{
    // In a standard half float, exponent field 31 marks infinity and NaN. Here it is read as an
    // ordinary exponent: 31 - 15 = 16 gives 65536, and a mantissa of one half gives 1.5 * 65536 =
    // 98304.
    const std::vector<AnimationSamples::Key> tracks[3] = {
        {}, {}, {{0, {0, 0, 0, 1}}, {10, {65536.0f, -98304.0f, 0, 1}}}};
    const RefHolder<Animation> animation = SamplingAnimation(tracks, Precision::Half);
    const Vector4 translation = SampledTranslation(animation->GetRoot()->GetInterpolator(), 10.0f);
    EXPECT_EQ(translation.x, 65536.0f);
    EXPECT_EQ(translation.y, -98304.0f);
}

TEST(KeySampling, RootMotionFlagsZeroOrReplaceTranslationAndRotation)
{
    // Scale and rotation hold still while the translation grows by (1, 2, 3) a frame, so frame 5
    // gives (5, 10, 15) and frame 12 gives (12, 24, 36).
    const std::array<float, 4> turn = AnimationSamples::AxisQuaternion(1, 0, 0, 0.5f);
    const std::vector<AnimationSamples::Key> tracks[3] = {{{0, {2, 2, 2, 1}}, {20, {2, 2, 2, 1}}},
                                                          {{0, turn}, {20, turn}},
                                                          {{0, {0, 0, 0, 1}}, {20, {20, 40, 60, 1}}}};
    const RefHolder<Animation> animation = SamplingAnimation(tracks);
    const Interpolator& interpolator = animation->GetRoot()->GetInterpolator();
    const std::uint32_t reference12 = 12u << 16;
    const Vector4 unturned = {0, 0, 0, 1};
    const Vector4 turned = SamplingQuaternion(turn);
    // Bits 0x7 zero the translation and 0x38 the rotation; 0x1C0 take x, y and z of the
    // translation from the reference frame, which is stored from bit 16 up. Zeroing wins where
    // both are set: 0x41 gives x = 0, while 0x40 gives x = 12.
    const struct
    {
        std::uint32_t flags;
        Vector4 translation;
        Vector4 rotation;
    } cases[] = {
        {0, {5, 10, 15, 1}, turned},
        {0x38, {5, 10, 15, 1}, unturned},
        {0x7, {0, 0, 0, 1}, turned},
        {0x41 | reference12, {0, 10, 15, 1}, turned},
        {0x40 | reference12, {12, 10, 15, 1}, turned},
        {0x1C0 | reference12, {12, 24, 36, 1}, turned},
        {0x38 | 0xE00 | reference12, {5, 10, 15, 1}, unturned},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.flags);
        TransformSample sample{};
        interpolator.SampleTransform(5.0f, sample, entry.flags);
        ExpectSampledNear(sample.translation, entry.translation);
        ExpectSampledNear(sample.rotation, entry.rotation);
        ExpectSampledNear(sample.scale, {2, 2, 2, 1});

        // The matrix form keeps the scale and agrees on the rest.
        Matrix4 matrix;
        interpolator.SampleMatrix(5.0f, matrix, entry.flags);
        const Matrix4 expected = ComposeTransformMatrix({2, 2, 2, 1}, entry.rotation, entry.translation);
        for (int row = 0; row < 4; ++row)
            ExpectSampledNear(matrix.rows[row], expected.rows[row], 1e-4f);
    }
}

TEST(KeyReduction, ConstantTracksEmptyAndReproducedKeysGo)
{
    // Eleven frames: constant scale, a rotation at constant speed, a
    // translation that moves linearly to frame 5 and then turns back.
    Matrix4 matrices[11];
    std::int32_t frames[11];
    for (int i = 0; i < 11; ++i)
    {
        frames[i] = i * 2;
        Matrix4 m = RotationMatrixFromQuaternion(
            SamplingQuaternion(AnimationSamples::AxisQuaternion(0, 1, 0, 0.1f * static_cast<float>(i))));
        for (int row = 0; row < 3; ++row)
            m.rows[row] = {m.rows[row].x * 3, m.rows[row].y * 3, m.rows[row].z * 3, 0};
        const float x = static_cast<float>(i <= 5 ? i : 10 - i);
        m.rows[3] = {x, 1, 0, 1};
        matrices[i] = m;
    }
    Interpolator interpolator;
    interpolator.BuildFromMatrices(matrices, frames, 11);
    EXPECT_FALSE(interpolator.IsHalfFormat());
    // The constant scale moves into the base pose and needs no keys. The even rotation is
    // reproduced by its first and last key. The translation needs a third key at the turn, since
    // blending its two ends, both at x = 0, would miss x = 5.
    EXPECT_EQ(interpolator.GetKeyCount(Interpolator::kScale), 0u);
    EXPECT_EQ(interpolator.GetKeyCount(Interpolator::kRotation), 2u);
    EXPECT_EQ(interpolator.GetKeyCount(Interpolator::kTranslation), 3u);
    EXPECT_EQ(interpolator.GetFirstKeyFrame(), 0u);
    EXPECT_EQ(interpolator.GetLastKeyFrame(), 20u);
    ExpectSampledNear(interpolator.GetBaseScale(), {3, 3, 3, 1});
    // Every frame samples back within the tolerances.
    for (int i = 1; i < 11; ++i)
    {
        Matrix4 sampled;
        interpolator.SampleMatrix(static_cast<float>(frames[i]), sampled, 0);
        for (int row = 0; row < 4; ++row)
            ExpectSampledNear(sampled.rows[row], matrices[i].rows[row], 0.005f);
    }

    // Two keys within the tolerance are no track; one matrix or none gives
    // only the base pose.
    Matrix4 nearly[2] = {IdentityMatrix(), IdentityMatrix()};
    nearly[1].rows[3].x = 0.004f;
    std::int32_t two[2] = {0, 1};
    // Building again replaces what the interpolator held: the five keys of the first build must
    // not survive.
    interpolator.BuildFromMatrices(nearly, two, 2);
    EXPECT_FALSE(interpolator.HasKeys());
    // Matrix 3 alone becomes the base pose, hence x = 3 below.
    interpolator.BuildFromMatrices(&matrices[3], two, 1);
    EXPECT_FALSE(interpolator.HasKeys());
    EXPECT_EQ(interpolator.GetBaseMatrix().rows[3].x, 3.0f);
    // With a count of 0 the null pointers must not be read, and the base position returns to x = 0
    // instead of keeping 3.
    interpolator.BuildFromMatrices(nullptr, nullptr, 0);
    EXPECT_EQ(interpolator.GetBaseMatrix().rows[3].x, 0.0f);
}
