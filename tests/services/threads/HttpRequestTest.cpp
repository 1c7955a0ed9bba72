/*
 * Tests single HTTP transfers against servers on this machine, both through the short calls of
 * HttpClient and through HttpRequest objects that carry options. A call returns the server's
 * status or one of the client's own failure codes, while the response keeps the state, status,
 * headers and body; the tests check both, because a refused call can leave the stored status
 * untouched. The servers record the requests they get, so a test can also check what was sent, or
 * that nothing was. Where handles in use are counted at the end, a failure path that forgot to
 * return its handle would show.
 */
#include "support/BusyListener.h"
#include "support/LoopbackServer.h"
#include "support/SlowResponders.h"

#include "platform/BuildVersion.h"
#include "services/HttpClient.h"
#include "services/HttpFileBody.h"
#include "services/HttpMemoryBody.h"
#include "services/HttpTextBody.h"

#include "core/MemoryStream.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Builds the text from pointer and length, so bodies with zero bytes compare in full.
    std::string BodyText(const HttpResponse& response)
    {
        const SharedRef<HttpBody> body = response.GetBody();
        if (!body)
            return "<no body>";
        return std::string(static_cast<const char*>(body->GetData()), static_cast<std::size_t>(body->GetSize()));
    }

    Uri At(const LoopbackServer& server, const std::string& path)
    {
        return Uri(server.Url(path).c_str());
    }

    // Announces more bytes than it has.
    class ShortBody : public HttpTextBody
    {
    public:
        ShortBody() : HttpTextBody(String("abc")) {}
        // The text has 3 bytes, so 7 of the promised 10 never come.
        int GetSize() const override { return 10; }
    };

    // The type of the body object selects the Content-Type that is sent, so a test picks it by the
    // template argument.
    template <typename Body>
    SharedRef<HttpBody> MakeBody(const char* text)
    {
        return SharedRef<HttpBody>(new Body(String(text)));
    }
}

