#include "services/HttpVocabulary.h"

#include <gtest/gtest.h>

#include <string>

TEST(HttpVocabulary, StatusNamesKeepTheirSpellingAndUnknownCodesAreNamedSo)
{
    EXPECT_STREQ(HttpStatusName(404), "HTTP_RS_CLIENT_ERROR_NOT_FOUND");
    EXPECT_STREQ(HttpStatusName(401), "HTTP_RS_CLIENT_ERROR_UNATHORIZED");
    EXPECT_STREQ(HttpStatusName(306), "HTTP_RS_REDIRECTION_UNUSED");
    EXPECT_STREQ(HttpStatusName(505), "HTTP_RS_SERVER_ERROR_HTTP_VERSION_NOT_SUPPORTED");
    for (int code : {0, 207, 418, 600, -1})
        EXPECT_STREQ(HttpStatusName(code), "UNKNOWN") << code;
}

TEST(HttpVocabulary, ContentTypesConvertBothWaysOnlyForTheBareExactText)
{
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(HttpContentTypeFromName(HttpContentTypeName(type)), type);
    EXPECT_STREQ(HttpContentTypeName(6), "application/octet-stream");
    EXPECT_STREQ(HttpContentTypeName(-1), "application/octet-stream");
    EXPECT_EQ(HttpContentTypeFromName("TEXT/XML"), HttpContentType::kPlainText);
    EXPECT_EQ(HttpContentTypeFromName("text/xml;charset=utf-8"), HttpContentType::kPlainText);
    EXPECT_EQ(HttpContentTypeFromName(nullptr), HttpContentType::kPlainText);
}

TEST(HttpVocabulary, EncodingsAndMethodsMatchExactly)
{
    EXPECT_EQ(HttpContentEncodingFromName("deflate"), HttpContentEncoding::kDeflate);
    EXPECT_EQ(HttpContentEncodingFromName("x-gzip"), HttpContentEncoding::kXGzip);
    EXPECT_EQ(HttpContentEncodingFromName("gzip"), HttpContentEncoding::kNone);
    EXPECT_EQ(HttpContentEncodingFromName(nullptr), HttpContentEncoding::kNone);
    EXPECT_EQ(HttpMethodFromName("PATCH"), HttpMethod::kPatch);
    EXPECT_EQ(HttpMethodFromName("GET"), HttpMethod::kGet);
    EXPECT_EQ(HttpMethodFromName("get"), HttpMethod::kNone);
    EXPECT_EQ(HttpMethodFromName(nullptr), HttpMethod::kNone);
}

TEST(HttpVocabulary, HexDigitsAndCharacterClasses)
{
    std::string digits;
    for (int value = 0; value < 16; ++value)
        digits += HexDigitChar(value);
    EXPECT_EQ(digits, "0123456789ABCDEF");
    EXPECT_EQ(HexDigitChar(16), 'F');
    EXPECT_EQ(HexDigitChar(-1), 'F');
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('g'), 0);
    EXPECT_TRUE(IsAsciiLetter('z'));
    EXPECT_FALSE(IsAsciiLetter('\xE9'));
    EXPECT_TRUE(IsAsciiDigit('0'));
    EXPECT_FALSE(IsAsciiDigit('a'));
}
