#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_Texture2D.h"
#include "launcher/TransferPump.h"
#include "launcher/UpdateCheck.h"
#include "launcher/UpdateDownload.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Gadget;
class Keyboard;
class Mouse;
class Overlay;
class Quad2D;
class Text2D;

// Everything the launcher keeps between its start-up, its frames and its
// shutdown.
struct LauncherState
{
    std::int32_t windowWidth = 1024;
    std::int32_t windowHeight = 768;
    // Packed 0xAABBGGRR.
    std::uint32_t backgroundColor = 0xFF000000u;
    std::uint32_t layoutFormat = 6;
    std::string layoutFileName;
    String registryPath{"Software\\Quenbrook\\Sample App"};
    String installedExeName{"Ondrath3.exe"};
    String language{"eng"};
    // A reserved name that never resolves: a build that was given no update
    // server asks none.
    String updateFileAddress{"https://updates.invalid/tools/update.dat"};
    String installerAddress{"https://updates.invalid/tools/install.exe"};
    String localInstallerPath{"temp://install.exe"};
    String workingFolder{"..\\"};
    String installedVersion{"0.0.0.0"};
    String availableVersion{"0.0.0.0"};
    String applicationId;
    bool exitRequested = false;
    bool inspect = false;
    bool fps = false;
    bool consoleShown = false;
    Keyboard* keyboard = nullptr;
    Mouse* mouse = nullptr;
    Overlay* consoleOverlay = nullptr;
    // The fingerprint of the picture last drawn (LauncherPicture).
    std::optional<std::uint64_t> shownPicture;

    // Every gadget built from the layout, in creation order; the GUI or the
    // owned lists below own them.
    std::vector<Gadget*> gadgets;
    // The untranslated caption of each gadget, same index.
    std::vector<String> captions;
    // Element 0 is the default text style; FONT records follow.
    std::vector<std::unique_ptr<Text2D>> fonts;
    std::vector<std::unique_ptr<Quad2D>> sprites;
    std::vector<RefHolder<DAL_Texture2D>> textures;
    // Modal screens and controls the layout left without a parent: the GUI
    // does not own them.
    std::vector<std::unique_ptr<Gadget>> ownedGadgets;

    Gadget* currentScreen = nullptr;
    Gadget* shownWindow = nullptr;
    Gadget* selectedGadget = nullptr;
    Gadget* versionGadget = nullptr;
    // Before the check and the download, which hold it while their
    // transfers run: it outlives them.
    TransferPump pump;
    UpdateCheck updateCheck;
    UpdateDownload download;

    LauncherState();
    ~LauncherState();
    LauncherState(const LauncherState&) = delete;
    LauncherState& operator=(const LauncherState&) = delete;

    // The default text style, or null without a render device.
    Text2D* DefaultTextStyle() const { return fonts.empty() ? nullptr : fonts.front().get(); }
    // Empties the lists built from the layout and forgets the update check
    // and the download, whose gadgets they were.
    void ReleaseLayout();
    // The first gadget of the list with exactly that name, or null.
    Gadget* FindGadgetByName(const char* name) const;
};

// The launcher's one state record.
LauncherState& GetLauncherState();
