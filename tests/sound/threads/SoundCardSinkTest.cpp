#include "sound/BackendOpenAL/NullSoundSink.h"
#include "sound/BackendOpenAL/SoundCardSink.h"
#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/SoundClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    // Chooses SDL's audio driver for one test and restores the previous
    // choice afterwards.
    class AudioDriver
    {
    public:
        explicit AudioDriver(const char* name)
        {
            if (const char* previous = std::getenv("SDL_AUDIODRIVER"))
                previous_ = previous;
            setenv("SDL_AUDIODRIVER", name, 1);
        }
        ~AudioDriver()
        {
            if (previous_.empty())
                unsetenv("SDL_AUDIODRIVER");
            else
                setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
        }

    private:
        std::string previous_;
    };

    TEST(SoundCardSinkTest, KeepsSixtyMillisecondsQueuedAheadOfTheCard)
    {
        AudioDriver driver("dummy");
        SoundCardSink sink(48000, 2);
        ASSERT_TRUE(sink.Open());
        EXPECT_EQ(sink.GetRoom(), 2880u);
        const std::vector<float> silence(2 * 2880);
        sink.Write(silence.data(), 2880);
        // SDL's own thread plays the queue meanwhile, so the room can only
        // have grown back by what it took.
        EXPECT_LT(sink.GetRoom(), 2880u);
    }

    TEST(SoundCardSinkTest, NoAudioDeviceFallsBackToTheNullOutput)
    {
        AudioDriver driver("no-such-driver");
        SoundOutputChoice card;
        const std::unique_ptr<SoundSink> sink = MakeSoundSink(card, 44100, 2, GetSoundClock());
        EXPECT_NE(dynamic_cast<NullSoundSink*>(sink.get()), nullptr);
    }
}
