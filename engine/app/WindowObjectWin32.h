#pragma once

#include "core/String.h"

#include <cstdint>

struct SDL_Window;
union SDL_Event;

// One system window and the per-window state its procedure needs. It either
// creates the window itself or takes over one made elsewhere; a window taken
// over is never destroyed here, only handed back to whoever had it before.
class WindowObjectWin32
{
public:
    // Handles one event of the window for owner.
    using Procedure = void (*)(void* owner, WindowObjectWin32& object, const SDL_Event& event);
    // Sees every event first; 0 swallows it.
    using Hook = int (*)(WindowObjectWin32& object, const SDL_Event& event);

    static constexpr std::int32_t kStylePopup = 0x2;
    static constexpr std::int32_t kStyleTool = 0x4;
    static constexpr std::int32_t kStyleKeptByDevice = 0x8;
    // A window that a GL device can draw into.
    static constexpr std::int32_t kStyleOpenGl = 0x10;
    static constexpr std::uint32_t kMaxClassNameLength = 256;

    WindowObjectWin32() = default;
    ~WindowObjectWin32();
    WindowObjectWin32(const WindowObjectWin32&) = delete;
    WindowObjectWin32& operator=(const WindowObjectWin32&) = delete;

    // The object that receives the events of a system window, or null.
    static WindowObjectWin32* FromHandle(SDL_Window* handle);

    bool Create(Procedure procedure, void* owner, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, bool popup, bool hidden, std::int32_t styleFlags);
    // Takes over the events of a window made elsewhere.
    bool Attach(Procedure procedure, void* owner, SDL_Window* existing);
    bool Destroy();
    // Every field but the style flags back to a fresh object's.
    void Reset();

    // The hook, then this object's procedure, then the procedure of the
    // object that had the window before.
    void Dispatch(const SDL_Event& event);

    SDL_Window* GetHandle() const { return handle_; }
    std::uint32_t GetStyle() const { return style_; }
    Procedure GetProcedure() const { return procedure_; }
    void* GetOwner() const { return owner_; }
    Procedure GetPreviousProcedure() const { return previousProcedure_; }
    void* GetPreviousUserData() const { return previousUserData_; }
    void SetPrevious(Procedure procedure, void* userData);
    Hook GetHook() const { return hook_; }
    void SetHook(Hook hook) { hook_ = hook; }
    // "<application>:[<address>]", unique per object.
    const String& GetClassName() const { return className_; }

    bool IsEngaged() const { return engaged_; }
    // In captured mode the cursor hides while the window is engaged.
    void SetEngaged(bool engaged);
    bool IsFocused() const { return focused_; }
    void SetFocused(bool focused) { focused_ = focused; }
    bool IsCaptured() const { return captured_; }
    void SetCaptured(bool captured) { captured_ = captured; }
    bool HasCustomCursor() const { return customCursor_; }
    void SetCustomCursor(bool custom) { customCursor_ = custom; }
    std::int32_t GetLastMouseX() const { return lastMouseX_; }
    std::int32_t GetLastMouseY() const { return lastMouseY_; }
    void SetLastMouse(std::int32_t x, std::int32_t y);
    std::int32_t GetStyleFlags() const { return styleFlags_; }

    // Client size; 0 x 0 without a window.
    void GetClientSize(std::int32_t& width, std::int32_t& height) const;
    // The cursor in client coordinates, known only while it is over the window.
    bool GetCursorOverWindow(std::int32_t& x, std::int32_t& y) const;
    // The cursor in client coordinates wherever it is.
    bool GetCursorInClient(std::int32_t& x, std::int32_t& y) const;

private:
    void BuildClassName();

    SDL_Window* handle_ = nullptr;
    bool ownsHandle_ = false;
    std::uint32_t style_ = 0;
    Procedure procedure_ = nullptr;
    Hook hook_ = nullptr;
    Procedure previousProcedure_ = nullptr;
    void* owner_ = nullptr;
    void* previousUserData_ = nullptr;
    bool engaged_ = true;
    bool focused_ = true;
    bool captured_ = false;
    bool customCursor_ = false;
    std::int32_t lastMouseX_ = 0;
    std::int32_t lastMouseY_ = 0;
    std::int32_t styleFlags_ = 1;
    String className_;
};
