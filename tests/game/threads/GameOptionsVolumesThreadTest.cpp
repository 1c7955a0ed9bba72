/*
 * Checks that the sound volumes survive a trip through a profile and that reading one changes just
 * the volumes it contains. SetUp ties the options to the sound manager, so WriteProfile and
 * ReadProfile work on the volumes the test sets and checks there.
 */
#include "support/GameSoundTest.h"
#include "support/ProfileDocumentWriter.h"

#include "game/app/GameOptions.h"
#include "game/app/GameSoundManager.h"

#include "core/RuntimeRandom.h"
#include "vfs/DataFormat.h"

#include <gtest/gtest.h>

namespace
{
    // The profile over the game's sound manager, whose volumes it carries.
    class ProfileVolumesTest : public GameSoundTest
    {
    protected:
        void SetUp() override
        {
            GameSoundTest::SetUp();
            options.SetSoundManager(&sounds);
        }

        // sounds is built from random and options is given a pointer to sounds, so each is
        // declared after what it uses and destroyed before it.
        RuntimeRandom random;
        GameSoundManager sounds{manager, GetResourceManager(), clock, random};
        GameOptions options;
    };
}

TEST_F(ProfileVolumesTest, VolumesRoundTripAndOnlyStoredOnesChange)
{
    sounds.SetMusicVolume(0.25f);
    sounds.SetEffectsVolume(0.5f);
    sounds.SetLectorVolume(0.75f);
    const std::unique_ptr<MemoryStream> written = options.WriteProfile();
    // Without this reset the checks below would pass even if ReadProfile did nothing.
    sounds.ResetVolumes();
    // The read stream is a temporary that lives to the end of this statement, long enough for the
    // call; it is opened on the bytes of written, which has to stay alive as well.
    options.ReadProfile(ProfileReadStream(*written).get(), PT_TML);
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sounds.GetLectorVolume(), 0.75f);

    // No "mvol" keeps the music volume; "lvol" is clamped to 0..1.
    options.ReadProfile(ProfileReadStream(*WriteProfileDocument({[](DataElement& data) {
                                              data.AddFloat("svol", 0.125f);
                                              data.AddFloat("lvol", 1.7f);
                                          }})).get(),
                        PT_TML);
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.125f);
    EXPECT_FLOAT_EQ(sounds.GetLectorVolume(), 1.0f);
}