TEST(HttpRequest, StatusCodesArePassedThroughWithTheirNames)
{
    LoopbackServer server([](const LoopbackServer::Request& request) {
        if (request.target == "/missing")
            return LoopbackServer::Reply(404, "text/html", "<p>gone</p>");
        if (request.target == "/teapot")
            return LoopbackServer::Reply(418, "", "");
        return LoopbackServer::Reply(200, "text/plain", "hello", "Server: loop\r\n");
    });
    // One response serves several calls. Without the keep option each transfer replaces the former
    // content, as the bodies below show.
    HttpResponse response;
    EXPECT_EQ(HttpClient::Get(At(server, "/missing"), response), 404);
    EXPECT_EQ(response.GetStatus(), 404);
    EXPECT_STREQ(response.GetStatusName(), "HTTP_RS_CLIENT_ERROR_NOT_FOUND");
    EXPECT_EQ(response.GetState(), HttpTransferState::kComplete);
    EXPECT_EQ(BodyText(response), "<p>gone</p>");

    EXPECT_EQ(HttpClient::Get(At(server, "/teapot"), response), 418);
    // A status without a known name is still passed on as a number; only its name falls back to a
    // fixed text.
    EXPECT_STREQ(response.GetStatusName(), "UNKNOWN");

    EXPECT_EQ(HttpClient::Get(At(server, "/"), response), 200);
    EXPECT_EQ(BodyText(response), "hello");
    EXPECT_STREQ(response.GetHeaders().GetServer().CStr(), "loop");
    // Probe answers whether the address can be had, not with a status: 1 for the 200 and 0 for the
    // 404.
    EXPECT_EQ(HttpClient::Probe(At(server, "/")), 1);
    EXPECT_EQ(HttpClient::Probe(At(server, "/missing")), 0);
    // An empty address sends nothing, so the last request recorded below is still the HEAD for
    // /missing.
    EXPECT_EQ(HttpClient::Probe(Uri("")), 0);

    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].Header("User-Agent"), std::string("Tolvar-engine/") + BuildVersion::kText);
    EXPECT_EQ(requests[0].Header("Accept"), "*/*");
    EXPECT_EQ(requests.back().method, "HEAD");
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpRequest, RefusalsNeedNoNetwork)
{
    LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply(200, "", "ok"); });
    // Starts with a status that no call here returns, so that any write to it would be noticed.
    HttpResponse response(123);
    // Plain http leaves this machine for nowhere.
    EXPECT_EQ(HttpClient::Get(Uri("http://192.0.2.1/"), response), 400);
    EXPECT_EQ(response.GetState(), HttpTransferState::kFailed);
    // Refused before any handle was taken: the status stays.
    EXPECT_EQ(response.GetStatus(), 123);
    EXPECT_EQ(HttpClient::Get(Uri("ftp://127.0.0.1/"), response), 400);
    // The scheme is compared with its case, so capital letters are refused like an unknown scheme.
    EXPECT_EQ(HttpClient::Get(Uri("HTTP://127.0.0.1/"), response), 400);
    EXPECT_EQ(HttpClient::Get(Uri(""), response), 400);

    // kCount is not a method but the end of the list, so it stands for a value out of range.
    HttpRequest badMethod(At(server, "/"), HttpMethod::kCount);
    EXPECT_EQ(badMethod.Execute(response), 400);
    // PUT is refused when combined with HTTP/1.0, while the POST further down is accepted with the
    // same version.
    HttpRequest oldPut(At(server, "/"), HttpMethod::kPut);
    oldPut.SetVersion(HttpVersion::kHttp10);
    EXPECT_EQ(oldPut.Execute(response), 400);
    // Checked before the one call that is allowed, so it covers the refusals above that name this
    // server.
    EXPECT_EQ(server.Connections(), 0);

    HttpRequest oldPost(At(server, "/"), HttpMethod::kPost);
    oldPost.SetVersion(HttpVersion::kHttp10);
    oldPost.SetBody(MakeBody<HttpFormBody>("a=1"));
    EXPECT_EQ(oldPost.Execute(response), 200);
    ASSERT_EQ(server.Requests().size(), 1u);
    // The request line shows that the chosen version was really sent, not just accepted by
    // SetVersion.
    EXPECT_NE(server.Requests()[0].head.find("POST / HTTP/1.0\r\n"), std::string::npos);
}

TEST(HttpRequest, BodiesCarryTheirContentTypeAndLength)
{
    LoopbackServer server([](const LoopbackServer::Request& request) {
        return LoopbackServer::Reply(201, "text/plain", request.method + ":" + request.body);
    });
    HttpResponse response;
    EXPECT_EQ(HttpClient::Post(At(server, "/xml"), MakeBody<HttpXmlBody>("<user/>"), response), 201);
    EXPECT_EQ(BodyText(response), "POST:<user/>");
    EXPECT_EQ(HttpClient::Post(At(server, "/form"), MakeBody<HttpFormBody>("a=1&b=2"), response), 201);
    // A POST without a body object is valid and must still announce a length of 0, or the server
    // could not tell where the request ends.
    EXPECT_EQ(HttpClient::Post(At(server, "/empty"), SharedRef<HttpBody>(), response), 201);
    EXPECT_EQ(HttpClient::Put(At(server, "/put"), MakeBody<HttpJsonBody>("{\"k\":1}"), response), 201);
    EXPECT_EQ(BodyText(response), "PUT:{\"k\":1}");
    EXPECT_EQ(HttpClient::Patch(At(server, "/patch"), MakeBody<HttpTextBody>("p"), response), 201);
    EXPECT_EQ(HttpClient::Delete(At(server, "/delete"), response), 201);
    EXPECT_EQ(HttpClient::Options(At(server, "/options"), response), 201);
    const char fileData[] = "streamed file";
    MemoryStream* stream = new MemoryStream;
    // The size leaves out the terminating zero of the array: 14 bytes less one gives the
    // Content-Length of 13 checked below.
    ASSERT_TRUE(stream->Open(fileData, sizeof(fileData) - 1, OpenMode::kRead));
    EXPECT_EQ(HttpClient::Post(At(server, "/file"), SharedRef<HttpBody>(new HttpFileBody(stream, true)), response),
              201);
    EXPECT_EQ(BodyText(response), "POST:streamed file");

    // The order of the calls above fixes the indexes here, 0 for /xml up to 7 for /file; a call
    // added in between shifts those after it.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 8u);
    EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml");
    // The length of "<user/>" without a terminating zero.
    EXPECT_EQ(requests[0].Header("Content-Length"), "7");
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].body, "a=1&b=2");
    EXPECT_EQ(requests[2].Header("Content-Length"), "0");
    EXPECT_EQ(requests[3].method, "PUT");
    EXPECT_EQ(requests[3].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[3].Header("Content-Length"), "7");
    EXPECT_EQ(requests[3].Header("Expect"), "<none>");
    EXPECT_EQ(requests[4].method, "PATCH");
    EXPECT_EQ(requests[4].body, "p");
    EXPECT_EQ(requests[5].method, "DELETE");
    EXPECT_EQ(requests[6].method, "OPTIONS");
    EXPECT_EQ(requests[7].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(requests[7].Header("Content-Length"), "13");
}

