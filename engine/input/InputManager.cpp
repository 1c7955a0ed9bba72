/*
 * Routes window events to input devices and runs the devices' lifetime. Init fills the per-type
 * lists, Update refreshes the pad ports and then the devices, and Shutdown frees actions, devices
 * and ports in that order. Events come in through the listeners, whose handlers decode the payload
 * and look the target up by type and index; an event whose device is absent is dropped. The shared
 * instance is made on demand and lives behind one file-local pointer.
 */
#include "input/InputManager.h"

#include "core/NameHash.h"
#include "input/Accelerometer.h"
#include "input/Gyro.h"
#include "input/InputAction.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/StandardKeyboard.h"
#include "input/StandardMouse.h"
#include "input/TouchPanel.h"
#include "input/XInputGamepad.h"
#include "platform/SdlPadPorts.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Owning pointer, written only by GetInputManager and DestroyInputManager.
    InputManager* g_inputManager = nullptr;

    // Payloads are read word by word; they need not be aligned.
    std::uint32_t Word(const void* payload, std::size_t index)
    {
        std::uint32_t word;
        std::memcpy(&word, static_cast<const unsigned char*>(payload) + index * sizeof(word), sizeof(word));
        return word;
    }

    float FloatWord(const void* payload, std::size_t index)
    {
        float value;
        std::memcpy(&value, static_cast<const unsigned char*>(payload) + index * sizeof(value), sizeof(value));
        return value;
    }

    // The first byte of word index: a byte field padded to a word.
    std::uint8_t ByteWord(const void* payload, std::size_t index)
    {
        return static_cast<const std::uint8_t*>(payload)[index * sizeof(std::uint32_t)];
    }
}

void InputManager::Listener::OnEvent(void* eventData)
{
    // The handler is a member pointer bound at construction, so one listener class serves all nine
    // events. The handlers read the payload unchecked, so null has to stop here.
    if (eventData)
        (manager_.*handler_)(eventData);
}

InputManager::InputManager()
{
    // A list's index equals its type, which lets AddDevice and DeviceOf index lists_ directly.
    for (std::uint32_t type = 0; type < InputDeviceType::kCount; ++type)
        lists_[type].SetType(type);
}

InputManager::~InputManager()
{
    Shutdown();
}

void InputManager::Init()
{
    CreateStandardDevices();
    for (InputDeviceList& list : lists_)
        list.Init();
    active_ = true;
}

void InputManager::Update(float seconds)
{
    // The ports come first because the pads updated below hold a pointer to them. Before the first
    // Init there are none.
    if (padPorts_)
        padPorts_->Refresh();
    for (InputDeviceList& list : lists_)
        list.Update(seconds);
}

void InputManager::Shutdown()
{
    actions_.clear();
    // The pads point at padPorts_, so the lists are emptied before the ports go. On an already
    // empty manager each step does nothing, so the destructor can follow an explicit Shutdown.
    for (InputDeviceList& list : lists_)
        list.Shutdown();
    padPorts_.reset();
}

bool InputManager::AddDevice(InputDevice* device)
{
    // The type is checked before it is used as an index into lists_.
    if (!device || device->GetType() == InputDeviceType::kUnknown || device->GetType() >= InputDeviceType::kCount)
        return false;
    if (!lists_[device->GetType()].Add(device))
        return false;
    // Neither removal nor Shutdown winds the counter back, so a later device does not inherit an
    // old id.
    device->id_ = ++nextDeviceId_;
    device->Enable();
    return true;
}

bool InputManager::RemoveDevice(InputDevice* device)
{
    // Each list refuses null and foreign types by itself, so all can be tried in turn. A non-null
    // pointer must still be live, since the lists read its type before they compare addresses.
    for (InputDeviceList& list : lists_)
    {
        if (list.Remove(device))
            return true;
    }
    return false;
}

