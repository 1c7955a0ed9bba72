#pragma once

// How the machine reaches the network.
namespace InternetConnectionKind
{
    constexpr int kNone = 1;
    constexpr int kLan = 2;
    constexpr int kConfigured = 3;
    constexpr int kModemOrProxy = 4;
}

// kLan when a network interface other than loopback is up, else kNone.
int GetInternetConnectionKind();
