// Starts what the information dialog's buttons name, as the shell would:
// web addresses and "mailto:" addresses in the desktop's programs for them,
// and "MSInfo32.exe", the system's information tool, as the first of the
// Linux system information programs that is installed.
//
// Addresses go to the desktop's opener (xdg-open), whose exit status is
// awaited for a moment: it ends at once when it has handed the link on, and
// reports a failure (no browser, no mail program) the same way. An opener
// still at work after the moment has the link and waits for the program it
// started; that counts as success.
//
// The result follows the shell's convention: above 32 the launch succeeded;
// 2 means that no program was found to open the target (the file-not-found
// code: also the opener's "file not found" and "no tool found"); 0 that the
// system could not start anything at all (any other failure).
#pragma once

#include <QString>
#include <functional>

namespace quarnel {

inline constexpr int kLaunchSucceeded = 42;
inline constexpr int kLaunchNoProgram = 2;

int ShellExecute(const QString& target);

// The shell's code for how the opener ended: `exitCode` when it exited,
// or -1 when a signal ended it.
int OpenerResult(int exitCode);

// Replaces the launching, for tests; an empty function brings it back.
void SetLauncher(std::function<int(const QString&)> launcher);

}  // namespace quarnel
