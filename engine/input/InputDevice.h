#pragma once

#include "core/String.h"
#include "input/InputControlSet.h"

#include <cstdint>
#include <memory>

// Three components of an input value: a position, a movement, a stick.
struct InputVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A polled input device. The input manager updates it once per frame before
// the window delivers that frame's events, so a state an event sets is
// visible until the next update and transitions last exactly one frame.
class InputDevice
{
public:
    virtual ~InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    virtual void Init() { initialised_ = true; }
    virtual void Update(float seconds) = 0;
    virtual void Shutdown() { controlSet_.reset(); }
    virtual void Enable() { enabled_ = true; }
    virtual void Disable() { enabled_ = false; }
    virtual void OnFocus(bool /*focused*/) {}
    // Whether the user is using the device right now.
    virtual bool IsActive() const = 0;
    // Booleans answer 0 or 1; a control that does not answer the class, 0.
    virtual float GetValue(std::uint32_t controlClass, std::uint32_t control) const = 0;
    virtual InputVector GetVector(std::uint32_t controlClass, std::uint32_t control) const = 0;

    // A pad's slot number; -1 for devices without one.
    std::int32_t GetUnitIndex() const { return unitIndex_; }
    // -1 until the input manager takes the device.
    std::int32_t GetId() const { return id_; }
    bool IsEnabled() const { return enabled_; }
    bool IsConnected() const { return connected_; }
    bool IsInitialised() const { return initialised_; }
    // Null before Init and after Shutdown.
    const InputControlSet* GetControlSet() const { return controlSet_.get(); }
    std::uint32_t GetType() const { return type_; }
    const String& GetName() const { return name_; }

protected:
    explicit InputDevice(std::uint32_t type) : type_(type) {}

    // The common gate of the class queries: initialised, and the control set
    // has the class and the control belongs to it.
    bool AnswersQuery(std::uint32_t controlClass, std::uint32_t control) const;
    static InputVector Uniform(float value) { return {value, value, value}; }

    void SetUnitIndex(std::int32_t unitIndex) { unitIndex_ = unitIndex; }
    void SetConnected(bool connected) { connected_ = connected; }
    void SetControlSet(InputControlSet* controlSet) { controlSet_.reset(controlSet); }
    void SetName(const char* name) { name_.AssignCString(name); }

private:
    friend class InputManager;

    std::int32_t unitIndex_ = -1;
    std::int32_t id_ = -1;
    bool enabled_ = true;
    bool connected_ = true;
    bool initialised_ = false;
    std::unique_ptr<InputControlSet> controlSet_;
    std::uint32_t type_;
    String name_;
};
