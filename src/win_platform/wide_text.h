// UTF-8, as the logic speaks, and the system's UTF-16, both ways.
#pragma once

#include <string>

namespace quarnel {

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);

}  // namespace quarnel
