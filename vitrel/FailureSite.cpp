/*
 * Keeps the latest recorded unit and line in two atomics; the unit is stored as a pointer, so its
 * text must outlive it.
 */
#include "FailureSite.h"

#include <atomic>

namespace vitrel {
namespace {

std::atomic<const char*> unit{""};
std::atomic<int> line{0};

}  // namespace

void SetFailureSite(const char* newUnit, int newLine) {
  unit = newUnit;
  line = newLine;
}

const char* FailureUnit() { return unit; }

int FailureLine() { return line; }

}  // namespace vitrel
