#include "services/HttpTransportPolicy.h"

#include <gtest/gtest.h>

TEST(HttpTransportPolicy, PlainHttpStaysOnThisMachine)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://updates.example.com/tools/update.dat", true},
        {"http://127.0.0.1:8080/tools/update.dat", true},
        {"http://127.1.2.3/", true},
        {"http://localhost/", true},
        {"http://LOCALHOST:3000/api", true},
        {"http://[::1]:80/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://192.0.2.1/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://user@192.0.2.1/#@127.0.0.1", false},
        {"HTTPS://updates.example.com/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1/file", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(HttpTransportPolicy::IsAllowedAddress(entry.url), entry.allowed)
            << (entry.url != nullptr ? entry.url : "(null)");
}

TEST(HttpTransportPolicy, EveryConnectionOfARedirectChainIsChecked)
{
    EXPECT_TRUE(HttpTransportPolicy::AllowsConnection("HTTPS", "192.0.2.1"));
    EXPECT_TRUE(HttpTransportPolicy::AllowsConnection("https", "2001:db8::1"));
    EXPECT_TRUE(HttpTransportPolicy::AllowsConnection("HTTP", "127.0.0.1"));
    EXPECT_TRUE(HttpTransportPolicy::AllowsConnection("http", "::1"));
    EXPECT_FALSE(HttpTransportPolicy::AllowsConnection("HTTP", "192.0.2.1"));
    EXPECT_FALSE(HttpTransportPolicy::AllowsConnection("HTTP", "2001:db8::1"));
    EXPECT_FALSE(HttpTransportPolicy::AllowsConnection("FTP", "127.0.0.1"));
    EXPECT_FALSE(HttpTransportPolicy::AllowsConnection(nullptr, "127.0.0.1"));
    EXPECT_FALSE(HttpTransportPolicy::AllowsConnection("HTTP", nullptr));
}
