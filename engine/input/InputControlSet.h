#pragma once

#include <cstdint>

// Control classes: the kinds of question a control answers.
namespace InputControlClass
{
    constexpr std::uint32_t kNone = 0;
    // The control went up; visible for one frame.
    constexpr std::uint32_t kReleased = 1;
    constexpr std::uint32_t kHeld = 2;
    constexpr std::uint32_t kDoubleClicked = 3;
    // Held while the pointer or touch point moves.
    constexpr std::uint32_t kMovingWhileHeld = 4;
    // A position, axis, trigger or sensor value.
    constexpr std::uint32_t kAnalog = 5;
    constexpr std::uint32_t kCount = 6;
}

// What controls a device has and which classes of question each answers.
class InputControlSet
{
public:
    virtual ~InputControlSet() = default;
    InputControlSet(const InputControlSet&) = delete;
    InputControlSet& operator=(const InputControlSet&) = delete;

    virtual bool IsControlOfClass(std::uint32_t controlClass, std::uint32_t control) const;
    // Null for controls without a name.
    virtual const char* GetControlName(std::uint32_t control) const;

    bool HasClass(std::uint32_t controlClass) const;
    std::uint32_t GetCount() const { return count_; }
    std::uint32_t GetClassMask() const { return classMask_; }
    // 0 for classes above 5.
    std::uint32_t GetControlMask(std::uint32_t controlClass) const;

protected:
    InputControlSet(std::uint32_t count, const char* const* names, std::uint32_t nameCount);

    // Gives the class to the controls whose bits are set.
    void AddClass(std::uint32_t controlClass, std::uint32_t controlMask);

private:
    std::uint32_t count_;
    // Every set answers class 0.
    std::uint32_t classMask_ = 1;
    std::uint32_t controlMasks_[InputControlClass::kCount] = {};
    const char* const* names_;
    std::uint32_t nameCount_;
};
