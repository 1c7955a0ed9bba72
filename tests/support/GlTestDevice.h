#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <memory>

// A headless GL device whose main context stays current on the test thread
// for the whole test, so GL state can be read back after an apply.
class GlTestDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device_ = CreateHeadlessDevice(window_, 64, 64);
        ASSERT_NE(device_, nullptr);
        work_ = std::make_unique<DAL_GLSL_DeviceWorkScope>(Gl());
        ASSERT_TRUE(work_->HasContext());
    }

    void TearDown() override { work_.reset(); }

    DAL_GLSL_Device& Gl() { return AsGlsl(device_); }

    static GLint ReadInt(GLenum name)
    {
        GLint value = -12345;
        glGetIntegerv(name, &value);
        return value;
    }
    static bool IsOn(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

    DAL_HeadlessWindow window_{64, 64};
    DevicePtr device_;
    std::unique_ptr<DAL_GLSL_DeviceWorkScope> work_;
};
