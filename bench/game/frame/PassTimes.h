#pragma once

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Where a frame's time goes on the GL device: every draw and colour clear
// run alone, the device finished before and after it, and its time added to
// its pass (the pixel shader's source file and the target's size) in the
// order passes first appear, beside the CPU time of every thread of the
// process meanwhile, which a busy machine blurs less. Finishing each draw
// serialises the frame, so the sum is more than the frame's own time; the
// shares are what it shows, beside the pixels each pass wrote (those that
// passed its depth test), which tell shading from fixed costs.
class PassTimes
{
public:
    // Names programs after the shader file in shaderFolder whose text ends
    // their pixel shader's source.
    explicit PassTimes(std::filesystem::path shaderFolder);

    // Runs frame with its passes timed; needs the GL context current.
    void Time(const std::function<void()>& frame);
    void Print(std::FILE* out, const char* title) const;

private:
    struct Pass
    {
        std::string label;
        int width = 0;
        int height = 0;
        int draws = 0;
        double milliseconds = 0.0;
        double cpuMilliseconds = 0.0;
        double pixels = 0.0;
    };

    std::string Label(bool clear);
    const std::string& ProgramLabel(GLuint program);
    void Started(bool clear);
    void Ended();

    std::filesystem::path shaderFolder_;
    std::map<GLuint, std::string> programLabels_;
    std::vector<Pass> passes_;
    std::map<std::string, std::size_t> passIndex_;
    std::size_t current_ = 0;
    std::chrono::steady_clock::time_point start_;
    double cpuStart_ = 0.0;
    int frames_ = 0;
    GLuint pixelQuery_ = 0;
};