TEST(HttpRequest, AcceptHeaderAndCredentialsStayWithTheirHost)
{
    // Declared before origin, whose handler uses its address, so it is still there while origin
    // can get requests. A different port on the same address already makes it another host for the
    // credentials.
    LoopbackServer other([](const LoopbackServer::Request&) { return LoopbackServer::Reply(200, "", "other"); });
    LoopbackServer origin([&](const LoopbackServer::Request& request) {
        if (request.target == "/same")
            return LoopbackServer::Reply(302, "", "", "Location: /final\r\n");
        if (request.target == "/away")
            return LoopbackServer::Reply(302, "", "", "Location: " + other.Url("/landing") + "\r\n");
        return LoopbackServer::Reply(200, "", "origin");
    });
    HttpRequest same(At(origin, "/same"), HttpMethod::kGet);
    same.SetCredentials(String("ann"), String("secret"));
    same.SetAccept(HttpContentType::kJson);
    HttpResponse response;
    // The redirect is followed inside Execute, so the caller sees only the status and body of the
    // final answer.
    EXPECT_EQ(same.Execute(response), 200);
    EXPECT_EQ(BodyText(response), "origin");
    auto requests = origin.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/final");
    // The second request goes to the same host and port, so it keeps both the credentials and the
    // Accept header.
    EXPECT_EQ(requests[1].Header("Authorization"), "Basic YW5uOnNlY3JldA==");
    EXPECT_EQ(requests[1].Header("Accept"), "application/json");

    HttpRequest away(At(origin, "/away"), HttpMethod::kGet);
    away.SetCredentials(String("ann"), String("secret"));
    EXPECT_EQ(away.Execute(response), 200);
    EXPECT_EQ(BodyText(response), "other");
    ASSERT_EQ(other.Requests().size(), 1u);
    // The server the redirect leads to gets the request but not the name and password, which were
    // meant for the first one.
    EXPECT_EQ(other.Requests()[0].Header("Authorization"), "<none>");
    // Read afresh, because the list taken earlier is a copy. Requests 0 and 1 came from /same and
    // /final, so 2 is /away, which did carry the credentials.
    EXPECT_EQ(origin.Requests()[2].Header("Authorization"), "Basic YW5uOnNlY3JldA==");
}

