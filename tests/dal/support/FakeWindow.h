/*
 * Stores the sizes it is given and records each request in public fields for a test to compare.
 * Nothing reaches a real display: resizing only updates the stored numbers, and style and display
 * changes are just noted. Counters tell whether a call came, the other fields hold the arguments
 * of the latest one.
 */
#pragma once

#include "dal/DAL_Window.h"

// A window that records what the device asks of it.
class FakeWindow : public DAL_Window
{
public:
    FakeWindow(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t frameWidth, std::int32_t frameHeight)
        : clientWidth_(clientWidth), clientHeight_(clientHeight), frameWidth_(frameWidth), frameHeight_(frameHeight)
    {
    }

    void GetClientSize(std::int32_t& width, std::int32_t& height) const override
    {
        width = clientWidth_;
        height = clientHeight_;
    }
    void GetFrameSize(std::int32_t& width, std::int32_t& height) const override
    {
        width = frameWidth_;
        height = frameHeight_;
    }
    void Resize(std::int32_t outerWidth, std::int32_t outerHeight, bool moveToOrigin) override
    {
        ++resizes;
        outerWidth_ = outerWidth;
        outerHeight_ = outerHeight;
        // Keeps client and outer size in step: an outer width of 1296 with a frame of 16 leaves
        // 1280. The frame stays the same whatever style was set.
        clientWidth_ = outerWidth - frameWidth_;
        clientHeight_ = outerHeight - frameHeight_;
        movedToOrigin = moveToOrigin;
    }
    // Only noted; movedToOrigin belongs to Resize and does not change here.
    void MoveTo(std::int32_t left, std::int32_t top) override
    {
        ++moves;
        movedLeft = left;
        movedTop = top;
    }
    void SetStyle(bool fullscreen, bool toolWindow) override
    {
        ++styleChanges;
        popupStyle = fullscreen;
        toolStyle = toolWindow;
    }
    bool SetDisplayMode(std::int32_t width, std::int32_t height) override
    {
        // The size is recorded even when the mode is declined, so a test can see what was asked
        // for.
        displayModeWidth = width;
        displayModeHeight = height;
        return acceptDisplayModes;
    }
    void RestoreDisplayMode() override { ++displayRestores; }
    // There is no SDL window behind this one, so callers get null.
    SDL_Window* GetSdlWindow() const override { return nullptr; }

    std::int32_t OuterWidth() const { return outerWidth_; }
    std::int32_t OuterHeight() const { return outerHeight_; }

    int resizes = 0;
    int moves = 0;
    std::int32_t movedLeft = 0;
    std::int32_t movedTop = 0;
    int styleChanges = 0;
    int displayRestores = 0;
    bool movedToOrigin = false;
    bool popupStyle = false;
    bool toolStyle = false;
    // Declined unless a test says otherwise.
    bool acceptDisplayModes = false;
    std::int32_t displayModeWidth = 0;
    std::int32_t displayModeHeight = 0;

private:
    std::int32_t clientWidth_;
    std::int32_t clientHeight_;
    std::int32_t frameWidth_;
    std::int32_t frameHeight_;
    // Stays 0 until the first Resize, although the client size is known from the start.
    std::int32_t outerWidth_ = 0;
    std::int32_t outerHeight_ = 0;
};
