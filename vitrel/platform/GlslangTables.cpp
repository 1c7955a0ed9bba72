#include "platform/GlslangTables.h"

#include <glslang/Public/ShaderLang.h>

namespace d3d9 {

void GlslangTables::Keep() {
  // A function-local static is made once, whichever thread comes first.
  static const bool kept = glslang::InitializeProcess();
  (void)kept;
}

}  // namespace d3d9
