#pragma once

#include "input/MouseButtonWatch.h"

#include <cstdint>

class Accelerometer;
class Gamepad;
class InputDevice;
class InputManager;
class Keyboard;
class Mouse;
class OnlineService;

// The player's input, read from the engine's devices once a frame into plain
// values: the cursor in interface space, mouse steering, the press, release,
// drag and click events of mouse buttons 1 and 2, the wheel, the chosen
// pad's sticks and the accelerometer's tilt. The flight update, the player,
// the map and the interface read the fields; only Update writes them (and
// the few resets of the steering the world asks for).
//
// The pad is the first of the four on which anything is touched; once chosen
// its index stays for the rest of the run.
class InputControls
{
public:
    struct Pair
    {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Quad
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float w = 0.0f;
    };

    static constexpr std::int32_t kPadCount = 4;
    // A stick axis or trigger past this, or one of controls 2..13 held,
    // makes a pad the player's.
    static constexpr float kPadActivity = 0.3f;
    static constexpr float kPadDeadZone = 0.2f;
    static constexpr std::uint32_t kPrecisionControl = 16;
    static constexpr float kPrecisionScale = 0.3f;
    static constexpr float kSteeringPerPixel = 0.002f;
    // A button drags once the mouse moved more than this many pixels.
    static constexpr float kDragPixels = 1.0f;
    // The device kind whose tilt counts only with the six-axis option.
    static constexpr std::int32_t kSixAxisDevice = 3;

    // Takes the first accelerometer, keyboard and pointing device of the
    // manager; pads are looked up every frame. The online service hears of
    // the chosen pad; deviceKind is the machine's (SystemInfo::GetDevice).
    InputControls(InputManager& input, OnlineService* online, std::int32_t deviceKind);

    void Update();
    bool HasPad() const;
    // Scales a stick's vector in place: nothing within 0.2 of the centre,
    // then rising with the cube of the distance to full at 1.
    static void ShapeStick(float& x, float& y);
    // The mouse steering back to the centre, so that an automatic turn
    // does not end in a turn the mouse asked for earlier.
    void ResetSteering();

    // The options' values the update uses.
    void SetMouseSensitivity(float sensitivity) { mouseSensitivity_ = sensitivity; }
    // How far the mouse steering moves for one pixel of mouse movement.
    float GetSteeringPerPixel() const;
    void SetSixAxisOn(bool on) { sixAxisOn_ = on; }
    // The back buffer's width: the cursor is the mouse position over it.
    void SetScreenWidth(float pixels) { screenWidth_ = pixels; }
    float GetScreenWidth() const { return screenWidth_; }
    std::int32_t GetPadIndex() const { return padIndex_; }
    Gamepad* GetPad() const { return pad_; }
    Keyboard* GetKeyboard() const { return keyboard_; }
    Mouse* GetMouse() const { return mouse_; }

    Pair cursor{0.5f, 0.25f};
    Pair steering;
    Pair leftStick;
    Pair rightStick;
    Quad tilt;
    // Position minus anchor of a button in a frame in which it dragged.
    Pair dragOffset1;
    Pair dragOffset2;
    float wheel = 0.0f;
    bool padControlPressed = false;
    bool button1Held = false;
    bool button1Pressed = false;
    bool button1Released = false;
    bool button1Dragging = false;
    bool button1Clicked = false;
    bool button2Pressed = false;
    bool button2Released = false;
    // Set once button 2 moved since it went down; cleared when it goes up or
    // down again.
    bool button2Dragging = false;
    bool button2Clicked = false;
    bool padPrecision = false;
    bool button2Previous = false;
    bool button1Previous = false;
    Pair anchor1;
    Pair anchor2;
    // The neutral tilt the flight update measures pitch against.
    Quad tiltReference;
    // Nothing in the game turns tilt steering on.
    bool tiltSteering = false;
    float tiltSensitivity = 0.0f;
    Pair tiltPitchScales{1.0f, 1.0f};
    float tiltDeadZone = 0.1f;
    // Integrated mouse movement, each within -1..1.
    Pair steeringAccumulator;

private:
    void ReadTilt();
    void ChoosePad();
    void UpdateMouse();
    void UpdatePad();
    Gamepad* PadAt(std::int32_t index) const;
    static bool ShowsActivity(const Gamepad& pad);

    InputManager& input_;
    OnlineService* online_;
    MouseButtonWatch buttonWatch_;
    std::int32_t deviceKind_;
    Accelerometer* accelerometer_ = nullptr;
    Keyboard* keyboard_ = nullptr;
    Mouse* mouse_ = nullptr;
    std::int32_t padIndex_ = -1;
    Gamepad* pad_ = nullptr;
    float mouseSensitivity_ = 0.0f;
    bool sixAxisOn_ = false;
    float screenWidth_ = 1280.0f;
};
