/*
 * Builds an XML tree in memory from the registration values and prints it into one string. Build
 * puts a single user element under a document node, AppendField hangs one child element for each
 * value below it, and Decimal first turns the two numbers into text. The order of the AppendField
 * calls is the order of the elements in the result.
 */
#include "services/RegistrationRecord.h"

#include "services/UserProfile.h"

#include "core/XmlNode.h"
#include "core/XmlPrinter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
    void AppendField(XmlNode& user, const char* name, const String& value)
    {
        XmlNode* field = user.AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Element, name,
                                                                    static_cast<std::uint32_t>(std::strlen(name))));
        // An empty value gets no text child, but its element is still there.
        if (!value.IsEmpty())
            field->AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Text, value.CStr(), value.Length()));
    }

    String Decimal(std::int32_t value)
    {
        // The longest value, -2147483648, needs 11 characters and the terminator, so 16 are
        // enough.
        char text[16];
        std::snprintf(text, sizeof(text), "%d", value);
        return String(text);
    }
}

String RegistrationRecord::Build(const RegistrationInfo& info)
{
    XmlNode document(XmlNodeKind::Document);
    XmlNode* user = document.AppendChild(std::make_unique<XmlNode>(XmlNodeKind::Element, "user", 4));
    AppendField(*user, "login", info.login);
    AppendField(*user, "firstname", info.firstName);
    AppendField(*user, "lastname", info.lastName);
    AppendField(*user, "email", info.email);
    AppendField(*user, "password", info.password);
    AppendField(*user, "password_confirmation", info.passwordConfirmation);
    AppendField(*user, "age", Decimal(info.age));
    AppendField(*user, "languages", Decimal(info.languages));
    std::string text;
    XmlPrinter("", "").Print(document, text);
    return String(text.data(), static_cast<std::uint32_t>(text.size()));
}
