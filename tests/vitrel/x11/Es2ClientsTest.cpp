#include "Device.h"
#include "support/WatchedProcess.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Build {
  const char* name;
  // Where libEGL.so.1 and libGLESv2.so.2 are this build of the library.
  const char* folder;
};

// Debian's OpenGL ES 2.0 programs on the library, started as a user starts
// them: with LD_LIBRARY_PATH on a folder of the library's builds, on an X
// server of the test's own. The stand-in shows no pixels, so what it
// recorded is read from its report at the program's end.
class Es2ClientsTest : public testing::TestWithParam<Build> {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbDisplay>(640, 480, OwnFile("xvfb"));
  }
  static void TearDownTestSuite() {
    server_.reset();
    std::remove(OwnFile("xvfb").c_str());
  }

  void SetUp() override { ASSERT_TRUE(server_->Started()); }
  void TearDown() override { std::remove(logFile_.c_str()); }

  // A file of this test process in the temporary folder.
  static std::string OwnFile(const std::string& name) {
    return testing::TempDir() + "vitrel-es2-" + std::to_string(getpid()) + "-" + name + ".log";
  }

  std::unique_ptr<WatchedProcess> Start(const char* program,
                                        const std::vector<std::string>& environment = {},
                                        const std::vector<std::string>& arguments = {}) {
    WatchedProcess::Launch launch;
    launch.program = program;
    launch.arguments = arguments;
    launch.environment = {"DISPLAY=" + server_->Name(),
                          std::string("LD_LIBRARY_PATH=") + GetParam().folder,
                          "VITREL_STANDIN_REPORT=1"};
    launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
    // A library built with the address sanitizer needs its run time in
    // the program, which was built without.
    if (*VITREL_CLIENT_PRELOAD != '\0') {
      launch.environment.push_back(std::string("LD_PRELOAD=") + VITREL_CLIENT_PRELOAD);
    }
    logFile_ =
        OwnFile(GetParam().name + ("-" + std::filesystem::path(program).filename().string()));
    launch.logFile = logFile_;
    return std::make_unique<WatchedProcess>(launch);
  }

  std::string Output() const {
    std::ifstream file(logFile_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // The probe's run of one scene, to its end.
  std::string RunProbe(const std::string& scene, int expectedExit = 0) {
    const auto program = Start(VITREL_ES2_PROBE, {}, {scene});
    EXPECT_TRUE(program->Started());
    EXPECT_EQ(program->WaitForExit(std::chrono::seconds(60)), expectedExit) << Output();
    return Output();
  }

  // The probe met no GL error and no error line, and the stand-in took
  // all its draws.
  static void ExpectEveryDrawTaken(const std::string& output, unsigned long draws) {
    EXPECT_NE(output.find("probe: first GL error 0x0000\n"), std::string::npos) << output;
    const Report report = ReadReport(output);
    ASSERT_TRUE(report.found) << output;
    EXPECT_EQ(report.draws, draws) << output;
    EXPECT_EQ(report.refused, 0u) << output;
    EXPECT_EQ(output.find("GLES2 ERR"), std::string::npos) << output;
  }

  // What the stand-in reported at the program's end.
  struct Report {
    bool found = false;
    unsigned long draws = 0;
    unsigned long refused = 0;
    unsigned long presents = 0;
  };

  // A program that draws until it is ended: from its first present on it
  // draws for two seconds and is ended by its PID. A busy machine may take
  // its time to start it and to compile its shaders.
  Report RunForTwoSeconds(WatchedProcess& program) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Output().find("vitrel stand-in: first frame presented") == std::string::npos &&
           program.Running() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(program.WaitForExit(std::chrono::seconds(2))) << Output();
    program.Terminate();
    return ReadReport(Output());
  }

  static Report ReadReport(const std::string& output) {
    std::smatch numbers;
    const std::regex counts(
        "vitrel stand-in: (\\d+) draws recorded, (\\d+) refused, (\\d+) presents");
    Report report;
    if (std::regex_search(output, numbers, counts)) {
      report = {true, std::stoul(numbers[1]), std::stoul(numbers[2]), std::stoul(numbers[3])};
    }
    return report;
  }

  static std::unique_ptr<XvfbDisplay> server_;
  std::string logFile_;
};

std::unique_ptr<XvfbDisplay> Es2ClientsTest::server_;

