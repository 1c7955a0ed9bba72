#pragma once

#include <cstddef>
#include <functional>

namespace vitrel {

// Runs a shader compile on a thread of the library's own and waits for
// it. The compilers recurse once per level of a shader's expressions and
// blocks; on the client's thread their depth would be bounded by whatever
// stack the client gave it (a 256 kB thread ran out at 200 nested
// parentheses), so every compile runs on one thread with a stack of
// kStackBytes: four times what the deepest shader the nesting limit lets
// through takes, 4 MB, even in a build with the address sanitizer. The
// thread is started by the first compile and kept for the process's life
// (a thread per compile cost more than the compile's own work); compiles
// from several threads take their turns. It takes none of the signals
// sent to the process: they stay with the client's threads. A child of
// fork() starts a thread of its own.
class CompileThread {
 public:
  static constexpr size_t kStackBytes = size_t(16) << 20;

  // Runs work to its end on the compile thread; false, with work not run,
  // when no thread could be started.
  static bool Run(const std::function<void()>& work);
};

}  // namespace vitrel
