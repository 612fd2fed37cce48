// Huge pages for blocks of many megabytes, as a pane's text takes. A text
// of hundreds of megabytes fills its room once from end to end; with 4 KB
// pages every one of its pages faults on its own, which on a virtual
// machine costs more than reading the file. Only advice: where the system
// has no huge pages to give (or is not Linux), nothing changes.
#pragma once

#include <cstddef>

namespace quarnel {

// Asks for huge pages for the whole pages inside [block, block + size),
// when the block is of 4 MiB or more.
void AdviseHugePages(const void* block, std::size_t size);

}  // namespace quarnel
