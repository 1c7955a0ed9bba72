#pragma once

#include "WatchedProcess.h"

#include <memory>
#include <string>

// A virtual X server of its own at a fixed screen size. Xvfb picks a free
// display itself (-displayfd), so tests side by side never share one; it
// never resets when its last client leaves (-noreset), which SDL's second
// connection at start would meet. Ended by its PID with the object.
class XvfbDisplay
{
public:
    XvfbDisplay(int width, int height, const std::string& logFile);

    bool Started() const { return !name_.empty(); }
    // ":<number>", for DISPLAY.
    const std::string& Name() const { return name_; }
    // The server goes away under its clients, as when its session ends.
    void End() { server_->Terminate(); }

private:
    std::unique_ptr<WatchedProcess> server_;
    std::string name_;
};
