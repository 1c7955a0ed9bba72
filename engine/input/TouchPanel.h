#pragma once

#include "core/CriticalSection.h"
#include "input/InputDevice.h"
#include "input/TouchPoint.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Touch points and gestures, double-buffered: producers on any thread append
// to the write buffer under its lock, the update swaps the buffers, and
// queries on the main thread read the other one. In touch mode points are
// reported; enabling gestures leaves touch mode.
class TouchPanel : public InputDevice
{
public:
    static constexpr std::uint32_t kTap = 0x1;
    static constexpr std::uint32_t kDoubleTap = 0x2;
    static constexpr std::uint32_t kHold = 0x4;
    static constexpr std::uint32_t kFreeDrag = 0x20;
    static constexpr std::uint32_t kPinch = 0x40;
    static constexpr std::uint32_t kDragComplete = 0x100;
    static constexpr std::uint32_t kPinchComplete = 0x200;
    static constexpr std::uint32_t kGestureBits = 10;
    static constexpr std::uint32_t kFingerCount = 5;

    struct Pair
    {
        float first = 0.0f;
        float second = 0.0f;
    };

    // The gesture kinds the panel can recognise (none on this platform).
    explicit TouchPanel(std::uint32_t supportedGestures = 0);

    void Init() override;
    // Swaps the buffers and folds the new current buffer's gestures in.
    void Update(float seconds) override;
    void Enable() override;
    void Disable() override;
    bool IsActive() const override;
    // Class 1 lifted, 2 down, 4 moving, for finger number control (0 to 5).
    float GetValue(std::uint32_t controlClass, std::uint32_t control) const override;
    InputVector GetVector(std::uint32_t controlClass, std::uint32_t control) const override;

    // Any thread. Kept only while enabled and in touch mode.
    virtual void AddTouchPoint(std::uint32_t idLow, std::uint32_t idHigh, std::uint32_t x, std::uint32_t y,
                               std::uint32_t state, std::uint32_t extra1, std::uint32_t extra2);
    // Any thread. Kept only while enabled and the gesture's kind (one bit)
    // is enabled.
    virtual bool AddGesture(const TouchGesture& gesture);

    // Only kinds the panel supports are enabled; touch mode is on exactly
    // while no gesture is enabled.
    void EnableGestures(std::uint32_t mask);
    void DisableGestures(std::uint32_t mask);
    void ToggleGestures(std::uint32_t mask);
    std::uint32_t GetEnabledGestures() const { return gestureMask_; }
    // These act only while enabled.
    void SetTouchMode();
    void ClearTouchMode();
    void ToggleTouchMode();
    bool IsTouchMode() const { return IsEnabled() && touchMode_; }

    // Finger 0 is the first point, whatever its id; fingers 1 to 5 the point
    // with that id. (x, y, -1), or (-1, -1, -1) when there is no such point
    // in that state.
    InputVector GetTouchPosition(std::uint32_t finger) const { return PositionIn(finger, TouchPoint::kTouching); }
    InputVector GetLiftPosition(std::uint32_t finger) const { return PositionIn(finger, TouchPoint::kLifted); }
    InputVector GetMovePosition(std::uint32_t finger) const { return PositionIn(finger, TouchPoint::kMoving); }
    bool IsFingerDown(std::uint32_t finger) const { return FingerIs(finger, TouchPoint::kTouching); }
    bool IsFingerLifted(std::uint32_t finger) const { return FingerIs(finger, TouchPoint::kLifted); }
    bool IsFingerMoving(std::uint32_t finger) const { return FingerIs(finger, TouchPoint::kMoving); }
    // In the order they were added.
    const std::vector<TouchPoint>& GetTouchPoints() const { return buffers_[currentBuffer_.load()].points; }

    // What the last update's gestures left.
    std::uint32_t GetSeenGestures() const { return seenGestures_; }
    // Tap, double tap, hold, pinch and drag complete; zeros for other kinds.
    Pair GetGesturePair(std::uint32_t kind) const;
    const float (&GetFreeDragSums() const)[4] { return freeDragSums_; }
    std::uint32_t GetPinchCompleteValue() const { return pinchCompleteValue_; }
    // The flags of the gestures whose kind is bit number kindBit; 0 above 9.
    std::uint32_t GetGestureFlags(std::uint32_t kindBit) const;

private:
    struct Buffer
    {
        std::vector<TouchPoint> points;
        std::vector<TouchGesture> gestures;
    };

    void ApplyGestureMask(std::uint32_t mask);
    void FoldGestures();
    const TouchPoint* FindFinger(std::uint32_t finger) const;
    bool FingerIs(std::uint32_t finger, std::uint32_t state) const;
    InputVector PositionIn(std::uint32_t finger, std::uint32_t state) const;

    bool touchMode_ = true;
    std::uint32_t supportedGestures_;
    std::uint32_t gestureMask_ = 0;
    std::uint32_t seenGestures_ = 0;
    Pair dragComplete_;
    Pair pinch_;
    Pair tap_;
    Pair doubleTap_;
    Pair hold_;
    float freeDragSums_[4] = {};
    std::uint32_t pinchCompleteValue_ = 0;
    std::uint32_t gestureFlags_[kGestureBits] = {};
    Buffer buffers_[2];
    // The buffer queries read; producers write the other one.
    std::atomic<std::uint32_t> currentBuffer_{0};
    // Guards the point vectors, touch mode and the enabled flag for producers.
    CriticalSection pointLock_;
    // Guards the gesture vectors and the gesture mask. Taken after pointLock_.
    CriticalSection gestureLock_;
};
