/*
 * Collects touch points and gestures from producers in the buffer that is not being read, and
 * hands them to queries at the next update. The update flips the buffer index under both locks,
 * empties the buffer it retires, then folds the new gestures into the per-kind results that the
 * getters return. Point queries read the current buffer directly, and finger tests, positions and
 * control values share one lookup. Changing the gesture mask also sets touch mode. Code that needs
 * both locks takes the point lock first.
 */
#include "input/TouchPanel.h"

#include "input/InputDeviceType.h"
#include "input/TouchPanelControlSet.h"

#include <algorithm>
#include <bit>

TouchPanel::TouchPanel(std::uint32_t supportedGestures)
    : InputDevice(InputDeviceType::kTouchPanel), supportedGestures_(supportedGestures)
{
    pointLock_.Create();
    gestureLock_.Create();
}

void TouchPanel::Init()
{
    SetControlSet(new TouchPanelControlSet(supportedGestures_));
    SetConnected(true);
    InputDevice::Init();
}

void TouchPanel::Update(float /*seconds*/)
{
    {
        CriticalSectionGuard points(pointLock_);
        CriticalSectionGuard gestures(gestureLock_);
        const std::uint32_t oldCurrent = currentBuffer_.load();
        // With 0 current, producers have been filling buffer 1; after the flip queries read 1 and
        // producers append to the emptied buffer 0. Both locks are held so that no append falls
        // between the flip and the clearing.
        currentBuffer_.store(oldCurrent ^ 1u);
        // The gestures go too: kept, they would be folded in again and pile
        // up without end.
        buffers_[oldCurrent].points.clear();
        buffers_[oldCurrent].gestures.clear();
    }
    if (IsEnabled() && gestureMask_ != 0)
        FoldGestures();
}

void TouchPanel::Enable()
{
    // Producers check the enabled flag under one lock or the other, so changing it takes both.
    CriticalSectionGuard points(pointLock_);
    CriticalSectionGuard gestures(gestureLock_);
    InputDevice::Enable();
}

void TouchPanel::Disable()
{
    CriticalSectionGuard points(pointLock_);
    CriticalSectionGuard gestures(gestureLock_);
    InputDevice::Disable();
}

// Judged by the first point alone: if that one is a lift, later points are not looked at.
bool TouchPanel::IsActive() const
{
    if (!IsTouchMode())
        return false;
    const std::vector<TouchPoint>& points = GetTouchPoints();
    return !points.empty() &&
           (points.front().state == TouchPoint::kTouching || points.front().state == TouchPoint::kMoving);
}

float TouchPanel::GetValue(std::uint32_t controlClass, std::uint32_t control) const
{
    // The control number serves as the finger number, so controls 6 to 10 find no finger and read
    // 0.
    switch (controlClass)
    {
    case InputControlClass::kReleased: return IsFingerLifted(control) ? 1.0f : 0.0f;
    case InputControlClass::kHeld: return IsFingerDown(control) ? 1.0f : 0.0f;
    case InputControlClass::kMovingWhileHeld: return IsFingerMoving(control) ? 1.0f : 0.0f;
    default: return 0.0f;
    }
}

InputVector TouchPanel::GetVector(std::uint32_t controlClass, std::uint32_t control) const
{
    return Uniform(GetValue(controlClass, control));
}

void TouchPanel::AddTouchPoint(std::uint32_t idLow, std::uint32_t idHigh, std::uint32_t x, std::uint32_t y,
                               std::uint32_t state, std::uint32_t extra1, std::uint32_t extra2)
{
    CriticalSectionGuard guard(pointLock_);
    if (!IsEnabled() || !touchMode_)
        return;
    TouchPoint point;
    // idHigh 1 and idLow 2 give 0x100000002, which matches none of the fingers 1 to 5.
    point.id = static_cast<std::uint64_t>(idHigh) << 32 | idLow;
    point.x = x;
    point.y = y;
    point.state = state;
    point.extra1 = extra1;
    point.extra2 = extra2;
    buffers_[currentBuffer_.load() ^ 1u].points.push_back(point);
}

bool TouchPanel::AddGesture(const TouchGesture& gesture)
{
    CriticalSectionGuard guard(gestureLock_);
    // Zero and combined kinds such as 0x60 are turned away, so the fold can switch on the kind and
    // turn it into a single bit number.
    if (!IsEnabled() || !std::has_single_bit(gesture.kind) || (gesture.kind & gestureMask_) == 0)
        return false;
    buffers_[currentBuffer_.load() ^ 1u].gestures.push_back(gesture);
    return true;
}

void TouchPanel::EnableGestures(std::uint32_t mask)
{
    ApplyGestureMask(gestureMask_ | (mask & supportedGestures_));
}

void TouchPanel::DisableGestures(std::uint32_t mask)
{
    ApplyGestureMask(gestureMask_ & ~(mask & supportedGestures_));
}