InputDevice* InputManager::FindDeviceById(std::int32_t id) const
{
    for (const InputDeviceList& list : lists_)
    {
        if (InputDevice* device = list.FindById(id))
            return device;
    }
    return nullptr;
}

InputDeviceList* InputManager::GetDeviceSlot(std::uint32_t type)
{
    return type > InputDeviceType::kUnknown && type < InputDeviceType::kCount ? &lists_[type] : nullptr;
}

const InputDeviceList* InputManager::GetDeviceSlot(std::uint32_t type) const
{
    return type > InputDeviceType::kUnknown && type < InputDeviceType::kCount ? &lists_[type] : nullptr;
}

bool InputManager::RegisterAction(InputAction* action)
{
    if (!action || !*action->GetName())
        return false;
    // try_emplace builds the unique_ptr only when the key is new, so a refused action is not
    // deleted and stays with the caller.
    return actions_.try_emplace(HashName64(action->GetName()), action).second;
}

bool InputManager::UnregisterAction(InputAction* action)
{
    // The entry leaves the map before the delete; for an action that is not registered, released
    // is null and nothing is freed.
    InputAction* released = ReleaseAction(action) ? action : nullptr;
    delete released;
    return released != nullptr;
}

bool InputManager::ReleaseAction(InputAction* action)
{
    // Looked up by identity: the action may have been renamed since it was
    // registered, and another action may carry its name.
    const auto entry = std::find_if(actions_.begin(), actions_.end(),
                                    [action](const auto& registered) { return registered.second.get() == action; });
    if (!action || entry == actions_.end())
        return false;
    // Ownership is given up first, since erasing the entry would otherwise delete the action being
    // handed back.
    entry->second.release();
    actions_.erase(entry);
    return true;
}

InputAction* InputManager::FindAction(const char* name) const
{
    if (!name)
        return nullptr;
    // Compares the names as they are now instead of hashing, because a key still reflects the name
    // at registration.
    for (const auto& [key, action] : actions_)
    {
        if (std::strcmp(action->GetName(), name) == 0)
            return action.get();
    }
    return nullptr;
}

void InputManager::CreateStandardDevices()
{
    // Kept across a second Init, because pads already in the list point at it.
    if (!padPorts_)
        padPorts_.reset(new SdlPadPorts);
    AddOrDelete(new StandardKeyboard);
    AddOrDelete(new StandardMouse);
    for (std::int32_t pad = 0; pad < PadPorts::kSlotCount; ++pad)
        AddOrDelete(new XInputGamepad(pad, padPorts_.get()));
}

void InputManager::AddOrDelete(InputDevice* device)
{
    // A second Init finds the lists full.
    if (!AddDevice(device))
        delete device;
}

// Gives null for an index past the list's count and for a device of another class, so a handler
// needs one test. The type is not checked here and must be below kCount.
template <typename Device>
Device* InputManager::DeviceOf(std::uint32_t type, std::uint32_t index) const
{
    return dynamic_cast<Device*>(lists_[type].GetDevice(index));
}

void InputManager::OnKey(const void* payload)
{
    auto* keyboard = DeviceOf<Keyboard>(InputDeviceType::kKeyboard, 0);
    if (keyboard == nullptr)
        return;
    // Text shares the key payload but has characters where a key event has its code, so it must be
    // split off before the other words are read.
    if (Word(payload, 0) == Keyboard::kKeyText)
    {
        // One byte longer than the text field and zeroed, so the text ends in a NUL even when all
        // 28 bytes are used.
        char text[Keyboard::kTextBytes + 1] = {};
        std::memcpy(text, static_cast<const char*>(payload) + Keyboard::kTextOffset, Keyboard::kTextBytes);
        keyboard->OnTextEvent(text);
        return;
    }
    // Payload words in order: state, key code, scan code, repeat byte, modifiers.
    keyboard->OnKeyEvent(Word(payload, 0), Word(payload, 1), Word(payload, 2), ByteWord(payload, 3), Word(payload, 4));
}

