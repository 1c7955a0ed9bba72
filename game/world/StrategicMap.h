#pragma once

#include "game/world/MapFog.h"

#include <cstdint>
#include <vector>

class Fleet;
class FleetManager;
class Player;
class SolarSystem;
struct Vector4;

// The solar map panel that slides down over the cockpit: in top view
// (world x to the right, world z downwards) it lists the bodies of the
// solar system and the fleets shown, keeps the map centre, the selection
// cursor and the zoom, and turns world points into 2D points and back. 2D
// units: 1 is the screen width, the screen height is the aspect. A new map
// is not ready and does nothing until a mission sets it up. Main thread
// only. It also keeps the fog of war that the fleets' scans cut open, on
// 2D layer 0.
class StrategicMap : public MapFog
{
public:
    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // A body of the solar system as the map shows it.
    struct Icon
    {
        float worldX = 0.0f;
        float worldZ = 0.0f;
        std::int32_t quadId = 0;
        // No orbit circle when 0 or less.
        float orbitRadius = 0.0f;
    };

    // A quest target: its quad and its point on the map before clamping.
    struct Marker
    {
        std::int32_t quadId = 0;
        Point point;
    };

    // What the map shows of the player.
    struct PlayerMark
    {
        Vector4 mapPosition;
        std::int32_t quadId = 0;
        float jumpRange = 0.0f;
        bool jumpAllowed = false;
    };

    static constexpr float kRefreshSeconds = 2.0f;
    static constexpr float kStartZoom = 150.0f;
    static constexpr float kMinZoom = 100.0f;
    static constexpr float kMaxZoom = 500.0f;
    // At this zoom icons are drawn at their own size.
    static constexpr float kIconZoom = 100.0f;
    static constexpr std::int32_t kBackgroundQuad = 111;
    static constexpr std::int32_t kCursorQuad = 45;
    // Quest markers and the cursor stay within these panel bounds, y in
    // units of the aspect.
    static constexpr float kClampLeft = 0.3f;
    static constexpr float kClampRight = 0.95f;
    static constexpr float kClampTop = 0.05f;
    static constexpr float kClampBottom = 0.95f;

    static constexpr std::int32_t kFogLayer = 0;
    static constexpr std::uint32_t kFogPixels = 256;
    static constexpr std::int32_t kFogRevealQuad = 71;
    // The fog covers world x -240..640 and z -440..440.
    static constexpr float kFogSide = 880.0f;
    static constexpr float kFogCentreX = 200.0f;

    static StrategicMap& Instance();

    // The player's map position and quad, and the jump range of its ship's
    // engines (the shortest range without a ship).
    static PlayerMark MarkPlayer(const Player& player);

    // The layout and view a mission starts with, for a screen of the aspect
    // (height / width); closed, above the screen.
    void SetupForMission(float aspect);

    // restore: the panel is there at once instead of sliding.
    void Open(bool restore);
    void Close(bool restore);
    // The lists refreshed every 2 s and the panel's slide.
    void Update(float seconds);
    // The bodies with a map quad, and the fleets that are active, counted
    // down and visible.
    void Refresh(const SolarSystem& solarSystem, const FleetManager& fleets);
    // The world cleared: the cursor goes under the screen origin when the
    // panel covers it, and the lists are emptied.
    void Reset();

    // The panel over the current canvas layer: fog, bodies, fleets, the
    // quest markers, the player with its jump range and the cursor line.
    // Nothing before a mission set the map up or while it rests closed.
    void Draw(const PlayerMark& player, const std::vector<Marker>& markers) const;
    // 48 segments, from the point below the centre.
    static void DrawCircle(const Vector4& colour, const Point& centre, float radius);

    void BeginFog() override;
    void RevealArea(const Vector4& mapPosition, float radius) override;
    void EndFog() override;
    // Fog texture coordinates of a world point.
    static Point FogPoint(const Vector4& mapPosition);

    Point WorldToScreen(const Vector4& worldPosition) const;
    // A point inside the panel (edges included) moves the cursor there;
    // one outside is ignored.
    void ScreenToCursor(const Point& point);
    // The point moved so that a box of that size stays within the clamp
    // bounds.
    Point ClampToPanel(const Point& point, float width, float height) const;
    float GetIconScale() const { return kIconZoom / zoom_; }

    bool IsReady() const { return ready_; }
    bool IsOpen() const { return open_; }
    const std::vector<Icon>& GetIcons() const { return icons_; }
    const std::vector<Fleet*>& GetFleets() const { return fleets_; }
    const Point& GetPanelPosition() const { return panelPosition_; }
    const Point& GetPanelSize() const { return panelSize_; }
    const Point& GetCentreOffset() const { return centreOffset_; }
    const Point& GetCentre() const { return centre_; }
    void SetCentre(const Point& centre) { centre_ = centre; }
    const Point& GetCursor() const { return cursor_; }
    void SetCursor(const Point& cursor) { cursor_ = cursor; }
    float GetZoom() const { return zoom_; }
    void SetZoom(float zoom) { zoom_ = zoom; }
    // x from, z from, x to, z to: where the map input keeps the centre.
    const float* GetCentreLimits() const { return centreLimits_; }
    std::int32_t GetBackgroundQuad() const { return backgroundQuad_; }
    std::int32_t GetCursorQuad() const { return cursorQuad_; }
    bool IsNextClickIgnored() const { return ignoreNextClick_; }
    void IgnoreNextClick(bool ignore) { ignoreNextClick_ = ignore; }

private:
    void DrawFog() const;

    bool open_ = false;
    std::vector<Icon> icons_;
    std::vector<Fleet*> fleets_;
    Point panelSize_;
    Point centreOffset_;
    Point panelPosition_;
    Point closedPosition_;
    Point openPosition_;
    float centreLimits_[4] = {};
    Point centre_;
    Point cursor_;
    float zoom_ = 0.0f;
    float refreshTimer_ = 0.0f;
    std::int32_t backgroundQuad_ = 0;
    std::int32_t cursorQuad_ = 0;
    bool ignoreNextClick_ = false;
    float aspect_ = 0.0f;
    bool ready_ = false;
};