void TouchPanel::ToggleGestures(std::uint32_t mask)
{
    // With 0x3 supported and 0x1 enabled, a mask of 0x7 is cut to 0x3 and leaves 0x2.
    ApplyGestureMask(gestureMask_ ^ (mask & supportedGestures_));
}

void TouchPanel::SetTouchMode()
{
    CriticalSectionGuard guard(pointLock_);
    if (IsEnabled())
        touchMode_ = true;
}

void TouchPanel::ClearTouchMode()
{
    CriticalSectionGuard guard(pointLock_);
    if (IsEnabled())
        touchMode_ = false;
}

void TouchPanel::ToggleTouchMode()
{
    CriticalSectionGuard guard(pointLock_);
    if (IsEnabled())
        touchMode_ = !touchMode_;
}

TouchPanel::Pair TouchPanel::GetGesturePair(std::uint32_t kind) const
{
    switch (kind)
    {
    case kTap: return tap_;
    case kDoubleTap: return doubleTap_;
    case kHold: return hold_;
    case kPinch: return pinch_;
    case kDragComplete: return dragComplete_;
    default: return {};
    }
}

std::uint32_t TouchPanel::GetGestureFlags(std::uint32_t kindBit) const
{
    return kindBit < kGestureBits ? gestureFlags_[kindBit] : 0;
}

void TouchPanel::ApplyGestureMask(std::uint32_t mask)
{
    // The point lock covers touch mode and the gesture lock the mask; both change together here.
    CriticalSectionGuard points(pointLock_);
    CriticalSectionGuard gestures(gestureLock_);
    gestureMask_ = mask;
    touchMode_ = mask == 0;
}

void TouchPanel::FoldGestures()
{
    // Results restart from zero, so they cover one buffer only.
    seenGestures_ = 0;
    tap_ = doubleTap_ = hold_ = pinch_ = dragComplete_ = {};
    std::fill(std::begin(freeDragSums_), std::end(freeDragSums_), 0.0f);
    pinchCompleteValue_ = 0;
    std::fill(std::begin(gestureFlags_), std::end(gestureFlags_), 0u);

    for (const TouchGesture& gesture : buffers_[currentBuffer_.load()].gestures)
    {
        // Tested again because a kind may have been disabled after its gesture was queued.
        if ((gesture.kind & gestureMask_) == 0)
            continue;
        switch (gesture.kind)
        {
        case kTap: tap_ = {gesture.values[0], gesture.values[1]}; break;
        case kDoubleTap: doubleTap_ = {gesture.values[0], gesture.values[1]}; break;
        case kHold: hold_ = {gesture.values[0], gesture.values[1]}; break;
        // Pinch and drag complete put values[1] first, the other way round from the kinds above.
        // In all five pairs the last gesture in the buffer wins, while free drags add up.
        case kPinch: pinch_ = {gesture.values[1], gesture.values[0]}; break;
        case kDragComplete: dragComplete_ = {gesture.values[1], gesture.values[0]}; break;
        case kFreeDrag:
            for (int i = 0; i < 4; ++i)
                freeDragSums_[i] += gesture.values[i];
            break;
        case kPinchComplete: pinchCompleteValue_ = gesture.value; break;
        // Kinds that carry no values, only flags.
        case 0x8:
        case 0x10:
        case 0x80: break;
        // This continues the for loop, so an unlisted kind leaves no trace; 0x400, bit 10, would
        // otherwise index past gestureFlags_.
        default: continue;
        }
        // The bit number is the slot: kPinch, 0x40, goes to slot 6, where the flags of several
        // pinches merge.
        gestureFlags_[std::countr_zero(gesture.kind)] |= gesture.flags;
        seenGestures_ |= gesture.kind;
    }
}

// The pointer leads into the current buffer's vector, so it must not be kept past the next update,
// which clears that vector.
const TouchPoint* TouchPanel::FindFinger(std::uint32_t finger) const
{
    if (!IsTouchMode() || finger > kFingerCount)
        return nullptr;
    const std::vector<TouchPoint>& points = GetTouchPoints();
    if (finger == 0)
        return points.empty() ? nullptr : &points.front();
    // When a finger was reported more than once, its earliest report answers.
    const auto found =
        std::find_if(points.begin(), points.end(), [finger](const TouchPoint& point) { return point.id == finger; });
    return found == points.end() ? nullptr : &*found;
}

bool TouchPanel::FingerIs(std::uint32_t finger, std::uint32_t state) const
{
    const TouchPoint* point = FindFinger(finger);
    return point && point->state == state;
}

InputVector TouchPanel::PositionIn(std::uint32_t finger, std::uint32_t state) const
{
    const TouchPoint* point = FindFinger(finger);
    if (!point || point->state != state)
        return {-1.0f, -1.0f, -1.0f};
    return {static_cast<float>(point->x), static_cast<float>(point->y), -1.0f};
}
