#pragma once

#include <cstdint>

class GameServiceListeners;
struct ScreenNotice;

// The game's notices over the screens and what lies behind them: the
// service listeners' flags, the retries of the save the platform's notices
// hold back and the room a save needs. The references are the game's own;
// the rooms that raise, answer or clear the notices each take a copy. Main
// thread only, but for the listeners' flags.
struct NoticeState
{
    GameServiceListeners& listeners;
    bool& platformNotice1Retry;
    bool& platformNotice2Retry;
    std::int32_t& platformNotice1RequiredKB;
    ScreenNotice& spaceNotice;
    ScreenNotice& deviceNotice;
    ScreenNotice& damagedContentNotice;
};
