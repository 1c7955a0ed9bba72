#pragma once

namespace vitrel {

// The source unit and line of the last recorded failure or log line; the
// log writers print it as their prefix.
void SetFailureSite(const char* unit, int line);
const char* FailureUnit();
int FailureLine();

}  // namespace vitrel
