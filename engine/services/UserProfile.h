#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "core/WString.h"
#include "dal/DAL_Texture.h"

#include <cstdint>

// An account as the online service knows it; here, the local user.
class UserProfile
{
public:
    virtual ~UserProfile() = default;

    String email{"none"};
    String firstName{"none"};
    String lastName{"none"};
    WString displayName;
    String login;
    WString secondName;
    bool signedIn = false;
    bool secondFlag = false;
    std::int32_t age = 0;
    std::int32_t values[3] = {};
    // The account's picture; none is ever loaded here.
    RefHolder<DAL_Texture> picture;
    std::int32_t languages = 0;
    std::int32_t lastValue = 0;
};

// What a registration sends; the password is only ever sent, never kept.
class RegistrationInfo : public UserProfile
{
public:
    String password;
    String passwordConfirmation;
};
