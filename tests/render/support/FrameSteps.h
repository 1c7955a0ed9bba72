#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/Device_DX11/DAL_DX11_CallText.h"
#include "dal/Device_DX11/DAL_DX11_CommandLog.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A path's framebuffers and the names its frame steps give them.
using NamedFramebuffers = std::vector<std::pair<const RefHolder<DAL_Framebuffer>*, const char*>>;

// What render records on the stand-in's log, as a framebuffer begins
// ("<name> clear" or "<name>"; unknown framebuffers take unknownName),
// draws ("Draw(<count>"), binds a pixel shader (the call as logged), clears
// the depth ("clear depth") and ends ("end").
inline std::vector<std::string> FrameSteps(const NamedFramebuffers& known, const char* unknownName,
                                           DAL_DX11_CommandLog& log, const std::function<void()>& render)
{
    log.Clear();
    log.SetRecordingCalls(true);
    render();
    log.SetRecordingCalls(false);
    std::vector<std::pair<std::string, const char*>> names;
    for (const auto& [framebuffer, name] : known)
        if (*framebuffer)
        {
            const std::string call = DAL_DX11_FormatCall("BeginFramebuffer", *framebuffer);
            names.emplace_back(call.substr(0, call.size() - 1) + ", ", name);
        }
    std::vector<std::string> steps;
    for (const std::string& call : log.GetCalls())
    {
        if (call.rfind("BeginFramebuffer(", 0) == 0)
        {
            std::string step = unknownName;
            for (const auto& [prefix, name] : names)
                if (call.rfind(prefix, 0) == 0)
                    step = std::string(name) + (call.compare(prefix.size(), 4, "true") == 0 ? " clear" : "");
            steps.push_back(step);
        }
        else if (call.rfind("Draw(", 0) == 0 || call.rfind("DrawIndexed(", 0) == 0)
            steps.push_back(call.substr(0, call.find(',')));
        else if (call.rfind("EndFramebuffer(", 0) == 0)
            steps.push_back("end");
        else if (call.rfind("ClearDepthStencil(", 0) == 0)
            steps.push_back("clear depth");
        else if (call.rfind("SetPixelShader(", 0) == 0)
            steps.push_back(call);
    }
    log.Clear();
    return steps;
}

// The steps between the begin of the named framebuffer and its end.
inline std::vector<std::string> StepsIn(const std::vector<std::string>& steps, const std::string& framebuffer)
{
    const auto begin = std::find(steps.begin(), steps.end(), framebuffer);
    if (begin == steps.end())
        return {};
    return {begin + 1, std::find(begin, steps.end(), std::string("end"))};
}

// Draws and depth clears only, without the shader bindings.
inline std::vector<std::string> DrawsOnly(const std::vector<std::string>& steps)
{
    std::vector<std::string> kept;
    for (const std::string& step : steps)
        if (step.rfind("Set", 0) != 0)
            kept.push_back(step);
    return kept;
}
