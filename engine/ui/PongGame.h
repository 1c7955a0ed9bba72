#pragma once

#include "core/Vector4.h"

#include <cstdint>

class Keyboard;
class Text2D;

// The small Pong game the GUI draws over its gadgets while the "pong"
// console variable is on: the player's paddle on the left moves with the Up
// and Down keys, the computer's follows the ball, and Space serves. In
// normalised GUI units, y running from 0 to the layer's aspect.
class PongGame
{
public:
    static constexpr float kPaddleWidth = 0.025f;
    static constexpr float kPaddleHeight = 0.2f;
    static constexpr float kBallSize = 0.025f;
    static constexpr float kPlayerX = 0.0125f;
    static constexpr float kComputerX = 0.9875f;
    static constexpr float kLeftGoal = 0.0375f;
    static constexpr float kRightGoal = 0.9625f;
    static constexpr float kPaddleReach = 0.1125f;
    static constexpr float kBallSpeed = 0.75f;
    static constexpr float kPaddleSpeed = 0.5f;

    // One step of the rules; keyboard may be null.
    void Step(float seconds, const Keyboard* keyboard, float aspect);
    // Both paddles and the ball on the global canvas, and the score in
    // style when there is one.
    void Draw(Text2D* style) const;

    bool IsStarted() const { return started_; }
    std::int32_t GetPlayerScore() const { return playerScore_; }
    std::int32_t GetComputerScore() const { return computerScore_; }
    const Vector4& GetBall() const { return ball_; }
    const Vector4& GetDirection() const { return direction_; }
    const Vector4& GetPlayer() const { return player_; }
    const Vector4& GetComputer() const { return computer_; }
    // For setting up a rally.
    void PlaceBall(const Vector4& centre, const Vector4& direction);
    void SetStarted(bool started) { started_ = started; }

    // The "pong" variable.
    static bool& Enabled();

private:
    // The rand()-formula deviation keeps rallies from repeating.
    void Bounce(float ballX);
    void Reset();

    bool started_ = false;
    std::int32_t playerScore_ = 0;
    std::int32_t computerScore_ = 0;
    Vector4 ball_{0.5f, 0.5f, 0.0f, 0.0f};
    Vector4 direction_{-0.70710677f, 0.70710677f, 0.0f, 0.0f};
    Vector4 player_{kPlayerX, 0.5f, 0.0f, 0.0f};
    Vector4 computer_{kComputerX, 0.5f, 0.0f, 0.0f};
};

// The game the manager draws: one per process.
PongGame& GetPongGame();
