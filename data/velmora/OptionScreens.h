#pragma once

// The option screens of the full interface file: the options menu (6), the
// language (10), picture (15), sound (16), control (17), key assignment (20)
// and display (42) screens.

class InterfaceFileBuilder;

class OptionScreens
{
public:
    static constexpr int kOptions = 6;
    static constexpr int kKeys = 20;
    static constexpr int kDisplay = 42;

    static void AddTo(InterfaceFileBuilder& file);
};
