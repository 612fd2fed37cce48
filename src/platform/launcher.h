// Starts what the information dialog's buttons name, as the shell would:
// web addresses and "mailto:" addresses in the desktop's programs for them,
// and "MSInfo32.exe", the system's information tool, as the first of the
// Linux system information programs that is installed.
//
// The result follows the shell's convention: above 32 the launch succeeded;
// 2 means that no program was found to open the target (the file-not-found
// code); 0 that the system could not start anything at all.
#pragma once

#include <QString>
#include <functional>

namespace quarnel {

inline constexpr int kLaunchSucceeded = 42;
inline constexpr int kLaunchNoProgram = 2;

int ShellExecute(const QString& target);

// Replaces the launching, for tests; an empty function brings it back.
void SetLauncher(std::function<int(const QString&)> launcher);

}  // namespace quarnel
