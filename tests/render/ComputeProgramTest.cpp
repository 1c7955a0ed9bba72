/*
 * Loads compute programs through ComputeProgramManager and checks how they are shared, how long
 * they live, how named variables reach the constant buffer and when a dispatch is recorded. The
 * fixture writes source and compiled shaders into a temporary folder, creates a headless Direct3D
 * 11 device and hands it to the manager. Each test then asks the manager for a program by path and
 * reads the results from the program's constant buffer or the device's command log. The last test
 * uses a GL device of its own.
 */
#include "render/ComputeProgramManager.h"

#include "core/OpenMode.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "platform/HlslCompiler.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    // HLSL starts each array element and any vector that would straddle a boundary on a new
    // 16-byte register. So counts[0] is at byte 0, counts[1] at 16, offset at 32 and scale at 48,
    // which the tests on SetIntArray depend on.
    constexpr const char* kSumSource = R"(
        cbuffer Params : register(b0) { int counts[2]; float4 offset; float scale; };
        RWStructuredBuffer<float> outValues : register(u0);
        [numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID)
        {
            outValues[id.x] = counts[id.x % 2] * scale + offset.x;
        })";

    struct ComputeDeviceDeleter
    {
        // The device is given up through Destroy, so a plain unique_ptr, which would use delete,
        // does not fit.
        void operator()(DAL_Device* device) const { device->Destroy(); }
    };

    class ComputeProgramTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The manager resolves its paths against this root, so it is set to the temporary
            // folder before any program is requested.
            GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
            folder_.Write("sum.hlsl", std::string(kSumSource));
            std::filesystem::create_directory(folder_.PathOf("shaders"));
            folder_.Write("shaders/sum.hlsl", std::string(kSumSource));
            const HlslCompiler::Result compiled =
                HlslCompiler::Compile(kSumSource, HlslCompiler::Stage::Compute, {{"DAL_DX11", "1"}}, {});
            ASSERT_FALSE(compiled.code.empty());
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(compiled.code.data());
            // The compiled code is held in 32-bit words, hence the factor 4 for its size in bytes.
            folder_.Write("sum.cso", std::vector<std::uint8_t>(bytes, bytes + compiled.code.size() * 4));
            folder_.Write("broken.hlsl", std::string("this is not HLSL"));

            // Create takes no device type; it follows the request made here, so this call has to
            // come first.
            DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
            device_.reset(DAL_Device::Create(64, 64, false, &window_, 0, false, 0, false, 0));
            ASSERT_NE(device_, nullptr);
            manager_.SetDevice(device_.get());
        }

        // This runs after the test's own holders are gone and before the members are destroyed, so
        // the cached programs are dropped while their device still exists.
        void TearDown() override { manager_.DestroyAll(); }

        // The cast holds because SetUp asked for a Direct3D 11 device.
        DAL_DX11_CommandLog& Log() { return static_cast<DAL_DX11_Device&>(*device_).GetCommandLog(); }

        std::size_t DispatchCount()
        {
            std::size_t count = 0;
            for (const DAL_DX11_CommandLog::Work& work : Log().GetWork())
                count += work.kind == DAL_DX11_CommandLog::Kind::Dispatch ? 1 : 0;
            return count;
        }

        static float FloatIn(const ComputeProgram& program, const char* name, std::uint32_t index = 0)
        {
            // The name must exist in the shader and the program must still have its shader,
            // because the record is used without a check.
            const DAL_ShaderParameter* record = program.GetShader()->FindParameter(name);
            const auto& block = static_cast<const DAL_DX11_ConstantBuffer&>(*program.GetConstantBuffers()[0]);
            float value;
            // The value is read from the buffer's own memory, so a setter's effect shows without a
            // dispatch. Copying bytes avoids reading them through a pointer of another type.
            std::memcpy(&value, block.GetData() + record->offset + 16 * index, sizeof(value));
            return value;
        }

        TempFolder folder_;
        DAL_HeadlessWindow window_{64, 64};
        std::unique_ptr<DAL_Device, ComputeDeviceDeleter> device_;
        // Declared after the device: destroyed first.
        ComputeProgramManager manager_;
    };
}

