// Starts what the information dialog's buttons name, as the shell would:
// web addresses and "mailto:" addresses in the desktop's programs for them,
// and "MSInfo32.exe", the system's information tool, as the first of the
// Linux system information programs that is installed.
//
// Addresses go to the desktop's opener (xdg-open), which is never waited
// for: the launch counts as started at once, and should the opener end
// with a failure later (no browser, no mail program), its code goes to the
// late-failure reporter.
//
// The result follows the shell's convention: above 32 the launch succeeded;
// 2 means that no program was found to open the target (the file-not-found
// code: also the opener's "file not found" and "no tool found"). The
// opener's other failures take the shell's codes that mean the same and
// have no text of their own: 27 when it did not take the address (the
// association is incomplete), 29 when the program it started failed or a
// signal ended it (the handing on failed).
#pragma once

#include <QString>
#include <functional>

namespace quarnel {

inline constexpr int kLaunchSucceeded = 42;
inline constexpr int kLaunchNoProgram = 2;
inline constexpr int kLaunchAssociationIncomplete = 27;
inline constexpr int kLaunchProgramFailed = 29;

int ShellExecute(const QString& target);

// The shell's code for how the opener ended: `exitCode` when it exited,
// or -1 when a signal ended it.
int OpenerResult(int exitCode);

// Tells `reporter` the code of an opener that failed after the launch had
// counted as started; it runs on the GUI thread, from the event loop.
void SetLateFailureReporter(std::function<void(int)> reporter);

}  // namespace quarnel
