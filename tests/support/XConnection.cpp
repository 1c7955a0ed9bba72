/*
 * Opens the display on construction and closes it only if opened.
 */
#include "XConnection.h"

XConnection::XConnection(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str()))
{
}

XConnection::~XConnection()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}