TEST_F(ComputeProgramTest, OnePathGivesOneProgramThatKeepAliveHoldsUntilDestroyAll)
{
    // The second argument says that the file is source to be compiled, the third that the cache
    // should hold a reference of its own.
    RefHolder<ComputeProgram> first = manager_.GetComputeProgram("shaders/sum.hlsl", true, true);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->HasShader());
    EXPECT_EQ(first->GetConstantBuffers().size(), 1u);
    // Case, slash kind and repeated separators do not matter to the key.
    RefHolder<ComputeProgram> second = manager_.GetComputeProgram("SHADERS\\\\Sum.hlsl", true, false);
    EXPECT_EQ(first.Get(), second.Get());
    // Two holders and the cache make 3. The second request passed false for keeping alive, but the
    // reference taken by the first request stays.
    EXPECT_EQ(first->GetRefCount(), 3);
    first.Release();
    second.Release();
    EXPECT_EQ(manager_.GetCount(), 1u) << "the cache keeps its own reference";
    manager_.DestroyAll();
    EXPECT_EQ(manager_.GetCount(), 0u);
}

TEST_F(ComputeProgramTest, WithoutKeepAliveTheLastReleaseForgetsTheProgram)
{
    // Here the cache lists the program without owning it, so the holder's release is the last one
    // and removes the entry too.
    RefHolder<ComputeProgram> program = manager_.GetComputeProgram("sum.cso", false, false);
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->HasShader());
    EXPECT_EQ(manager_.GetCount(), 1u);
    program.Release();
    EXPECT_EQ(manager_.GetCount(), 0u);
    // Asking again must load the file afresh; the temporary holder lets go at the end of the
    // statement.
    EXPECT_TRUE(manager_.GetComputeProgram("sum.cso", false, false));
}

TEST_F(ComputeProgramTest, WhatGivesNoShaderGivesAnEmptyHolderAndNoEntry)
{
    // These requests ask to be kept alive, so a failure that still left an entry would show in the
    // count at the end.
    EXPECT_FALSE(manager_.GetComputeProgram("missing.hlsl", true, true));
    EXPECT_FALSE(manager_.GetComputeProgram("broken.hlsl", true, true));
    // Source text read as compiled code.
    EXPECT_FALSE(manager_.GetComputeProgram("sum.hlsl", false, true));
    // This manager is never given a device, so even good source yields nothing.
    ComputeProgramManager noDevice;
    EXPECT_FALSE(noDevice.GetComputeProgram("sum.hlsl", true, true));
    EXPECT_EQ(manager_.GetCount(), 0u);
}

TEST_F(ComputeProgramTest, SettersWriteNamedVariablesAndIntArraysStayInsideTheirVariable)
{
    RefHolder<ComputeProgram> program = manager_.GetComputeProgram("sum.hlsl", true, false);
    ASSERT_TRUE(program);
    program->SetVectorValue("offset", 1.5f, 2.5f, 3.5f, 4.5f);
    program->SetFloat("scale", 0.25f);
    // A name that the shader lacks is ignored; the two values read next must be unaffected.
    program->SetFloat("missing", 9.0f);
    EXPECT_EQ(FloatIn(*program, "scale"), 0.25f);
    EXPECT_EQ(FloatIn(*program, "offset"), 1.5f);

    // Four integers for a two-element array: the rest would land on
    // "offset", the next variable of the block.
    const std::int32_t counts[] = {7, 8, 9, 10};
    // At a stride of 16 bytes the third integer would fall on byte 32, where offset.x is, and the
    // fourth on byte 48, where scale is. Only the two that fit may be written.
    program->SetIntArray("counts", counts, 4);
    const DAL_ShaderParameter* record = program->GetShader()->FindParameter("counts");
    const auto& block = static_cast<const DAL_DX11_ConstantBuffer&>(*program->GetConstantBuffers()[0]);
    std::int32_t written[2];
    std::memcpy(&written[0], block.GetData() + record->offset, 4);
    std::memcpy(&written[1], block.GetData() + record->offset + 16, 4);
    EXPECT_EQ(written[0], 7);
    EXPECT_EQ(written[1], 8);
    EXPECT_EQ(FloatIn(*program, "offset"), 1.5f);

    program->ReleaseResources();
    EXPECT_FALSE(program->HasShader());
    // Without a shader neither call has anything to work on; both must simply return.
    program->SetFloat("scale", 1.0f);
    program->Dispatch(1, 1, 1);
}