TEST_P(Es2ClientsTest, Es2InfoPrintsTheLibrarysStrings) {
  const auto program = Start(VITREL_ES2_INFO);
  ASSERT_TRUE(program->Started());
  EXPECT_EQ(program->WaitForExit(std::chrono::seconds(60)), 0) << Output();
  const std::string output = Output();
  const std::string vendor = vitrel::kVendorText;
  for (const std::string& line :
       {std::string("EGL_VERSION: 1.4 "), "EGL_VENDOR: " + vendor + "\n",
        "GL_VENDOR: " + vendor + "\n", std::string("GL_RENDERER: OES_device emulated by D3D9\n"),
        std::string("GL_VERSION: OpenGL ES 2.0\n"),
        std::string("GL_SHADING_LANGUAGE_VERSION: OpenGL ES GLSL ES 1.00 (HLSL shader model "),
        std::string("GL_OES_mapbuffer"), std::string("D3D device created !\n"),
        std::string("vitrel stand-in: 0 draws recorded, 0 refused")}) {
    EXPECT_NE(output.find(line), std::string::npos) << line << " in:\n" << output;
  }
  EXPECT_EQ(output.find("GLES2 ERR"), std::string::npos) << output;
}

TEST_P(Es2ClientsTest, Es2GearsDrawsItsGearsEveryFrameAndNoneIsRefused) {
  const auto program = Start(VITREL_ES2GEARS);
  ASSERT_TRUE(program->Started());
  const Report report = RunForTwoSeconds(*program);
  const std::string output = Output();
  ASSERT_TRUE(report.found) << output;
  EXPECT_EQ(report.refused, 0u) << output;
  // Every present waits for a retrace of the stand-in's 60 Hz display.
  EXPECT_GT(report.presents, 10u) << output;
  EXPECT_LE(report.presents, 200u) << output;
  // Three gears a frame; the last frame may have been cut short.
  EXPECT_GE(report.draws, 3 * report.presents);
  EXPECT_LE(report.draws, 3 * report.presents + 3);
  EXPECT_EQ(output.find("GLES2 ERR"), std::string::npos) << output;
}

// SDL2's test program clears colour, depth and stencil every frame on a
// configuration without stencil, then draws its cube: each clear must
// clear what exists without a refusal, and every cube reach the device.
TEST_P(Es2ClientsTest, SdlTestGles2ClearsAndDrawsItsCubeEveryFrame) {
  // SDL takes GLX for ES contexts on X11 unless told to load the ES
  // libraries. The program's own leaks (SDL's, D-Bus's) are none of the
  // test's business.
  const auto program =
      Start(VITREL_TESTGLES2, {"SDL_OPENGL_ES_DRIVER=1", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(program->Started());
  const Report report = RunForTwoSeconds(*program);
  const std::string output = Output();
  ASSERT_TRUE(report.found) << output;
  EXPECT_NE(output.find("Renderer   : OES_device emulated by D3D9"), std::string::npos) << output;
  EXPECT_EQ(report.refused, 0u) << output;
  EXPECT_GT(report.presents, 10u) << output;
  EXPECT_LE(report.presents, 200u) << output;
  EXPECT_GE(report.draws, report.presents);
  EXPECT_LE(report.draws, report.presents + 1);
  EXPECT_EQ(output.find("GLES2 ERR"), std::string::npos) << output;
}

// Positions and colours one after the other in one buffer, each read with
// stride 0, as glmark2's jellyfish lays them out.
TEST_P(Es2ClientsTest, ArraysOneAfterTheOtherInABufferAreDrawn) {
  const std::string output = RunProbe("split-arrays");
  EXPECT_NE(output.find("probe: program linked 1\n"), std::string::npos) << output;
  // 30 frames with the arrays right behind each other, 30 with 4 KB
  // between them.
  ExpectEveryDrawTaken(output, 60);
}

// A shadow pass into a framebuffer object larger than the window, then the
// window, each with its own viewport set right after its bind.
TEST_P(Es2ClientsTest, APassLargerThanTheWindowKeepsEachViewport) {
  const std::string output = RunProbe("framebuffer-viewport");
  EXPECT_NE(output.find("probe: framebuffer status 0x8CD5\n"), std::string::npos) << output;
  ExpectEveryDrawTaken(output, 60);
}

// Loaded and unloaded four times, then ended by SIGTERM: the library's
// report comes once, at the end, and its signal handler still runs.
TEST_P(Es2ClientsTest, TheReportComesOnceHoweverOftenTheLibraryIsLoaded) {
  const std::string output = RunProbe("reload", 128 + SIGTERM);
  EXPECT_NE(output.find("probe: loaded 4 times\n"), std::string::npos) << output;
  size_t reports = 0;
  for (size_t at = output.find(" draws recorded"); at != std::string::npos;
       at = output.find(" draws recorded", at + 1)) {
    ++reports;
  }
  EXPECT_EQ(reports, 1u) << output;
  const Report report = ReadReport(output);
  EXPECT_EQ(report.presents, 4u) << output;
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, Es2ClientsTest,
                         testing::Values(Build{"sm2", VITREL_SM2_FOLDER},
                                         Build{"sm3", VITREL_SM3_FOLDER}),
                         [](const testing::TestParamInfo<Build>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
