#pragma once

#include <functional>
#include <string>

// The launcher's diagnostics: one line per event, "Launcher (%04i) - ..."
// with the number of the call site. Every line goes to the log file (held
// back until the file is opened); warnings also go to standard error. When
// a sink is set (tests), it alone takes every line.
using LauncherLogSink = std::function<void(const std::string& line)>;
void SetLauncherLogSink(LauncherLogSink sink);
void LauncherLog(int site, const char* message, const char* text = nullptr);
// Something the user or the set's author must see: a start that fails, a
// layout that cannot be read, a script that ran nothing.
void LauncherWarn(int site, const char* message, const char* text = nullptr);
// Starts the log file anew at the path and writes the lines held back so
// far; false when it cannot be created (the lines are then dropped).
bool OpenLauncherLogFile(const std::string& path);
void CloseLauncherLogFile();

// A message box without an owner window; on standard error when there is no
// display. Tests replace it.
using LauncherMessageSink = std::function<void(const char* caption, const char* message)>;
void SetLauncherMessageSink(LauncherMessageSink sink);
void ShowLauncherMessage(const char* caption, const char* message);
