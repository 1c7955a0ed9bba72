#pragma once

namespace d3d9 {

// glslang builds the symbol tables of its built-in functions and variables
// once per language, stage and version, and keeps them between
// glslang::InitializeProcess and FinalizeProcess; a compile between its own
// pair of those calls built them anew each time, which cost a tenth of a
// second. The tables are made once here and kept for the process's life:
// the library is never unloaded (it links with -z nodelete), so there is
// no unload to free them at, and finalising at exit could pull them from
// under a compile still running on another thread. glslang takes its own
// lock while it builds them, so compiles on several threads may share them.
class GlslangTables {
 public:
  // Makes the tables available; every call after the first returns at once.
  static void Keep();
};

}  // namespace d3d9
