#pragma once

#include "core/ListenerList.h"
#include "core/ObjectLabel.h"
#include "core/RefHolder.h"
#include "core/WString.h"
#include "dal/DAL_Texture2D.h"
#include "input/KeyRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GadgetWindow;
class Sprite2D;
class Text2D;

// This frame's pointer: a position in normalised GUI units (-1, -1 without
// a pointer), the left, middle and right buttons now and in the previous
// frame, and the key records of the frame.
struct GadgetPointer
{
    float x = -1.0f;
    float y = -1.0f;
    bool buttonNow[3] = {};
    bool buttonBefore[3] = {};
    std::vector<KeyRecord> keys;
};

// What the key-event listeners receive.
struct KeyEvent
{
    class Gadget* gadget = nullptr;
    std::int32_t keyCode = 0;
    char16_t character = 0;
    KeyRecord record;
};

// How a gadget looks in one visual state.
struct VisualState
{
    std::uint32_t color = 0;
    std::uint32_t alpha = 0;
    std::uint32_t textColor = 0;
    std::uint32_t textAlpha = 0;
    float uv[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    RefHolder<DAL_Texture2D> texture;
    Text2D* textStyle = nullptr;
    std::int32_t tag = 0;
};

// Left, right, top, bottom.
struct GadgetRect
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    bool Contains(float x, float y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// The base of every GUI element: a rectangle relative to its parent window,
// a text, five visual states blended over time, the flags of the last
// pointer step and two event sources. Colours hold RGB with red in the low
// byte; alphas hold their byte in bits 24..31. Main thread only.
class Gadget
{
public:
    static constexpr std::uint32_t kEnabled = 0x1;
    static constexpr std::uint32_t kHidden = 0x2;
    static constexpr std::uint32_t kFocused = 0x4;
    static constexpr std::uint32_t kNormal = 0x8;
    static constexpr std::uint32_t kEntered = 0x10;
    static constexpr std::uint32_t kOver = 0x20;
    static constexpr std::uint32_t kLeft = 0x40;
    static constexpr std::uint32_t kPressed = 0x80;
    static constexpr std::uint32_t kReleased = 0x100;
    static constexpr std::uint32_t kHeld = 0x200;
    static constexpr std::uint32_t kLeftButton = 0x400;
    static constexpr std::uint32_t kRightButton = 0x800;
    static constexpr std::uint32_t kMiddleButton = 0x1000;
    static constexpr std::uint32_t kKeyInput = 0x2000;
    // Anchors: keep the distance to the parent's right or bottom edge.
    static constexpr std::uint32_t kAnchorRight = 4;
    static constexpr std::uint32_t kAnchorBottom = 8;
    // Text alignment bits; 0 is left and top.
    static constexpr std::uint32_t kAlignRight = 1;
    static constexpr std::uint32_t kAlignCentreX = 2;
    static constexpr std::uint32_t kAlignBottom = 4;
    static constexpr std::uint32_t kAlignCentreY = 8;
    static constexpr std::int32_t kStateCount = 5;
    // A state index meaning all states for setters, the current look for getters.
    static constexpr std::int32_t kAllStates = 5;
    static constexpr std::uint32_t kInitialColor = 0x7F7F7F;
    static constexpr std::uint32_t kInitialAlpha = 127u << 24;
    static constexpr std::uint32_t kInitialTextAlpha = 255u << 24;

    Gadget(std::intptr_t id, const char* name, float centreX, float centreY, float width, float height,
           const char* text, std::int32_t maxTextLength);
    virtual ~Gadget();
    Gadget(const Gadget&) = delete;
    Gadget& operator=(const Gadget&) = delete;

    // Listeners receive a KeyEvent, or a pointer to the gadget.
    ListenerList& KeyEvents() { return keyEvents_; }
    ListenerList& PointerEvents() { return pointerEvents_; }
    const ObjectLabel& GetLabel() const { return label_; }

    virtual const char* GetClassName() const { return "Gadget"; }
    virtual std::int32_t GetTypeId() const { return 0; }
    // One pointer step; returns whether the step was taken by a gadget.
    virtual bool OnPointer(const GadgetPointer& pointer, bool consumed);
    virtual void Draw();
    // Draws in state when gadget is this one, else in state 0.
    virtual void DrawInState(const Gadget* gadget, std::int32_t state);
    virtual void Update(float seconds);
    // Refuses null (0).
    virtual std::int32_t SetParent(GadgetWindow* window);
    virtual void SetPosition(float x, float y);
    virtual void SetSize(float width, float height);
    virtual void UpdateRect();
    virtual void UpdateAnchorMargins();
    // Cut to the maximum length.
    virtual void SetText(const char* text);
    virtual void OnPointerEnter(const GadgetPointer& pointer);
    virtual void OnPointerOver(const GadgetPointer& pointer);
    virtual void OnPointerLeave(const GadgetPointer& pointer);
    virtual void OnPress(const GadgetPointer& pointer);
    virtual void OnRelease(const GadgetPointer& pointer);
    virtual void OnHold(const GadgetPointer& pointer);
    virtual void OnKeyInput(const GadgetPointer& pointer);
    virtual void ResetState();

    // Indices above kAllStates are ignored (getters give 0 or null). Alphas
    // are given and read as bytes.
    void SetColor(std::int32_t state, std::uint32_t rgb);
    std::uint32_t GetColor(std::int32_t state) const;
    void SetAlpha(std::int32_t state, std::uint32_t alpha);
    std::uint32_t GetAlpha(std::int32_t state) const;
    void SetTextColor(std::int32_t state, std::uint32_t rgb);
    std::uint32_t GetTextColor(std::int32_t state) const;
    void SetTextAlpha(std::int32_t state, std::uint32_t alpha);
    std::uint32_t GetTextAlpha(std::int32_t state) const;
    void SetColorAll(std::uint32_t rgb) { SetColor(kAllStates, rgb); }
    void SetAlphaAll(std::uint32_t alpha) { SetAlpha(kAllStates, alpha); }
    void SetTextColorAll(std::uint32_t rgb) { SetTextColor(kAllStates, rgb); }
    void SetTextAlphaAll(std::uint32_t alpha) { SetTextAlpha(kAllStates, alpha); }
    void SetUV(std::int32_t state, float uLeft, float vTop, float uRight, float vBottom);
    void SetUVAll(float uLeft, float vTop, float uRight, float vBottom) { SetUV(kAllStates, uLeft, vTop, uRight, vBottom); }
    // (uLeft, vTop) and (uRight, vBottom); kAllStates reads the sprite.
    void GetUVMin(std::int32_t state, float& u, float& v) const;
    void GetUVMax(std::int32_t state, float& u, float& v) const;
    void SetTexture(std::int32_t state, const RefHolder<DAL_Texture2D>& texture);
    void SetTextureAll(const RefHolder<DAL_Texture2D>& texture) { SetTexture(kAllStates, texture); }
    RefHolder<DAL_Texture2D> GetTexture(std::int32_t state) const;
    // Null stands for the manager's default style.
    void SetTextStyle(std::int32_t state, Text2D* style);
    void SetTextStyleAll(Text2D* style) { SetTextStyle(kAllStates, style); }
    Text2D* GetTextStyle(std::int32_t state) const;
    std::int32_t GetStateTag(std::int32_t state) const;
    void SetStateTag(std::int32_t state, std::int32_t tag);
    void SetVisualState(std::int32_t state);
    std::int32_t GetVisualState() const { return visualState_; }
    // Negative durations count by their size.
    void SetTransitionTimes(float timeIn, float timeOut);
    float GetTimeIn() const { return timeIn_; }
    float GetTimeOut() const { return timeOut_; }
    void AdvanceTransition(float seconds);

    const GadgetRect& GetLocalRect() const { return localRect_; }
    const GadgetRect& GetRect() const { return rect_; }
    void SetAnchor(std::uint32_t anchor) { anchor_ = anchor; }
    std::uint32_t GetAnchor() const { return anchor_; }
    void SetAnchorMargins(float x, float y) { anchorMargin_[0] = x, anchorMargin_[1] = y; }
    void SetTextAlignment(std::uint32_t flags) { textAlignment_ = flags; }
    std::uint32_t GetTextAlignment() const { return textAlignment_; }
    // The point the text aligns to with the text alignment.
    void GetTextPosition(float& x, float& y) const;
    const char* GetText() const { return text_.c_str(); }
    const WString& GetWideText() const { return wideText_; }
    std::int32_t GetMaxTextLength() const { return maxTextLength_; }
    void ClearText();
    // Room for n more characters within the maximum.
    bool GrowText(std::int32_t n);

    GadgetWindow* GetParent() const { return parent_; }
    GadgetWindow* GetParentWindow() const;
    // True when this gadget is ancestor or lies inside it.
    bool IsWithin(const Gadget& ancestor) const;

    bool IsEnabled() const { return HasFlag(kEnabled); }
    void SetEnabled(bool on) { SetFlag(kEnabled, on); }
    bool IsHidden() const { return HasFlag(kHidden); }
    void SetHidden(bool on) { SetFlag(kHidden, on); }
    bool IsFocused() const { return HasFlag(kFocused); }
    void SetFocused(bool on) { SetFlag(kFocused, on); }
    bool IsNormal() const { return HasFlag(kNormal); }
    bool IsPointerEntered() const { return HasFlag(kEntered); }
    bool IsPointerOver() const { return HasFlag(kOver); }
    bool IsPointerLeft() const { return HasFlag(kLeft); }
    bool IsPressed() const { return HasFlag(kPressed); }
    bool IsClicked() const { return HasFlag(kReleased); }
    bool IsHeld() const { return HasFlag(kHeld); }
    bool IsLeftButtonDown() const { return HasFlag(kLeftButton); }
    bool IsRightButtonDown() const { return HasFlag(kRightButton); }
    bool IsMiddleButtonDown() const { return HasFlag(kMiddleButton); }
    std::uint32_t GetFlags() const { return flags_; }
    void ClearFlags() { flags_ = kEnabled; }

    bool HasPreviousSibling() const;
    bool HasNextSibling() const;
    void MoveBackward();
    void MoveForward();
    void ApplyParentResize(float dw, float dh);

    Sprite2D& GetSprite() { return *sprite_; }

protected:
    bool HasFlag(std::uint32_t flag) const { return (flags_ & flag) != 0; }
    void SetFlag(std::uint32_t flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }
    void ChangeFlags(std::uint32_t clear, std::uint32_t set);
    // The colours of the current state blended from the previous ones, then
    // the style, coordinates and textures of the state on the sprite.
    void BlendStateColors();
    // The state Draw and DrawInState use: s for this gadget, else 0.
    static std::int32_t StateFor(const Gadget* self, const Gadget* gadget, std::int32_t state);
    const VisualState& StateRecord(std::int32_t state) const { return states_[state]; }
    Text2D* CurrentTextStyle() const { return textStyle_; }
    // The style in use coloured textColor | textAlpha, its shadow and
    // outline taking textAlpha; null without one. The style is shared and
    // keeps these colours.
    Text2D* TextStyleIn(std::uint32_t textColor, std::uint32_t textAlpha) const;
    void SetCurrentTextStyle(Text2D* style) { textStyle_ = style; }
    void SetWideText(const WString& text) { wideText_ = text; }
    std::string& TextBuffer() { return text_; }
    std::int32_t TextCapacity() const { return textLength_; }
    void RefreshWideText();

private:
    // Runs change on state s, or on all five for kAllStates; ignores others.
    template <typename Change>
    void ForStates(std::int32_t state, Change change);
    // read of state s, current for kAllStates, empty for others.
    template <typename Read>
    auto ReadState(std::int32_t state, Read read, decltype(read(VisualState{})) current) const
        -> decltype(read(VisualState{}));
    void DrawBody(std::uint32_t colour, const float* uv, const RefHolder<DAL_Texture2D>& texture);

    ListenerList keyEvents_;
    ListenerList pointerEvents_;
    ObjectLabel label_;
    float anchorMargin_[2] = {};
    bool pointerInside_ = false;
    bool pointerInsideBefore_ = false;
    GadgetRect localRect_;
    GadgetRect rect_;
    std::uint32_t color_ = kInitialColor;
    std::uint32_t alpha_ = kInitialAlpha;
    std::uint32_t textColor_ = 0;
    std::uint32_t textAlpha_ = kInitialTextAlpha;
    std::uint32_t prevColor_ = kInitialColor;
    std::uint32_t prevAlpha_ = kInitialAlpha;
    std::uint32_t prevTextColor_ = 0;
    std::uint32_t prevTextAlpha_ = kInitialTextAlpha;
    std::uint32_t flags_ = kEnabled;
    float transitionTime_ = 0.5f;
    float timeIn_ = 0.5f;
    float timeOut_ = 0.5f;
    // The UTF-8 text; its size is the capacity, zero-filled past the text.
    std::string text_;
    WString wideText_;
    std::int32_t textLength_ = 0;
    std::int32_t maxTextLength_;
    std::unique_ptr<Sprite2D> sprite_;
    Text2D* textStyle_ = nullptr;
    GadgetWindow* parent_ = nullptr;
    VisualState states_[kStateCount];
    std::int32_t visualState_ = 0;
    std::int32_t prevVisualState_ = 0;
    std::uint32_t anchor_ = 0;
    std::uint32_t textAlignment_ = 0;
};