TEST(HttpRequest, RedirectsAreLimitedAndOnlyToHttp)
{
    // Only its connection count matters: a client that followed the redirect to another scheme
    // would connect here.
    LoopbackServer ftp([](const LoopbackServer::Request&) { return std::string("220 hello\r\n"); });
    LoopbackServer server([&](const LoopbackServer::Request& request) {
        if (request.target == "/loop")
            return LoopbackServer::Reply(302, "", "", "Location: /loop\r\n");
        if (request.target == "/ftp")
            return LoopbackServer::Reply(302, "", "",
                                         "Location: ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/f\r\n");
        if (request.target == "/file")
            return LoopbackServer::Reply(302, "", "", "Location: file:///etc/passwd\r\n");
        return LoopbackServer::Reply(200, "", "");
    });
    HttpResponse response;
    EXPECT_EQ(HttpClient::Get(At(server, "/loop"), response), 400);
    EXPECT_EQ(response.GetState(), HttpTransferState::kFailed);
    // The first request plus one for each redirect followed; the answer after the last allowed one
    // ends the call as a failure.
    EXPECT_EQ(server.Requests().size(), 1u + HttpClient::kMaxRedirects);
    EXPECT_EQ(HttpClient::Get(At(server, "/ftp"), response), 400);
    EXPECT_EQ(HttpClient::Get(At(server, "/file"), response), 400);
    // The redirect to a local file must not bring any of that file into the response.
    EXPECT_EQ(response.GetBody().Get(), nullptr);
    EXPECT_EQ(ftp.Connections(), 0);
}

TEST(HttpRequest, BodiesArriveWholeWhateverTheirFirstByteOrFraming)
{
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end: 3 leading bytes and "binary" make 9.
    const std::string binary("\0\xFF\0binary", 9);
    LoopbackServer server([&](const LoopbackServer::Request& request) {
        if (request.target == "/binary")
            return LoopbackServer::Reply(200, "application/octet-stream", binary);
        // Without a length the body ends when the connection closes.
        return std::string("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n") +
               std::string(70000, 'z');
    });
    HttpResponse response;
    EXPECT_EQ(HttpClient::Get(At(server, "/binary"), response), 200);
    EXPECT_EQ(response.GetBody()->GetKind(), HttpContentType::kOctetStream);
    EXPECT_EQ(BodyText(response), binary);
    // The closing connection is a proper end here, because no length was promised. The same close
    // after a declared length is a failure, as /cut shows in the test of broken answers.
    EXPECT_EQ(HttpClient::Get(At(server, "/unframed"), response), 200);
    EXPECT_EQ(BodyText(response), std::string(70000, 'z'));
}

TEST(HttpRequest, BrokenAnswersAreFailures)
{
    LoopbackServer server([](const LoopbackServer::Request& request) {
        // Promises 1000 bytes and closes after 9.
        if (request.target == "/cut")
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly part");
        // Declares 1 TiB, which must be refused rather than reserved in memory.
        if (request.target == "/huge")
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\nstart");
        if (request.target == "/nostatus")
            return std::string("hello there\r\n\r\n");
        // Two lengths: where the body ends cannot be known.
        if (request.target == "/twolengths")
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 9\r\n\r\nshort and");
        // The same conflict written as a list in one header line. The body has 9 bytes and its
        // first word 5, so either length alone would give a believable answer.
        if (request.target == "/lengthlist")
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 5, 9\r\n\r\nshort and");
        // A status line among the headers must not count as the start of a new answer, which would
        // let the second length replace the first unnoticed.
        if (request.target == "/lookalike")
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nHTTP/1.1 200 OK\r\n"
                               "Content-Length: 9\r\n\r\nshort and");
        // The body has exactly 5 bytes, so a parser that stops at the first letter would accept
        // this answer.
        if (request.target == "/notanumber")
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nshort");
        // Closed before the empty line that ends the headers.
        if (request.target == "/statusonly")
            return std::string("HTTP/1.1 200 OK\r\n");
        // With a length of 0 no body is missing; the absent empty line is the only thing wrong.
        if (request.target == "/headerscut")
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n");
        // The path /silent ends up here: the connection closes without a single byte.
        return std::string();
    });
    const char* paths[] = {"/cut",        "/huge",      "/nostatus",   "/silent",     "/twolengths",
                           "/lengthlist", "/lookalike", "/notanumber", "/statusonly", "/headerscut"};
    for (const char* path : paths)
    {
        // A fresh response for each path, so that no state or body of the former case can hide a
        // wrong result.
        HttpResponse response;
        EXPECT_EQ(HttpClient::Get(At(server, path), response), 400) << path;
        EXPECT_EQ(response.GetState(), HttpTransferState::kFailed) << path;
        EXPECT_STREQ(response.GetStatusName(), "HTTP_RS_CLIENT_ERROR_BAD_REQUEST") << path;
    }
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpRequest, UploadShorterThanAnnouncedFailsInsteadOfHanging)
{
    LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply(200, "", ""); });
    HttpResponse response;
    // The server would answer 200 to a complete request. The client has to notice that its own
    // body ran out, since the server goes on waiting for the rest.
    EXPECT_EQ(HttpClient::Put(At(server, "/"), SharedRef<HttpBody>(new ShortBody), response), 400);
}

