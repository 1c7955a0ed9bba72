/*
 * Formats log lines and hands them to a replaceable sink in pieces. The two log functions share
 * one line writer, whose prefix takes its unit and line from the current failure site. The
 * Direct3D check therefore moves that site before it logs.
 */
#include "Log.h"

#include "FailureSite.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace vitrel {
namespace {

constexpr size_t kLineLimit = 1024;

void WriteToStderr(const char* piece) { std::fputs(piece, stderr); }

std::atomic<LogSink> currentSink{&WriteToStderr};

// The sink is loaded anew for each piece, so one that is swapped in midway through a line receives
// the rest of it.
void Write(const char* piece) { currentSink.load()(piece); }

void WriteLine(const char* kind, const char* format, va_list arguments, const char* fallback) {
  char text[kLineLimit];
  std::snprintf(text, sizeof text, "GLES2 %s [%s:%i] : ", kind, FailureUnit(), FailureLine());
  Write(text);
  if (format != nullptr) {
    // The buffer is reused once the prefix is out, so the message has 1023 characters to itself.
    // The line feed is written separately and survives a cut.
    std::vsnprintf(text, sizeof text, format, arguments);
    Write(text);
  } else if (fallback != nullptr) {
    Write(fallback);
  }
  Write("\n");
}

}  // namespace

LogSink SetLogSink(LogSink sink) {
  return currentSink.exchange(sink != nullptr ? sink : &WriteToStderr);
}

void LogGLESMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  WriteLine("LOG", format, arguments, nullptr);
  va_end(arguments);
}

void LogGLESError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  WriteLine("ERR", format, arguments, "INTERNAL");
  va_end(arguments);
}

bool CheckD3DResult(d3d9::HRESULT result, int line, const char* unit) {
  if (!d3d9::Failed(result)) {
    return true;
  }
  // Must precede the log call, which would otherwise print the previous site in its prefix.
  SetFailureSite(unit, line);
  LogGLESError("D3DErr [%s][0x%08X] !", D3DResultName(result), static_cast<unsigned>(result));
  return false;
}

const char* D3DResultName(d3d9::HRESULT result) {
  switch (result) {
    case d3d9::D3D_OK:
      return "D3D_OK";
    case d3d9::E_OUTOFMEMORY:
      return "E_OUTOFMEMORY";
    case d3d9::D3DERR_OUTOFVIDEOMEMORY:
      return "D3DERR_OUTOFVIDEOMEMORY";
    case d3d9::D3DERR_DRIVERINTERNALERROR:
      return "D3DERR_DRIVERINTERNALERROR";
    case d3d9::D3DERR_NOTFOUND:
      return "D3DERR_NOTFOUND";
    case d3d9::D3DERR_DEVICELOST:
      return "D3DERR_DEVICELOST";
    case d3d9::D3DERR_NOTAVAILABLE:
      return "D3DERR_NOTAVAILABLE";
    case d3d9::D3DERR_INVALIDCALL:
      return "D3DERR_INVALIDCALL";
    case d3d9::D3DXERR_INVALIDDATA:
      return "D3DXERR_INVALIDDATA";
    default:
      return "D3DXERR_UNKNOWN";
  }
}

}  // namespace vitrel
