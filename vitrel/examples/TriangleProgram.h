#pragma once

#include "GlHeaders.h"

#include <string>

// The example's shader program: positions straight through, one uniform
// colour. Compile and link logs go to Failure().
class TriangleProgram {
 public:
  TriangleProgram();
  ~TriangleProgram();
  TriangleProgram(const TriangleProgram&) = delete;
  TriangleProgram& operator=(const TriangleProgram&) = delete;

  bool IsLinked() const { return linked_; }
  const std::string& Failure() const { return failure_; }
  GLuint Name() const { return program_; }
  GLint PositionLocation() const { return position_; }
  GLint ColourLocation() const { return colour_; }

 private:
  GLuint Compile(GLenum kind, const char* source);

  GLuint program_ = 0;
  GLint position_ = -1;
  GLint colour_ = -1;
  bool linked_ = false;
  std::string failure_;
};
