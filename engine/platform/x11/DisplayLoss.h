#pragma once

// What the program does when its X server goes away under it. Xlib's own
// answer prints a line and calls exit(), which tears the program's statics
// down while its threads still run and use them. This one has the line said
// ("X connection to :1 broken ...") and ends the process at once with exit
// status 1, without a teardown that would only reach for the display again.
// Files the program writes replace the old ones only once whole, so each is
// then either written or as it was.
namespace DisplayLoss
{
    // Says one line, taking no lock another thread may hold.
    using Say = void (*)(const char* line);

    // For every Xlib connection of the process, SDL's among them; the name
    // ends the line and is copied.
    void InstallHandler(const char* programName, Say say);
} // namespace DisplayLoss
