/*
 * Passes each question or message of the crash dialog straight on to CrashDisplay and keeps no
 * state itself.
 */
#include "app/SystemCrashDialog.h"

#include "platform/CrashDisplay.h"

bool SystemCrashDialog::HasDisplay()
{
    return CrashDisplay::HasDisplay();
}

bool SystemCrashDialog::AskYesNo(const char* caption, const char* question)
{
    return CrashDisplay::AskYesNo(caption, question);
}

void SystemCrashDialog::Tell(const char* caption, const char* message)
{
    CrashDisplay::Show(caption, message);
}
