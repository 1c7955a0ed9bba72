/*
 * Checks the HTTP layer over libcurl without starting a transfer: the static client with its pool
 * of handles, the callbacks of a single handle, and the request manager. The client's state is
 * shared by the tests, so a test that takes handles from the pool has to give them back.
 */
#include "services/HttpClient.h"
#include "services/HttpRequestManager.h"
#include "services/HttpTransferHandle.h"

#include <gtest/gtest.h>

#include <vector>

TEST(HttpClient, InitialisesOnDemandWithHttpSupport)
{
    EXPECT_TRUE(HttpClient::Init());
    EXPECT_NE(HttpClient::GetFeatureFlags() & HttpProtocol::kHttp, 0u);
    EXPECT_TRUE(HttpClient::IsHttpSupported());
    EXPECT_EQ(HttpClient::GetHttpVersion(), HttpVersion::kHttp11);
    EXPECT_NE(HttpClient::GetRequestManager(), nullptr);
    EXPECT_EQ(HttpClient::GetIdleHandleCount(), 10u);
    EXPECT_STREQ(HttpClient::ErrorText(CURLE_OK), curl_easy_strerror(CURLE_OK));
}

TEST(HttpClient, HandlePoolGrowsOnDemandAndIgnoresStrangers)
{
    std::vector<HttpTransferHandle*> handles;
    // One more than the ten handles that the pool starts with, so the last has to be made on
    // demand. It stays in the pool after its release, which gives 11 idle handles.
    for (int i = 0; i < 11; ++i)
    {
        handles.push_back(HttpClient::AcquireHandle());
        ASSERT_NE(handles.back(), nullptr);
    }
    EXPECT_EQ(HttpClient::GetIdleHandleCount(), 0u);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 11u);
    for (HttpTransferHandle* handle : handles)
        HttpClient::ReleaseHandle(handle);
    EXPECT_EQ(HttpClient::GetIdleHandleCount(), 11u);

    // This handle is idle already. Releasing it again, or releasing a foreign handle or null,
    // changes neither count.
    HttpClient::ReleaseHandle(handles[0]);
    HttpTransferHandle stranger;
    HttpClient::ReleaseHandle(&stranger);
    HttpClient::ReleaseHandle(nullptr);
    EXPECT_EQ(HttpClient::GetIdleHandleCount(), 11u);
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpClient, FeatureNamesFollowTheFixedOrder)
{
    EXPECT_STREQ(HttpClient::FeatureNames(0), "");
    EXPECT_STREQ(HttpClient::FeatureNames(0x1001), "CURL_VERSION_IPV6 | CURL_VERSION_CONV");
    // 0x2040 sets bits 6 and 13. The separator follows both names, even at the end, whereas the
    // text for CONV above ends without one.
    EXPECT_STREQ(HttpClient::FeatureNames(0x2040), "CURL_VERSION_DEBUG | CURL_VERSION_CURLDEBUG | ");
}

TEST(HttpTransferHandle, ForwardersCallTheRecordsOrAnswerTheirDefaults)
{
    HttpTransferHandle handle;
    char data[4] = {};
    // No function is set yet. 42 is not the 4 bytes offered, and libcurl takes such a difference
    // as a failed write. A header without a function answers the full 4, which lets the transfer
    // go on.
    EXPECT_EQ(HttpTransferHandle::ForwardWrite(data, 1, 4, &handle), 42u);
    EXPECT_EQ(HttpTransferHandle::ForwardWrite(data, 1, 4, nullptr), 42u);
    EXPECT_EQ(HttpTransferHandle::ForwardRead(data, 1, 4, &handle), static_cast<std::size_t>(CURL_READFUNC_ABORT));
    EXPECT_EQ(HttpTransferHandle::ForwardHeader(data, 1, 4, &handle), 4u);
    EXPECT_EQ(HttpTransferHandle::ForwardHeader(data, 1, 4, nullptr), 42u);
    EXPECT_EQ(HttpTransferHandle::ForwardProgress(&handle, 0, 0, 0, 0), 0);

    int calls = 0;
    // A lambda has to be free of captures to become a plain function pointer, so the counter
    // travels through the context.
    handle.write.context = &calls;
    handle.write.function = [](void* context, char*, std::size_t size, std::size_t count) {
        ++*static_cast<int*>(context);
        // One less than the 2 * 2 bytes offered, so that the 3 below can only be the function's
        // own answer passed on.
        return size * count - 1;
    };
    EXPECT_EQ(HttpTransferHandle::ForwardWrite(data, 2, 2, &handle), 3u);
    EXPECT_EQ(calls, 1);
    handle.Reset();
    EXPECT_EQ(handle.write.function, nullptr);
    EXPECT_EQ(HttpTransferHandle::DebugSink(nullptr, CURLINFO_TEXT, data, 4, &handle), 0);
}

TEST(HttpRequestManager, RefusesMissingArgumentsAndWaitsWithoutTransfers)
{
    HttpRequestManager* manager = HttpClient::GetRequestManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->AddHandle(nullptr), HttpManagerResult::kBadArgument);
    EXPECT_EQ(manager->RemoveHandle(nullptr), HttpManagerResult::kBadArgument);
    EXPECT_EQ(manager->Perform(nullptr), HttpManagerResult::kBadArgument);
    EXPECT_EQ(manager->GetTimeout(nullptr), HttpManagerResult::kBadArgument);
    EXPECT_EQ(manager->Wait(nullptr), HttpManagerResult::kBadArgument);
    timeval timeout{};
    EXPECT_EQ(manager->GetTimeout(&timeout), 0);
    // The value started at zero, so the 60 seconds come from the manager, which has no transfers
    // to wait for.
    EXPECT_EQ(timeout.tv_sec, 60);
    // Starting at -1 shows that Wait really writes the count of 0.
    int running = -1;
    EXPECT_EQ(manager->Wait(&running), 0);
    EXPECT_EQ(running, 0);

    HttpRequestManager detached(nullptr);
    EXPECT_EQ(detached.Perform(&running), HttpManagerResult::kNoMultiHandle);
    EXPECT_EQ(detached.Wait(&running), HttpManagerResult::kNoMultiHandle);
}
