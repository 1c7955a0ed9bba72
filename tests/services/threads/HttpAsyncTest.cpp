/*
 * Tests the HTTP client's worker thread: calls made with the Async functions return a future at
 * once, and the worker fills in its response later. Each test starts its own loopback servers and
 * creates the worker itself, because without one the calls give empty futures. The worker is
 * process-wide state, so a test destroys it again before the next one runs. The tests also cover
 * what shutdown does with queued calls, and callers on many threads.
 */
#include "support/LoopbackServer.h"
#include "support/SlowResponders.h"

#include "services/HttpClient.h"
#include "services/HttpTextBody.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
    // Gives a marker text when the response or its body is null, so a failed call shows up as a
    // mismatch instead of a crash.
    std::string AsyncBodyText(const SharedRef<HttpResponse>& response)
    {
        const SharedRef<HttpBody> body = response ? response->GetBody() : SharedRef<HttpBody>();
        if (!body)
            return "<no body>";
        return std::string(static_cast<const char*>(body->GetData()), static_cast<std::size_t>(body->GetSize()));
    }

    // Answers with the method, the target and the body joined, so that the text proves which
    // request an answer belongs to: a POST of "!" to /post gives "POST /post!".
    LoopbackServer::Handler Echo()
    {
        return [](const LoopbackServer::Request& request) {
            return LoopbackServer::Reply(200, "text/plain", request.method + " " + request.target + request.body);
        };
    }
}

TEST(HttpAsync, CallsWithoutWorkerAnswerEmptyFutures)
{
    LoopbackServer server(Echo());
    const Uri uri(server.Url("/").c_str());
    EXPECT_FALSE(HttpClient::HasWorker());
    const HttpFuture future = HttpClient::GetAsync(uri, SharedRef<HttpResponse>());
    EXPECT_TRUE(future.IsEmpty());
    EXPECT_FALSE(future.IsDone());
    // An empty future is never done, yet waiting on it must return at once; otherwise the test
    // would hang here.
    future.Wait();
    EXPECT_FALSE(future.GetResponse());
    EXPECT_TRUE(HttpClient::HeadAsync(uri).IsEmpty());
    EXPECT_EQ(server.Connections(), 0);

    ASSERT_TRUE(HttpClient::CreateWorker());
    // With a worker running, a call that cannot be made still gives an empty future: an empty
    // address, or no request at all.
    EXPECT_TRUE(HttpClient::GetAsync(Uri(""), SharedRef<HttpResponse>()).IsEmpty());
    EXPECT_TRUE(HttpClient::QueueRequest(SharedRef<HttpRequest>(), SharedRef<HttpResponse>()).IsEmpty());
    EXPECT_TRUE(HttpClient::DestroyWorker());
    EXPECT_TRUE(HttpClient::GetAsync(uri, SharedRef<HttpResponse>()).IsEmpty());
}

TEST(HttpAsync, FuturesHoldTheResponseOnceTheWorkerRanTheCall)
{
    LoopbackServer server(Echo());
    ASSERT_TRUE(HttpClient::CreateWorker());
    // Creating the worker a second time succeeds, and the single DestroyWorker below is enough for
    // both calls.
    EXPECT_TRUE(HttpClient::CreateWorker());

    SharedRef<HttpResponse> mine(new HttpResponse);
    const HttpFuture get = HttpClient::GetAsync(Uri(server.Url("/get").c_str()), mine);
    const HttpFuture post = HttpClient::PostAsync(Uri(server.Url("/post").c_str()),
                                                  SharedRef<HttpBody>(new HttpTextBody(String("!"))),
                                                  SharedRef<HttpResponse>());
    const HttpFuture head = HttpClient::HeadAsync(Uri(server.Url("/head").c_str()));
    // A refused address is not an empty future: the call is queued, and its failure shows only in
    // the state of the response.
    const HttpFuture refused = HttpClient::DeleteAsync(Uri("http://192.0.2.1:1/"));
    for (const HttpFuture* future : {&get, &post, &head, &refused})
    {
        ASSERT_FALSE(future->IsEmpty());
        future->Wait();
        EXPECT_TRUE(future->IsDone());
    }
    // The future hands back the caller's own response object; for the calls given none, the client
    // supplies one.
    EXPECT_EQ(get.GetResponse().Get(), mine.Get());
    EXPECT_EQ(mine->GetStatus(), 200);
    EXPECT_EQ(mine->GetState(), HttpTransferState::kComplete);
    EXPECT_EQ(AsyncBodyText(mine), "GET /get");
    EXPECT_EQ(AsyncBodyText(post.GetResponse()), "POST /post!");
    EXPECT_EQ(head.GetResponse()->GetStatus(), 200);
    EXPECT_EQ(refused.GetResponse()->GetState(), HttpTransferState::kFailed);
    EXPECT_TRUE(HttpClient::DestroyWorker());
}

