// The checker's --help.
#pragma once

#include <string>
#include <string_view>

namespace check {

// The whole --help text, every line within 80 columns, ending with a newline.
std::string HelpText(std::string_view program);

}  // namespace check
