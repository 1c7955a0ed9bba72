// A host program on vitrel: an SDL window, the EGL sequence, one frame of
// GL ES 2 calls (a clear and a triangle), a swap, and the number of draws
// that reached the Direct3D 9 stand-in. It exits with 0 when exactly the
// one draw arrived.
#include "EglSession.h"
#include "ExampleWindow.h"
#include "GlHeaders.h"
#include "TriangleProgram.h"
#include "platform/StandInControl.h"

#include <cstdio>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// GL keeps an error until it is read, so one call at the end also covers the calls before it,
// including those that built the program.
bool NoGlError(const char* during) {
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    std::fprintf(stderr, "GL error 0x%04X while %s\n", error, during);
  }
  return error == GL_NO_ERROR;
}

bool DrawFrame() {
  const TriangleProgram program;
  // Returning here comes before the buffer exists, so there is nothing to free; past this point
  // the attribute location is a real one.
  if (!program.IsLinked()) {
    std::fprintf(stderr, "%s\n", program.Failure().c_str());
    return false;
  }
  // Three corners of four floats, x, y, z and w. In the 320 by 240 viewport the top corner lands
  // at (160, 216) and the lower ones at (32, 24) and (288, 24), counted from the bottom left.
  const GLfloat corners[] = {0.0f,  0.8f,  0.0f, 1.0f, -0.8f, -0.8f,
                             0.0f,  1.0f,  0.8f, -0.8f, 0.0f, 1.0f};
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(program.Name());
  // glUniform4f writes to the program in use, so glUseProgram must come first.
  glUniform4f(program.ColourLocation(), 1.0f, 0.6f, 0.1f, 1.0f);
  const auto position = GLuint(program.PositionLocation());
  glEnableVertexAttribArray(position);
  // With a buffer bound the null pointer means offset 0, and stride 0 means tightly packed: the
  // corners start at bytes 0, 16 and 32.
  glVertexAttribPointer(position, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  const bool drawn = NoGlError("drawing the triangle");

  glDisableVertexAttribArray(position);
  // A program in use is merely marked for deletion, so it is released here before the destructor
  // of program deletes it.
  glUseProgram(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
  return drawn;
}

}  // namespace

int main() {
  const ExampleWindow window("vitrel triangle", kWidth, kHeight);
  if (!window.IsOpen()) {
    std::fprintf(stderr, "No SDL window: %s\n", ExampleWindow::LastError());
    return 1;
  }
  std::printf("Video driver: %s\n", window.VideoDriver());
  // Declared after window and so destroyed before it: the EGL surface goes while its native window
  // still exists.
  EglSession egl(EGLNativeDisplayType(window.NativeDisplay()),
                 EGLNativeWindowType(window.NativeHandle()));
  if (!egl.IsCurrent()) {
    std::fprintf(stderr, "%s\n", egl.Failure().c_str());
    return 1;
  }
  if (!DrawFrame()) {
    return 1;
  }
  if (!egl.SwapBuffers()) {
    std::fprintf(stderr, "%s\n", egl.Failure().c_str());
    return 1;
  }
  const uint32_t draws = d3d9::StandInControl::DrawCount();
  std::printf("Draws on the device: %u\n", draws);
  return draws == 1 ? 0 : 1;
}