TEST(HttpAsync, QueuedCallsStillRunWhenTheWorkerIsDestroyed)
{
    LoopbackServer server(Echo());
    ASSERT_TRUE(HttpClient::CreateWorker());
    std::vector<HttpFuture> futures;
    for (int i = 0; i < 8; ++i)
        futures.push_back(HttpClient::OptionsAsync(Uri(server.Url("/" + std::to_string(i)).c_str())));
    // Destroying the worker has to finish the queue first. The futures are checked without Wait,
    // so a dropped call would fail the test rather than hang it.
    HttpClient::DestroyWorker();
    for (const HttpFuture& future : futures)
    {
        ASSERT_TRUE(future.IsDone());
        EXPECT_EQ(future.GetResponse()->GetStatus(), 200);
    }
}

TEST(HttpAsync, SynchronousCallsFromManyThreadsShareThePool)
{
    LoopbackServer server(Echo());
    ASSERT_TRUE(HttpClient::CreateWorker());
    constexpr int kThreads = 6;
    constexpr int kCalls = 5;
    // Each thread writes only its own element, which needs no lock for int; the vector must not be
    // resized while they run.
    std::vector<int> ok(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i)
            {
                const std::string path = "/" + std::to_string(t) + "-" + std::to_string(i);
                // Even threads call synchronously and odd ones through the worker, so 15 calls of
                // each kind compete for the pooled handles.
                if (t % 2 == 0)
                {
                    HttpResponse response;
                    const bool answered = HttpClient::Get(Uri(server.Url(path).c_str()), response) == 200;
                    const SharedRef<HttpBody> body = response.GetBody();
                    ok[t] += answered && body &&
                             std::string(static_cast<const char*>(body->GetData()),
                                         static_cast<std::size_t>(body->GetSize())) == "GET " + path;
                }
                else
                {
                    const HttpFuture future = HttpClient::GetAsync(Uri(server.Url(path).c_str()),
                                                                   SharedRef<HttpResponse>());
                    future.Wait();
                    ok[t] += AsyncBodyText(future.GetResponse()) == "GET " + path;
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    HttpClient::DestroyWorker();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(ok[t], kCalls) << t;
    // Once all calls have ended, every handle must be back in the pool.
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
    EXPECT_GE(HttpClient::GetIdleHandleCount(), 10u);
}

TEST(HttpAsync, AServerThatNeverAnswersHoldsTheWorkerOnlyUntilTheTimeLimit)
{
    // Set before the worker gets its first call, and restored when the test ends so that later
    // tests see the former limits.
    SlowResponders::ClientLimits limits(SlowResponders::ShortLimits());
    LoopbackServer silent(SlowResponders::Silent());
    LoopbackServer server(Echo());
    ASSERT_TRUE(HttpClient::CreateWorker());
    const HttpFuture stalled = HttpClient::GetAsync(Uri(silent.Url("/").c_str()), SharedRef<HttpResponse>());
    const HttpFuture next = HttpClient::GetAsync(Uri(server.Url("/next").c_str()), SharedRef<HttpResponse>());
    // The worker takes the calls in order, so the second can finish only after the first was given
    // up. The silent server holds its connection for 6 seconds, while the limit ends the call
    // after about one.
    next.Wait();
    ASSERT_TRUE(stalled.IsDone());
    EXPECT_EQ(stalled.GetResponse()->GetStatus(), HttpAnswer::kTimedOut);
    EXPECT_EQ(AsyncBodyText(next.GetResponse()), "GET /next");
    EXPECT_TRUE(HttpClient::DestroyWorker());
}
