#pragma once
// UTF-8 (the program's text) to and from UTF-16 (Windows' own calls), at the system's edge only.
#include <string>
#include <string_view>

namespace kelto::windows {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// A path for the wide-character file calls: '/' becomes '\'.
std::wstring WidePath(const std::string& path);

}  // namespace kelto::windows
