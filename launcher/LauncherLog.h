#pragma once

#include <functional>
#include <string>

// The launcher's diagnostics: one line per event, "Launcher (%04i) - ..."
// with the number of the call site. Lines go to standard error unless a
// sink is set (tests collect them).
using LauncherLogSink = std::function<void(const std::string& line)>;
void SetLauncherLogSink(LauncherLogSink sink);
void LauncherLog(int site, const char* message, const char* text = nullptr);

// A message box without an owner window; on standard error when there is no
// display. Tests replace it.
using LauncherMessageSink = std::function<void(const char* caption, const char* message)>;
void SetLauncherMessageSink(LauncherMessageSink sink);
void ShowLauncherMessage(const char* caption, const char* message);