TEST(HttpRequest, KeepResponseGathersSeveralTransfers)
{
    LoopbackServer server([](const LoopbackServer::Request& request) {
        return LoopbackServer::Reply(200, "text/plain", request.target.substr(1));
    });
    HttpResponse response;
    HttpRequest first(At(server, "/ab"), HttpMethod::kGet);
    // With this set, Execute appends to the body already in the response instead of replacing it:
    // "ab" and then "cd" give "abcd". Both requests need it; without it the second would drop the
    // first one's text.
    first.SetKeepResponse(true);
    HttpRequest second(At(server, "/cd"), HttpMethod::kGet);
    second.SetKeepResponse(true);
    EXPECT_EQ(first.Execute(response), 200);
    EXPECT_EQ(second.Execute(response), 200);
    EXPECT_EQ(BodyText(response), "abcd");
}

TEST(HttpRequest, RepeatedLengthsMustAgreeOnlyWithinOneAnswer)
{
    LoopbackServer server([](const LoopbackServer::Request& request) {
        // The redirect's own page has 13 bytes and the answer it leads to has 4. What was noted
        // for the first must be forgotten when the second begins, or the two would seem to
        // contradict each other.
        if (request.target == "/moved")
            return LoopbackServer::Reply(302, "", "a longer page", "Location: /repeated\r\n");
        if (request.target == "/repeated")
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 4\r\n\r\nbody");
        // Serves /list: equal values in one header line agree, also with spaces around the comma.
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 4 , 4\r\n\r\nbody");
    });
    for (const char* path : {"/repeated", "/list", "/moved"})
    {
        HttpResponse response;
        EXPECT_EQ(HttpClient::Get(At(server, path), response), 200) << path;
        EXPECT_EQ(BodyText(response), "body") << path;
    }
}

TEST(HttpRequest, AHeadAnswerMayAnnounceAnyLength)
{
    LoopbackServer server([](const LoopbackServer::Request&) {
        // Closes after the headers. For a HEAD request that is a complete answer, since the length
        // describes the body a GET would have.
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 300000000\r\nConnection: close\r\n\r\n");
    });
    HttpResponse response;
    EXPECT_EQ(HttpClient::Head(At(server, "/large"), response), 200);
    EXPECT_EQ(response.GetState(), HttpTransferState::kComplete);
    EXPECT_EQ(HttpClient::Probe(At(server, "/large")), 1);
    // A body of that length is still more than a response holds.
    EXPECT_EQ(HttpClient::Get(At(server, "/large"), response), 400);
}

