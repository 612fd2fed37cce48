// Facts about the system the program runs on, read from Linux.
#pragma once

#include <QString>
#include <cstdint>

#include "resources/info_texts.h"

namespace quarnel {

OsVersionRecord QueryOsVersion();

MemoryStatus QueryMemoryStatus();

// The parts read from the system's texts, for the two functions above.
OsVersionRecord ParseOsVersion(const QString& kernelRelease, const QString& osRelease);
MemoryStatus ParseMemInfo(const QString& meminfo);

}  // namespace quarnel
