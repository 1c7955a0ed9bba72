#pragma once

#include "core/String.h"

#include <cstdint>

class DataWriter;

// The per-user settings files (app.ini, console.ini) live in the user's
// configuration folder, never beside the program.

// "system://" + the configuration folder + fileName; empty while the special
// folders are not known, so that nothing falls back to the current folder.
String UserSettingsPath(const char* fileName);
// The header every user settings document carries: the application as
// author, the user's login name as last editor, format 1, engine 42. The
// writer's result.
int BeginUserSettingsDocument(DataWriter& writer, const char* kind, std::uint32_t version);
