/*
 * Checks what a voice does with its settings before they reach a back end: clamping, dropping
 * changes too small to matter and ignoring calls that do not suit the voice's kind. A fake device
 * makes voices that count or record the calls handed over to them, so a test compares both the
 * value the voice reports and the number of hand-overs. The tests also cover how long an effect is
 * held and which submissions are refused.
 */
#include "support/FakeSoundDevice.h"

#include <gtest/gtest.h>

namespace
{
    class SAL_VoiceTest : public ::testing::Test
    {
    protected:
        // The reference stays valid because the fixture keeps a holder for the voice. Growth of
        // the vector moves the holders, not the voices.
        FakeVoice& MakeVoice(SAL_VoiceKind kind, std::int32_t group = 0)
        {
            holders_.push_back(device->CreateVoice(group, 0, kind, SAL_FORMAT_SIGNED_MONO16, 44100, 2, 128, nullptr));
            return static_cast<FakeVoice&>(*holders_.back());
        }

        RefHolder<FakeSoundDevice> device = MakeFakeSoundDevice();

    private:
        std::vector<RefHolder<SAL_Voice>> holders_;
    };

    TEST_F(SAL_VoiceTest, ConeAnglesAreClampedOnConeVoicesOnly)
    {
        struct ConeCase
        {
            float inner;
            float outer;
            float storedInner;
            float storedOuter;
        };
        // Angles are in radians. Zero is raised to one degree, 0.01745, an outer angle below the
        // inner is raised to it, as 0.5 to 1, and both stop at a full circle, 2 pi.
        const ConeCase cases[] = {
            {0.0f, 0.0f, 0.017453292f, 0.017453292f},
            {1.0f, 0.5f, 1.0f, 1.0f},
            {7.0f, 8.0f, 6.2831855f, 6.2831855f},
            {0.5f, 2.0f, 0.5f, 2.0f},
        };
        FakeVoice& cone = MakeVoice(SAL_VOICE_3D_CONE);
        for (const ConeCase& c : cases)
        {
            cone.SetCone(c.inner, c.outer);
            EXPECT_EQ(cone.GetConeInnerAngle(), c.storedInner) << c.inner;
            EXPECT_EQ(cone.GetConeOuterAngle(), c.storedOuter) << c.outer;
        }
        // One hand-over for each of the four calls, and none for a voice without a cone below.
        EXPECT_EQ(cone.placements, 4);

        FakeVoice& plain3D = MakeVoice(SAL_VOICE_3D);
        plain3D.SetCone(0.5f, 1.0f);
        EXPECT_EQ(plain3D.GetConeInnerAngle(), 6.2831855f);
        EXPECT_EQ(plain3D.GetConeOuterAngle(), 6.2831855f);
        EXPECT_EQ(plain3D.placements, 0);
    }

    TEST_F(SAL_VoiceTest, AppliedVolumeIsClampedAndHandedOverOnlyWhenItMoves)
    {
        FakeVoice& voice = MakeVoice(SAL_VOICE_PLAIN);
        // The voice remembers the 2 it was asked for but applies 1. That is what was applied
        // already, so the back end hears nothing.
        voice.SetVolume(2.0f);
        EXPECT_FLOAT_EQ(voice.GetVolume(), 2.0f);
        EXPECT_FLOAT_EQ(voice.GetAppliedVolume(), 1.0f);
        EXPECT_TRUE(voice.handedVolumes.empty());

        voice.SetVolume(0.5f);
        // A step of 0.00005 is too small to hand over, yet it is remembered: the group gain then
        // gives 0.50005 * 0.5 and not 0.25. The negative volume is applied as 0.
        voice.SetVolume(0.50005f);
        voice.SetGroupGain(0.5f);
        voice.SetVolume(-1.0f);
        EXPECT_EQ(voice.handedVolumes, (std::vector<float>{0.5f, 0.50005f * 0.5f, 0.0f}));
    }

    TEST_F(SAL_VoiceTest, PanMovesPlainVoicesOnlyAndPitchIgnoresTinyChanges)
    {
        FakeVoice& plain = MakeVoice(SAL_VOICE_PLAIN);
        FakeVoice& placed = MakeVoice(SAL_VOICE_3D);
        plain.SetPan(-0.5f);
        // Unlike the volume, a pan change this small is dropped altogether, so the stored pan
        // stays at -0.5. Pitch behaves the same way below.
        plain.SetPan(-0.50005f);
        placed.SetPan(0.5f);
        EXPECT_FLOAT_EQ(plain.GetPan(), -0.5f);
        EXPECT_EQ(plain.panChanges, 1);
        EXPECT_EQ(placed.GetPan(), 0.0f);
        EXPECT_EQ(placed.panChanges, 0);

        plain.SetPitch(1.00005f);
        EXPECT_EQ(plain.GetPitch(), 1.0f);
        plain.SetPitch(2.5f);
        EXPECT_EQ(plain.GetPitch(), 2.5f);
        EXPECT_EQ(plain.pitchChanges, 1);
    }

    TEST_F(SAL_VoiceTest, LoopingChangesOnlyWhenTheBackEndTakesIt)
    {
        FakeVoice& voice = MakeVoice(SAL_VOICE_PLAIN);
        // A refusal by the back end leaves the flag as it was, so IsLooping tells what is really
        // in force.
        voice.refuseLooping = true;
        voice.SetLooping(true);
        EXPECT_FALSE(voice.IsLooping());
        voice.refuseLooping = false;
        voice.SetLooping(true);
        EXPECT_TRUE(voice.IsLooping());
    }

    TEST_F(SAL_VoiceTest, EffectIsHeldWhileAttachedAndReleasedWhenReplaced)
    {
        FakeVoice& voice = MakeVoice(SAL_VOICE_3D);
        RefHolder<SAL_Effect> effect = device->CreateEffect(SAL_Device::kReverbEffect);
        voice.SetEffect(effect);
        EXPECT_EQ(voice.GetEffect(), effect);
        // From here the voice's reference keeps the effect alive. Deletion is counted after
        // Update, so the device must be updated before the tally means anything.
        effect.Release();
        device->Update();
        EXPECT_EQ(device->tally->effectsDeleted, 0);

        // An empty holder detaches the effect. This counts as a change too, hence two with the
        // attachment.
        voice.SetEffect({});
        EXPECT_FALSE(voice.GetEffect());
        EXPECT_EQ(voice.effectChanges, 2);
        device->Update();
        EXPECT_EQ(device->tally->effectsDeleted, 1);
    }

    TEST_F(SAL_VoiceTest, SubmitRefusesEmptyDataAndResolvesTheWholeBufferCount)
    {
        FakeVoice& voice = MakeVoice(SAL_VOICE_PLAIN);
        const std::int16_t samples[128] = {};
        // Null data and a count of 0 are refused even though adding a buffer is allowed.
        EXPECT_FALSE(voice.SubmitBuffer(nullptr, 10, true));
        EXPECT_FALSE(voice.SubmitBuffer(samples, 0, true));
        EXPECT_TRUE(voice.SubmitBuffer(samples, SAL_Voice::kWholeBuffer, false));
        EXPECT_TRUE(voice.SubmitBuffer(samples, 64, false));
        // Both buffers are taken and no more may be added. The whole-buffer count below has become
        // 128, the voice's frames per buffer.
        EXPECT_FALSE(voice.SubmitBuffer(samples, 64, false));
        EXPECT_EQ(voice.GetQueuedBufferFrames(0), 128u);
        EXPECT_EQ(voice.GetQueuedBufferFrames(1), 64u);
    }
}
