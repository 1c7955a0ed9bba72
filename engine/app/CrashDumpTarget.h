#pragma once

#include <cstddef>

// Where a crash report goes and whether it may be written without asking,
// settled before any crash: the handler then only reads these buffers.
class CrashDumpTarget
{
public:
    static constexpr std::size_t kMaxPath = 4096;
    // Names the environment variable that lets a run without a display write
    // its report; any value but "" and "0" does.
    static constexpr const char* kHeadlessOptIn = "TOLV_CRASH_REPORT";

    // The report is "<caption>.dmp" in the current folder at the time of the
    // crash, else in saveFolder (ending in '/'; empty when unknown). False,
    // with the paths empty, when caption or folder do not fit.
    bool Prepare(const char* caption, const char* saveFolder, bool writeWithoutDisplay);
    // Whether a value of the kHeadlessOptIn variable asks for reports.
    static bool IsHeadlessOptIn(const char* value);

    const char* GetCaption() const { return caption_; }
    const char* GetPath() const { return path_; }
    // "" when there is no second place.
    const char* GetFallbackPath() const { return fallbackPath_; }
    bool WritesWithoutDisplay() const { return writeWithoutDisplay_; }

private:
    char caption_[256] = {};
    char path_[kMaxPath] = {};
    char fallbackPath_[kMaxPath] = {};
    bool writeWithoutDisplay_ = false;
};
