#pragma once

#include "platform/D3D9Types.h"

namespace vitrel {

// Receives the log in pieces (prefix, message, line feed).
using LogSink = void (*)(const char* piece);

// Returns the sink that was set; null restores the default (stderr).
LogSink SetLogSink(LogSink sink);

// "GLES2 LOG [unit:line] : " and the message; overlong messages are cut.
void LogGLESMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "GLES2 ERR [unit:line] : " and the message, or "INTERNAL" without one.
void LogGLESError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs a failing result with its name and moves the failure site to the
// caller; success codes write nothing. Returns whether result succeeded.
bool CheckD3DResult(d3d9::HRESULT result, int line, const char* unit);
const char* D3DResultName(d3d9::HRESULT result);

}  // namespace vitrel
