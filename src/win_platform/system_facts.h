// Facts about the system the program runs on, as Windows tells them.
#pragma once

#include "resources/info_texts.h"

namespace quarnel {

// The version the system itself reports (RtlGetVersion, which no manifest
// bends), with the service pack as the detail.
OsVersionRecord QueryOsVersion();

// The memory: physical in all and available, the paging file in all and
// available.
MemoryStatus QueryMemoryStatus();

}  // namespace quarnel
