/*
 * Drives the sending of a score through its states: idle, sending, and then either back to the
 * menu or failed. The answer arrives as a result and a flag on the listeners, and each update
 * looks at them together with the current screen. The test's callbacks count the returns and
 * record the screens asked for, so it shows how often each one ran.
 */
#include "support/ParameterFileWriter.h"
#include "support/WideTextOf.h"

#include "game/app/GameServiceListeners.h"
#include "game/app/ScoreSubmission.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Screen 36 with its text and its two buttons; the answers of the score
// write are set on the listeners as the service's worker would.
class ScoreSubmissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(
            {{"SCREEN", {{"ID", ScoreSubmission::kScreen}}},
             {"TEXTFIELD", {{"ID", ScoreSubmission::kTextField}, {"scrID", ScoreSubmission::kScreen}}},
             {"BUTTON", {{"ID", ScoreSubmission::kRetryButton}, {"scrID", ScoreSubmission::kScreen}}},
             {"BUTTON", {{"ID", ScoreSubmission::kGiveUpButton}, {"scrID", ScoreSubmission::kScreen}}}},
            false);
        InterfacePlacement placement;
        placement.aspect = 0.5625f;
        placement.pixel = 1.0f / 1920.0f;
        ASSERT_TRUE(interface.ReadFile(bytes.data(), bytes.size(), placement));
    }

    // The result is stored before the flag, because the flag announces that a result is ready to
    // be read.
    void Answer(std::int32_t result)
    {
        listeners.scoreResult.store(result);
        listeners.scoreResultFlag.store(1);
    }
    const InterfaceButton& Button(std::int32_t id) const
    {
        return *interface.FindScreen(ScoreSubmission::kScreen)->FindButton(id);
    }
    std::u16string Text() const
    {
        return WideTextOf(interface.FindScreen(ScoreSubmission::kScreen)->FindTextField(ScoreSubmission::kTextField)->text);
    }

    InterfaceManager interface;
    GameServiceListeners listeners;
    int returns = 0;
    std::vector<std::int32_t> shown;
    // Declared last because it is built from the interface and the listeners, and its callbacks
    // use the counter and the list above. Members are built in the order of declaration and
    // destroyed in reverse.
    ScoreSubmission submission{interface, listeners,
                               {[this] {
                                    ++returns;
                                    // The way back runs the dispatch, which updates again.
                                    submission.Update(3, false);
                                },
                                [this](std::int32_t screenId) { shown.push_back(screenId); }}};
};
} // namespace

TEST_F(ScoreSubmissionTest, ASentScoreReturnsToTheMainMenuOnce)
{
    // This answer is set before the sending starts, so it must not be taken for the answer to the
    // new write.
    Answer(1);
    ASSERT_TRUE(submission.ShowSending());
    EXPECT_EQ(submission.GetState(), ScoreSubmission::kSending);
    EXPECT_EQ(Text(), u"translateTxtSendingScore");
    EXPECT_EQ(Button(ScoreSubmission::kRetryButton).shown, 0);
    EXPECT_EQ(Button(ScoreSubmission::kGiveUpButton).shown, 0);
    // An answer of an earlier write was forgotten.
    submission.Update(ScoreSubmission::kScreen, false);
    EXPECT_EQ(returns, 0);

    Answer(1);
    submission.Update(ScoreSubmission::kScreen, false);
    // The callback updates again from inside the update. The count stays at 1 only if the
    // submission has left the sending state before it calls back.
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(submission.GetState(), ScoreSubmission::kIdle);
    EXPECT_EQ(listeners.scoreResultFlag.load(), 0);
    submission.Update(3, false);
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ScoreSubmissionTest, AFailureComesBackAwayFromTheScoreScreensUntilReset)
{
    listeners.serviceReady.store(1);
    ASSERT_TRUE(submission.ShowSending());
    Answer(0);
    // The failure is shown in place: the text changes and both buttons appear, with the highlight
    // on giving up. The service also stops counting as ready, and no return to the menu is made.
    submission.Update(ScoreSubmission::kScreen, false);
    EXPECT_EQ(submission.GetState(), ScoreSubmission::kFailed);
    EXPECT_EQ(Text(), u"translateTxtSendScoreFailed");
    EXPECT_EQ(Button(ScoreSubmission::kRetryButton).shown, 1);
    EXPECT_EQ(Button(ScoreSubmission::kRetryButton).highlighted, 0);
    EXPECT_EQ(Button(ScoreSubmission::kGiveUpButton).highlighted, 1);
    EXPECT_EQ(listeners.serviceReady.load(), 0);
    EXPECT_EQ(listeners.scoreResultFlag.load(), 0);
    EXPECT_EQ(returns, 0);

    // Not over the score screens, while an action waits or while offline.
    for (const std::int32_t screen : {35, 36, 32, 33, 8})
        submission.Update(screen, false);
    submission.Update(3, true);
    listeners.offline.store(1);
    submission.Update(3, false);
    EXPECT_TRUE(shown.empty());
    // Nothing has been offered yet, so there is no failure to take, although the state is already
    // failed.
    EXPECT_FALSE(submission.TakeFailureToShow());

    listeners.offline.store(0);
    // Screen 1 with no waiting action and the service online is the first update that meets every
    // condition, so the failure screen is asked for once.
    submission.Update(1, false);
    EXPECT_EQ(shown, std::vector<std::int32_t>{ScoreSubmission::kScreen});
    EXPECT_TRUE(submission.TakeFailureToShow());
    // Taking the failure uses it up, so a second call gives false.
    EXPECT_FALSE(submission.TakeFailureToShow());

    // After the reset the same update asks for nothing more, and the list keeps its single entry.
    submission.Reset();
    submission.Update(1, false);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ScoreSubmissionTest, NothingIsSentWithoutTheScoreScreen)
{
    InterfaceManager empty;
    ScoreSubmission bare(empty, listeners, {});
    // Sending needs its screen. Without it the call is refused and the state stays idle, so no
    // answer is awaited.
    EXPECT_FALSE(bare.ShowSending());
    EXPECT_EQ(bare.GetState(), ScoreSubmission::kIdle);
    // A failure without the screen still waits to be offered again.
    bare.ShowFailed();
    EXPECT_EQ(bare.GetState(), ScoreSubmission::kFailed);
}