void InputManager::OnMouseMove(const void* payload)
{
    // Word 4 is the mouse's index. The pointing list holds one device at most, so any index but 0
    // finds none.
    if (auto* mouse = DeviceOf<Mouse>(InputDeviceType::kPointing, Word(payload, 4)))
        mouse->OnMove(FloatWord(payload, 0), FloatWord(payload, 1), FloatWord(payload, 2), FloatWord(payload, 3));
}

void InputManager::OnWheel(const void* payload)
{
    if (auto* mouse = DeviceOf<Mouse>(InputDeviceType::kPointing, Word(payload, 2)))
        mouse->OnWheel(Word(payload, 0), FloatWord(payload, 1));
}

void InputManager::OnButton(const void* payload)
{
    // The payload has the button in word 0 and the action in word 1, the reverse of OnButton's
    // parameters.
    if (auto* mouse = DeviceOf<Mouse>(InputDeviceType::kPointing, Word(payload, 2)))
        mouse->OnButton(static_cast<std::int32_t>(Word(payload, 1)), ByteWord(payload, 0));
}

void InputManager::OnTouch(const void* payload)
{
    // Touches go to the first panel only. AddTouchPoint takes words 4 to 6 ahead of words 2 and 3.
    if (auto* panel = DeviceOf<TouchPanel>(InputDeviceType::kTouchPanel, 0))
        panel->AddTouchPoint(Word(payload, 0), Word(payload, 1), Word(payload, 4), Word(payload, 5), Word(payload, 6),
                             Word(payload, 2), Word(payload, 3));
}

void InputManager::OnAccelerometer(const void* payload)
{
    // Word 3 is passed over; the last two arguments are words 4 and 5. The gyro payload is read
    // the same way.
    if (auto* sensor = DeviceOf<Accelerometer>(InputDeviceType::kAccelerometer, 0))
        sensor->OnSample(FloatWord(payload, 0), FloatWord(payload, 1), FloatWord(payload, 2), Word(payload, 4),
                         Word(payload, 5));
}

void InputManager::OnGyro(const void* payload)
{
    if (auto* sensor = DeviceOf<Gyro>(InputDeviceType::kGyro, 0))
        sensor->OnSample(FloatWord(payload, 0), FloatWord(payload, 1), FloatWord(payload, 2), Word(payload, 4),
                         Word(payload, 5));
}

void InputManager::OnActivity(const void* payload)
{
    const bool active = ByteWord(payload, 0) != 0;
    active_ = active;
    // Disabled devices are told too, unlike in Update.
    for (const InputDeviceList& list : lists_)
    {
        for (std::uint32_t index = 0; index < list.GetCount(); ++index)
            list.GetDevice(index)->OnFocus(active);
    }
}

void InputManager::OnOrientation(const void* payload)
{
    const std::uint32_t orientation = Word(payload, 0);
    for (std::uint32_t type : {InputDeviceType::kGyro, InputDeviceType::kAccelerometer})
    {
        // Every sensor of both types gets the orientation, whereas samples go to index 0 only.
        for (std::uint32_t index = 0; index < lists_[type].GetCount(); ++index)
        {
            if (auto* sensor = DeviceOf<MotionSensor>(type, index))
                sensor->SetOrientation(orientation);
        }
    }
}

InputManager* GetInputManager()
{
    if (!g_inputManager)
    {
        auto* created = new InputManager;
        if (!created)
            return nullptr;
        // Whatever a constructor made meanwhile gives way to this one.
        delete g_inputManager;
        g_inputManager = created;
    }
    return g_inputManager;
}

InputManager* ExistingInputManager()
{
    return g_inputManager;
}

void DestroyInputManager()
{
    // The pointer still names the manager while its destructor runs, so a GetInputManager call
    // from there makes no second one.
    delete g_inputManager;
    g_inputManager = nullptr;
}
