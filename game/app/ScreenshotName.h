#pragma once

#include "core/String.h"

#include <ctime>

// The file name of a screenshot: "[host]_YYYY.MM.DD_hh.mm.ss.bmp" from the
// local time. The host name keeps only [A-Za-z0-9._-], so it can neither
// leave the folder nor carry characters file systems refuse.
String ScreenshotName(const String& hostName, const std::tm& localTime);
String SanitiseHostName(const String& hostName);
