#pragma once

#include <string>

// Collects what the library logs while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::string& Text() const;
  bool Contains(const std::string& piece) const;
  size_t Count(const std::string& piece) const;
  void Clear();
};