TEST_F(ComputeProgramTest, DispatchTakesAFreeCommandBufferAndGivesItBack)
{
    RefHolder<ComputeProgram> program = manager_.GetComputeProgram("sum.hlsl", true, false);
    ASSERT_TRUE(program);
    RefHolder<DAL_Commandbuffer> commands;
    device_->GetImmediateCommandbuffer(&commands);
    ASSERT_TRUE(commands);
    // Owner 0 means that no thread holds the command buffer, which is the state this test starts
    // from.
    ASSERT_EQ(commands->GetOwnerThread(), 0u);

    program->Dispatch(4, 2, 1);
    ASSERT_EQ(DispatchCount(), 1u);
    EXPECT_EQ(Log().GetWork().back().count, 4u);
    EXPECT_EQ(commands->GetOwnerThread(), 0u);

    // A caller that owns the buffer keeps it.
    ASSERT_TRUE(commands->Acquire());
    const std::uint64_t owner = commands->GetOwnerThread();
    program->Dispatch(1, 1, 1);
    EXPECT_EQ(DispatchCount(), 2u);
    // Dispatch gives back only what it took itself. Releasing here would take the buffer from a
    // caller in the middle of its own work.
    EXPECT_EQ(commands->GetOwnerThread(), owner);
    commands->Unacquire();
}

TEST_F(ComputeProgramTest, DispatchDoesNothingWhileAnotherThreadOwnsTheCommandBuffer)
{
    RefHolder<ComputeProgram> program = manager_.GetComputeProgram("sum.hlsl", true, false);
    ASSERT_TRUE(program);
    RefHolder<DAL_Commandbuffer> commands;
    device_->GetImmediateCommandbuffer(&commands);
    std::promise<void> taken;
    std::promise<void> done;
    // The first promise guarantees that the other thread owns the buffer before Dispatch runs; the
    // second makes it hold on until the owner has been read. If Dispatch waited for the buffer
    // instead of giving up, neither thread could go on.
    std::thread owner([&] {
        commands->Acquire();
        taken.set_value();
        done.get_future().wait();
        commands->Unacquire();
    });
    taken.get_future().wait();
    program->Dispatch(1, 1, 1);
    const std::uint64_t ownerAfter = commands->GetOwnerThread();
    done.set_value();
    // Joining first ensures that the thread has released the buffer and no longer uses the
    // promises, which it captured by reference.
    owner.join();
    EXPECT_EQ(DispatchCount(), 0u);
    EXPECT_NE(ownerAfter, 0u) << "the owner keeps the buffer";
    EXPECT_EQ(commands->GetOwnerThread(), 0u);
}

TEST(ComputeProgramGl, TheGlDeviceGivesAnEmptyHolder)
{
    DAL_HeadlessWindow window(32, 32);
    DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
    std::unique_ptr<DAL_Device, ComputeDeviceDeleter> device(DAL_Device::Create(32, 32, false, &window, 0, false,
                                                                                0, false, 0));
    ASSERT_NE(device, nullptr);
    TempFolder folder;
    GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    folder.Write("sum.hlsl", std::string(kSumSource));
    ComputeProgramManager manager;
    manager.SetDevice(device.get());
    // The source is the one that compiles in the other tests, so the empty holder is due to the
    // device and not to the file.
    EXPECT_FALSE(manager.GetComputeProgram("sum.hlsl", true, true));
    EXPECT_EQ(manager.GetCount(), 0u);
}
