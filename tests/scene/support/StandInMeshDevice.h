#pragma once

#include "dal/DAL_HeadlessWindow.h"
#include "dal/Device_DX11/DAL_DX11_CommandLog.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

#include <vector>

// A headless device on the Direct3D 11 stand-in whose immediate command
// buffer the test thread owns, drawing into the back buffer with a vertex
// shader that reads positions only, so that any mesh layout feeds it.
class StandInMeshDevice : public DX11DeviceFixture
{
protected:
    void SetUp() override
    {
        device_ = CreateDX11Device(window_, 32, 32);
        ASSERT_NE(device_, nullptr);
        device_->GetImmediateCommandbuffer(&commands_);
        ASSERT_TRUE(commands_);
    }

    void TearDown() override
    {
        if (commands_)
            commands_->Unacquire();
        commands_.Release();
    }

    // Shaders bound and the back buffer begun, on an owned command buffer.
    void BeginDrawing()
    {
        ASSERT_TRUE(commands_->Acquire());
        RefHolder<DAL_VertexShader> vertex;
        RefHolder<DAL_PixelShader> pixel;
        device_->CreateVertexShader(
            &vertex, "float4 main(float3 p : POSITION) : SV_Position { return float4(p * 0.5, 1); }");
        device_->CreatePixelShader(&pixel, "float4 main() : SV_Target { return float4(1, 0, 0, 1); }");
        ASSERT_TRUE(vertex && pixel);
        commands_->SetVertexShader(vertex);
        commands_->SetPixelShader(pixel);
        commands_->BeginBackbuffer(0, true, true, true, 1.0f, 0, DAL_Colour{});
    }

    std::vector<DAL_DX11_CommandLog::Work> Work() { return AsDX11(device_).GetCommandLog().GetWork(); }

    DAL_HeadlessWindow window_{32, 32};
    DevicePtr device_;
    RefHolder<DAL_Commandbuffer> commands_;
};
