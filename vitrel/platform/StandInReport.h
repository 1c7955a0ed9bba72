#pragma once

#include <string>

namespace d3d9 {

// Tells a person or a test watching a program that runs on the library
// what reached the stand-in, which shows no pixels: with the variable
// VITREL_STANDIN_REPORT set to anything but empty, a line goes to standard
// error at the first present, and one line of counts when the process
// ends, whether it returns, exits or is ended by SIGTERM, SIGINT or SIGHUP.
class StandInReport {
 public:
  // Reads the variable, once per process; called as the first Direct3D
  // object is made.
  static void ArmFromEnvironment();
  // Writes "vitrel stand-in: first frame presented\n" the first time.
  static void NotePresent();
  // "vitrel stand-in: <n> draws recorded, <n> refused, <n> presents\n".
  static std::string Line();
};

}  // namespace d3d9
