/*
 * Gathers log pieces in one string shared by the whole process, because the sink is a plain
 * function without an object; captures therefore must not overlap.
 */
#include "support/LogCapture.h"

#include "Log.h"

namespace {

std::string captured;

void Capture(const char* piece) { captured += piece; }

}  // namespace

LogCapture::LogCapture() {
  captured.clear();
  vitrel::SetLogSink(&Capture);
}

LogCapture::~LogCapture() { vitrel::SetLogSink(nullptr); }

const std::string& LogCapture::Text() const { return captured; }

bool LogCapture::Contains(const std::string& piece) const {
  return captured.find(piece) != std::string::npos;
}

size_t LogCapture::Count(const std::string& piece) const {
  size_t count = 0;
  for (size_t at = captured.find(piece); at != std::string::npos;
       at = captured.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

void LogCapture::Clear() { captured.clear(); }
