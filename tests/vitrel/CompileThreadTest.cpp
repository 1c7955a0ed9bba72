#include "support/DrawFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

using CompileThreadTest = DrawFixture;

// Compiles run on the library's one compile thread, which fork() does not
// copy: a child compiles on a thread of its own instead of waiting for
// ever on the parent's.
TEST_F(CompileThreadTest, AChildOfForkCompilesOnAThreadOfItsOwn) {
  const std::string shader = "void main() { gl_Position = vec4(1.0); }\n";
  ASSERT_TRUE(Compile(GL_VERTEX_SHADER, shader).ok);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // A hung child ends by the alarm, not by the test's time limit.
    alarm(30);
    _exit(Compile(GL_VERTEX_SHADER, shader).ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Compile(GL_VERTEX_SHADER, shader).ok);
}

// Compiles from several threads take their turns on the one compile
// thread; each thread compiles with its own context current.
TEST_F(CompileThreadTest, CompilesOfSeveralThreadsTakeTurns) {
  ASSERT_EQ(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT), EGL_TRUE);
  int compiled = 0;
  for (int round = 0; round < 3; ++round) {
    std::thread([&] {
      ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
      compiled += Compile(GL_FRAGMENT_SHADER, kFragmentSource).ok ? 1 : 0;
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }).join();
  }
  EXPECT_EQ(compiled, 3);
  ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
}

}  // namespace
