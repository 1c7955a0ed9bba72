/*
 * Runs and draws a small Pong game. Step moves the paddles, then the served ball, then turns it at
 * the walls and settles paddle hits and goals, and last clamps it to the field. A hit goes through
 * Bounce; a miss scores and goes through Reset, which stops play until the next serve. Draw only
 * reads the state that Step leaves behind.
 */
#include "ui/PongGame.h"

#include "core/RuntimeRandom.h"
#include "core/VectorMath.h"
#include "input/Keyboard.h"
#include "input/VirtualKeyTable.h"
#include "ui/Canvas2D.h"
#include "ui/Text2D.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kPongUpKey = 38;
constexpr std::uint32_t kPongDownKey = 40;
constexpr float kPongPaddleMargin = 0.1f;
constexpr float kPongBallMargin = 0.0125f;

// Unlike std::clamp, a range turned over by a tiny aspect gives its top.
float PongClamp(float value, float low, float high)
{
    // With an aspect of 0.15 the paddle range is 0.1 to 0.05, and the result is 0.05.
    return std::min(std::max(value, low), high);
}
} // namespace

bool& PongGame::Enabled()
{
    static bool enabled = false;
    return enabled;
}

void PongGame::PlaceBall(const Vector4& centre, const Vector4& direction)
{
    ball_ = centre;
    direction_ = direction;
}

void PongGame::Step(float seconds, const Keyboard* keyboard, float aspect)
{
    if (keyboard != nullptr)
    {
        if (keyboard->IsKeyReleased(VirtualKeyTable::kSpace))
            started_ = true;
        const bool down = keyboard->IsKeyDown(kPongDownKey);
        const bool up = keyboard->IsKeyDown(kPongUpKey);
        // Both keys held cancel out.
        if (down != up)
            player_.y += (down ? 1.0f : -1.0f) * kPaddleSpeed * seconds;
    }
    player_.x = kPlayerX;
    player_.y = PongClamp(player_.y, kPongPaddleMargin, aspect - kPongPaddleMargin);

    // The computer moves at full speed from a distance of 0.1 and slows down closer in: 0.05 away
    // gives half speed, which keeps it from jittering around the ball.
    const float chase = PongClamp((ball_.y - computer_.y) * 10.0f, -1.0f, 1.0f);
    computer_.y += chase * kPaddleSpeed * seconds;
    computer_.x = kComputerX;
    computer_.y = PongClamp(computer_.y, kPongPaddleMargin, aspect - kPongPaddleMargin);

    if (started_)
    {
        ball_.x += direction_.x * kBallSpeed * seconds;
        ball_.y += direction_.y * kBallSpeed * seconds;
    }
    // The clamp at the end of the step puts the ball exactly on the margin, which these strict
    // tests no longer count as outside, so one contact does not turn it twice.
    if (ball_.y < kPongBallMargin || ball_.y > aspect - kPongBallMargin)
        direction_.y = -direction_.y;

    if (ball_.x < kLeftGoal)
    {
        // The reach of 0.1125 is half the paddle's height plus half the ball's size, 0.1 + 0.0125,
        // so a ball that just touches the paddle's end still counts as hit.
        if (ball_.y >= player_.y - kPaddleReach && ball_.y <= player_.y + kPaddleReach)
            Bounce(kLeftGoal);
        else
        {
            ++computerScore_;
            Reset();
        }
    }
    else if (ball_.x > kRightGoal)
    {
        if (ball_.y >= computer_.y - kPaddleReach && ball_.y <= computer_.y + kPaddleReach)
            Bounce(kRightGoal);
        else
        {
            ++playerScore_;
            Reset();
        }
    }
    ball_.x = PongClamp(ball_.x, kPongBallMargin, 1.0f - kPongBallMargin);
    ball_.y = PongClamp(ball_.y, kPongBallMargin, aspect - kPongBallMargin);
}

void PongGame::Bounce(float ballX)
{
    // The random fraction is spread over -0.25 to 0.25.
    const float deviation =
        static_cast<float>(GetRuntimeRandom().Next()) / static_cast<float>(RuntimeRandom::kMax) * 0.5f - 0.25f;
    // Normalised again so that the deviation changes the angle and not the ball's speed.
    direction_ = Normalize3({-direction_.x, direction_.y + deviation, 0.0f, 0.0f});
    // Back on the goal line itself, which the strict goal tests do not count as past it.
    ball_.x = ballX;
}

void PongGame::Reset()
{
    ball_ = {0.5f, 0.5f, 0.0f, 0.0f};
    started_ = false;
    // The next serve leaves the middle in the opposite direction; scores and paddles stay as they
    // are.
    direction_ = {-direction_.x, -direction_.y, 0.0f, 0.0f};
}

void PongGame::Draw(Text2D* style) const
{
    Canvas2D* canvas = Canvas2D::Instance();
    if (canvas == nullptr || canvas->GetCurrentLayer() == nullptr)
        return;
    const Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const Vector4 uvAtMin{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 uvAtMax{1.0f, 1.0f, 1.0f, 1.0f};
    const Vector4 paddle{kPaddleWidth, kPaddleHeight, 0.0f, 0.0f};
    const Vector4 ball{kBallSize, kBallSize, 0.0f, 0.0f};
    canvas->DrawTexturedQuad(player_, paddle, white, uvAtMin, uvAtMax, nullptr, nullptr);
    canvas->DrawTexturedQuad(computer_, paddle, white, uvAtMin, uvAtMax, nullptr, nullptr);
    canvas->DrawTexturedQuad(ball_, ball, white, uvAtMin, uvAtMax, nullptr, nullptr);
    if (style != nullptr)
    {
        style->SetColorVector(1.0f, 1.0f, 1.0f, 1.0f);
        style->DrawFormat(0.5f, 0.0f, 2, "P %i : E %i", playerScore_, computerScore_);
    }
}

PongGame& GetPongGame()
{
    static PongGame game;
    return game;
}
