#pragma once

#include "core/EventListener.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"

#include <cstdint>
#include <map>
#include <memory>

class InputAction;
class SdlPadPorts;

// Owns every input device, sorted into one list per device type; updates
// them once per frame before the window delivers that frame's events; hands
// each window input event to the device it concerns; keeps the registry of
// named input actions. Main thread only.
class InputManager
{
public:
    InputManager();
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Creates the keyboard, the mouse and one game pad per pad slot (present
    // or not), initialises every device and becomes active.
    void Init();
    void Update(float seconds);
    // Frees the actions and the devices. Safe to call again.
    void Shutdown();

    // Takes the device and gives it the next id (from 1). False for null,
    // for types 0 and above 9 and when the type's list refuses it; the
    // caller keeps a refused device and no id is used up.
    bool AddDevice(InputDevice* device);
    // Deletes the device.
    bool RemoveDevice(InputDevice* device);
    InputDevice* FindDeviceById(std::int32_t id) const;
    // The list of types 1 to 9; null otherwise.
    InputDeviceList* GetDeviceSlot(std::uint32_t type);
    const InputDeviceList* GetDeviceSlot(std::uint32_t type) const;
    // Whether the window is engaged and focused; the GUI takes input only then.
    bool IsActive() const { return active_; }

    // Takes the action unless it has no name or one with the same name hash
    // is registered already (then the caller keeps it and the answer is
    // false).
    bool RegisterAction(InputAction* action);
    // Frees the given action when it is the one registered; false, leaving
    // everything alone, for any other action, also one of the same name.
    bool UnregisterAction(InputAction* action);
    // Hands a registered action back to the caller without freeing it, so
    // that it can be renamed and registered again; false when not registered.
    bool ReleaseAction(InputAction* action);
    // The first action in hash order whose name equals name.
    InputAction* FindAction(const char* name) const;

    // The window's event sources feed these. Each event's data is its
    // payload of 32-bit words.
    EventListener& GetKeyListener() { return keyListener_; }
    EventListener& GetMouseMoveListener() { return mouseMoveListener_; }
    EventListener& GetWheelListener() { return wheelListener_; }
    EventListener& GetButtonListener() { return buttonListener_; }
    EventListener& GetTouchListener() { return touchListener_; }
    EventListener& GetAccelerometerListener() { return accelerometerListener_; }
    EventListener& GetGyroListener() { return gyroListener_; }
    EventListener& GetActivityListener() { return activityListener_; }
    EventListener& GetOrientationListener() { return orientationListener_; }

private:
    using Handler = void (InputManager::*)(const void* payload);

    class Listener final : public EventListener
    {
    public:
        Listener(InputManager& manager, Handler handler) : manager_(manager), handler_(handler) {}
        void OnEvent(void* eventData) override;

    private:
        InputManager& manager_;
        Handler handler_;
    };

    void CreateStandardDevices();
    void AddOrDelete(InputDevice* device);
    template <typename Device>
    Device* DeviceOf(std::uint32_t type, std::uint32_t index) const;

    void OnKey(const void* payload);
    void OnMouseMove(const void* payload);
    void OnWheel(const void* payload);
    void OnButton(const void* payload);
    void OnTouch(const void* payload);
    void OnAccelerometer(const void* payload);
    void OnGyro(const void* payload);
    void OnActivity(const void* payload);
    void OnOrientation(const void* payload);

    Listener keyListener_{*this, &InputManager::OnKey};
    Listener mouseMoveListener_{*this, &InputManager::OnMouseMove};
    Listener wheelListener_{*this, &InputManager::OnWheel};
    Listener buttonListener_{*this, &InputManager::OnButton};
    Listener touchListener_{*this, &InputManager::OnTouch};
    Listener accelerometerListener_{*this, &InputManager::OnAccelerometer};
    Listener gyroListener_{*this, &InputManager::OnGyro};
    Listener activityListener_{*this, &InputManager::OnActivity};
    Listener orientationListener_{*this, &InputManager::OnOrientation};
    // The pad slots the game pads read; refreshed at the start of each
    // update. Declared before the lists, which hold pads that use it.
    std::unique_ptr<SdlPadPorts> padPorts_;
    InputDeviceList lists_[InputDeviceType::kCount];
    std::map<std::uint64_t, std::unique_ptr<InputAction>> actions_;
    std::int32_t nextDeviceId_ = 0;
    bool active_ = false;
};

// The process's input manager, made on first use; null only when memory ran out.
InputManager* GetInputManager();
// Null while none exists; never makes one.
InputManager* ExistingInputManager();
// Deletes the input manager at exit; the next GetInputManager makes a new one.
void DestroyInputManager();
