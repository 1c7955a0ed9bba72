#pragma once

// The screens of the start-up interface file, shown before the full
// interface is loaded: the start screen while the profile loads (100), the
// language choice of a first start (101) and the loading screen under the
// intro videos (102).

class InterfaceFileBuilder;

class StartupScreens
{
public:
    static constexpr int kStart = 100;
    static constexpr int kLanguage = 101;
    static constexpr int kLoading = 102;

    static void AddTo(InterfaceFileBuilder& file);
    // The loading screen alone: the full file has it too, for the frames the
    // menus take to come in.
    static void AddLoading(InterfaceFileBuilder& file);
};