TEST(HttpRequest, TimeLimitsStopUnansweredSilentAndSlowServers)
{
    BusyListener busy;
    // Accepts the connection and reads the request, so the connect limit is met and only the
    // missing data can end the call.
    LoopbackServer silent(SlowResponders::Silent());
    // 10 bytes a second, below the low-speed limit.
    LoopbackServer slow(SlowResponders::Trickle(100000, 1, 100));
    // 500 bytes a second: fast enough, but the whole body would take minutes.
    LoopbackServer steady(SlowResponders::Trickle(100000, 50, 100));
    const HttpTimeLimits shortLimits = SlowResponders::ShortLimits();
    // Copied from the short limits, so the low-speed limit stays in force and the total time is
    // the only addition. At 500 bytes a second the transfer passes the former and must be stopped
    // by the latter.
    HttpTimeLimits oneSecond = shortLimits;
    oneSecond.totalMilliseconds = 1000;
    // The synchronous calls take the client's limits.
    SlowResponders::ClientLimits clientLimits(shortLimits);
    struct Case
    {
        const char* name;
        std::string url;
        // Null means a plain HttpClient::Get, which uses the limits set for the client; otherwise
        // they are set on the request itself, so both ways are tested.
        const HttpTimeLimits* limits;
    };
    const Case cases[] = {
        {"no connection", busy.Url("/"), &shortLimits},
        {"no answer", silent.Url("/"), nullptr},
        {"slow body", slow.Url("/"), &shortLimits},
        {"whole transfer", steady.Url("/"), &oneSecond},
    };
    // Side by side, so that the test takes about one limit's time.
    struct Outcome
    {
        int answer = 0;
        int state = 0;
        const char* statusName = nullptr;
    };
    // Sized before the threads start and never resized, so each caller can fill its own element
    // without a lock. The checks run after the joins, on the test's own thread.
    std::vector<Outcome> outcomes(std::size(cases));
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        callers.emplace_back([&cases, &outcomes, i] {
            const Uri uri(cases[i].url.c_str());
            HttpResponse response;
            if (cases[i].limits == nullptr)
            {
                outcomes[i].answer = HttpClient::Get(uri, response);
            }
            else
            {
                HttpRequest request(uri, HttpMethod::kGet);
                request.SetTimeLimits(*cases[i].limits);
                outcomes[i].answer = request.Execute(response);
            }
            outcomes[i].state = response.GetState();
            // The response is destroyed when the thread ends but the name is compared later, so
            // GetStatusName has to return text that does not live in the response.
            outcomes[i].statusName = response.GetStatusName();
        });
    for (std::thread& caller : callers)
        caller.join();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // The time-out has its own answer code, distinct from the 400 of broken answers. A server
        // that gave up first, after its 6 seconds, would end the call in that other way.
        EXPECT_EQ(outcomes[i].answer, HttpAnswer::kTimedOut) << cases[i].name;
        EXPECT_EQ(outcomes[i].state, HttpTransferState::kFailed) << cases[i].name;
        EXPECT_STREQ(outcomes[i].statusName, "HTTP_RS_CLIENT_ERROR_REQUEST_TIMEOUT") << cases[i].name;
    }
    EXPECT_EQ(HttpClient::GetInUseHandleCount(), 0u);
}

TEST(HttpRequest, TimeLimitsHaveSoundDefaults)
{
    // Reads the process-wide limits, so this holds only if every test that changed them has put
    // them back, as ClientLimits does in its destructor.
    const HttpTimeLimits defaults = HttpClient::GetTimeLimits();
    EXPECT_EQ(defaults.connectMilliseconds, 10000u);
    // Together with the next value: a transfer counts as stalled only when it stays below 1 byte a
    // second for 30 seconds, so a slow but living download is not cut off.
    EXPECT_EQ(defaults.lowSpeedBytesPerSecond, 1u);
    EXPECT_EQ(defaults.lowSpeedSeconds, 30u);
    EXPECT_EQ(defaults.totalMilliseconds, 0u);
}
