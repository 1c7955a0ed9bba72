/*
 * Times each draw and clear of a frame by itself and sums the results by pass. Time runs the frame
 * under GlDrawWatch, which calls Started before a draw and Ended after it. Started labels the
 * pass, waits for the device and starts the query and clocks; Ended waits again and adds to the
 * pass that Started left in current_, so the two must come in pairs. Totals grow over repeated
 * calls to Time, and Print divides them by the frames counted.
 */
#include "PassTimes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "GlDrawWatch.h"

#include <time.h>

namespace
{
double ProcessCpuMilliseconds()
{
    // The clock adds up all threads of the process, so the figure can exceed the time that passed.
    // Two seconds and 500,000 nanoseconds give 2000.5.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// How much of the end of a file's code names the program.
constexpr std::size_t kTailCharacters = 400;

// The code alone: no blanks, comments or directive lines, so that a file's
// own code matches the end of the source its includes were expanded into.
std::string CodeOf(const std::string& text)
{
    std::string kept;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '#')
            continue;
        // Without a comment find returns npos, which erase would throw on; the smaller value, the
        // line's size, erases nothing.
        line.erase(std::min(line.find("//"), line.size()));
        std::copy_if(line.begin(), line.end(), std::back_inserter(kept),
                     [](unsigned char c) { return std::isspace(c) == 0; });
    }
    return kept;
}

std::string PixelShaderSource(GLuint program)
{
    GLuint shaders[4] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 4, &count, shaders);
    for (GLsizei index = 0; index < count; ++index)
    {
        GLint type = 0;
        glGetShaderiv(shaders[index], GL_SHADER_TYPE, &type);
        GLint length = 0;
        glGetShaderiv(shaders[index], GL_SHADER_SOURCE_LENGTH, &length);
        if (type != GL_FRAGMENT_SHADER || length <= 0)
            continue;
        std::string source(static_cast<std::size_t>(length), '\0');
        glGetShaderSource(shaders[index], length, nullptr, source.data());
        // The length GL reports counts the closing null. Left in, it would follow the code's last
        // character and no file could match the end.
        source.resize(source.find('\0') == std::string::npos ? source.size() : source.find('\0'));
        return source;
    }
    return {};
}
} // namespace

PassTimes::PassTimes(std::filesystem::path shaderFolder) : shaderFolder_(std::move(shaderFolder)) {}

void PassTimes::Time(const std::function<void()>& frame)
{
    GlDrawWatch::Run(
        frame, [this](bool clear) { Started(clear); }, [this](bool) { Ended(); });
    ++frames_;
}

const std::string& PassTimes::ProgramLabel(GLuint program)
{
    // The label is kept by program number, fallback included, so the shader folder is searched
    // once for each program and not at each draw.
    auto known = programLabels_.find(program);
    if (known != programLabels_.end())
        return known->second;
    const std::string source = CodeOf(PixelShaderSource(program));
    std::string label = "program " + std::to_string(program);
    std::size_t bestLength = 0;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the numbered label stands.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(shaderFolder_, error))
    {
        if (entry.path().extension() != ".glsl")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        std::string tail = CodeOf(text.str());
        if (tail.size() > kTailCharacters)
            tail.erase(0, tail.size() - kTailCharacters);
        // The longest matching tail wins: a file of 120 characters loses to one matching over 400.
        // An empty tail never beats the starting length of 0, and the size check keeps the
        // subtraction from wrapping.
        if (tail.size() > bestLength && source.size() >= tail.size() &&
            source.compare(source.size() - tail.size(), tail.size(), tail) == 0)
        {
            bestLength = tail.size();
            label = entry.path().stem().string();
        }
    }
    return programLabels_.emplace(program, label).first->second;
}

std::string PassTimes::Label(bool clear)
{
    if (clear)
        return "clear";
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return ProgramLabel(static_cast<GLuint>(program));
}

void PassTimes::Started(bool clear)
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Pass pass{Label(clear), viewport[2], viewport[3]};
    const std::string key = pass.label + "@" + std::to_string(pass.width) + "x" + std::to_string(pass.height);
    // A new key gets the index that push_back is about to fill; a known key keeps its old one. An
    // index stays right when the vector grows, as a pointer would not.
    auto [entry, added] = passIndex_.emplace(key, passes_.size());
    if (added)
        passes_.push_back(pass);
    current_ = entry->second;
    // Earlier work is finished here so that it is not charged to this pass. Labelling, which may
    // read files, is done by now, and the clocks start last.
    glFinish();
    if (pixelQuery_ == 0)
        glGenQueries(1, &pixelQuery_);
    glBeginQuery(GL_SAMPLES_PASSED, pixelQuery_);
    start_ = std::chrono::steady_clock::now();
    cpuStart_ = ProcessCpuMilliseconds();
}

void PassTimes::Ended()
{
    // GL may return from a draw before it has run; waiting here makes the time cover the work and
    // not just its submission.
    glFinish();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(pixelQuery_, GL_QUERY_RESULT, &samples);
    Pass& pass = passes_[current_];
    pass.pixels += samples;
    pass.milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    pass.cpuMilliseconds += ProcessCpuMilliseconds() - cpuStart_;
    ++pass.draws;
}

void PassTimes::Print(std::FILE* out, const char* title) const
{
    // At least 1, so that printing before any frame does not divide by zero. Twelve draws over
    // four frames print as 3.0.
    const double frames = std::max(frames_, 1);
    double total = 0.0;
    double cpuTotal = 0.0;
    std::fprintf(out, "%s: ms a frame, each draw finished alone\n", title);
    std::fprintf(out, "%-32s %11s %8s %9s %9s %10s\n", "pass", "size", "draws", "ms", "cpu_ms", "pixels");
    for (const Pass& pass : passes_)
    {
        const std::string size = std::to_string(pass.width) + "x" + std::to_string(pass.height);
        std::fprintf(out, "%-32s %11s %8.1f %9.3f %9.3f %10.0f\n", pass.label.c_str(), size.c_str(), pass.draws / frames,
                     pass.milliseconds / frames, pass.cpuMilliseconds / frames, pass.pixels / frames);
        total += pass.milliseconds;
        cpuTotal += pass.cpuMilliseconds;
    }
    std::fprintf(out, "%-32s %11s %8s %9.3f %9.3f\n", "sum", "", "", total / frames, cpuTotal / frames);
}
