/*
 * Renders a looping voice through a reverb on the test's thread while a second thread stages 200
 * new parameter sets on the same effect. Afterwards OpenAL itself is asked for the decay time,
 * which must be the last one staged.
 */
#include "sound/BackendOpenAL/OpenALApi.h"

#include "sound/BackendOpenAL/SAL_OAL_Effect.h"
#include "sound/SAL_ReverbPresets.h"
#include "support/LoopbackRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    TEST(SAL_OAL_EffectThreadTest, ParametersStagedOnAnotherThreadReachOpenALWhileTheOwnerRenders)
    {
        LoopbackRig rig;
        ASSERT_TRUE(rig.Create());
        RefHolder<SAL_Effect> effect = rig.device->CreateEffect(SAL_Device::kReverbEffect);
        ASSERT_TRUE(effect);
        const ALuint name = static_cast<SAL_OAL_Effect&>(*effect).GetEffectName();
        const std::vector<std::int16_t> tone = MakeTone(440.0, LoopbackRig::kRate, 441, 0.5);
        RefHolder<SAL_Voice> voice = rig.device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                             LoopbackRig::kRate, 1, 441, tone.data());
        voice->SetEffect(effect);
        voice->SetLooping(true);
        voice->Play();

        constexpr int kStagings = 200;
        std::atomic<bool> done{false};
        std::thread stager([&] {
            SAL_EffectParameters parameters = SAL_ReverbPresets[0];
            for (int i = 1; i <= kStagings; ++i)
            {
                // Rises from 1.005 at the first staging to exactly 2.0 at the 200th, the value
                // expected at the end.
                parameters.decayTime = 1.0f + static_cast<float>(i) / kStagings;
                effect->SetParameters(&parameters);
            }
            done = true;
        });
        while (!done)
            rig.Step();
        stager.join();
        // The loop's last step may have run before the last staging, so one more after the join
        // takes that up.
        rig.Step();

        ALfloat decayTime = 0.0f;
        alGetEffectf(name, AL_EAXREVERB_DECAY_TIME, &decayTime);
        EXPECT_FLOAT_EQ(decayTime, 2.0f);
        EXPECT_GT(rig.capture->GetFrameCount(), 0u);
    }
}
