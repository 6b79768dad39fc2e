// Text from outside (file names, argument values, a library's message) made safe to print in
// one line or to put in JSON: Linux file names are bytes, not necessarily UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace check {

// `text` with every byte that is not part of a well-formed UTF-8 sequence written as \xHH (a
// Latin-1 "p\xE9.bmp" stays readable and the result is valid UTF-8). Well-formed text comes
// back unchanged.
std::string ValidUtf8(std::string_view text);

// ValidUtf8, and control characters (C0, DEL and the C1 range) written as \xHH byte by byte
// too, so that no value can split a line or steer a terminal.
std::string OneLine(std::string_view text);

// `text` as character data or an attribute's value in HTML or XML: &, <, >, " and ' written as
// references (&#39;, which both read). It changes no other byte: make it valid first.
std::string MarkupEscaped(std::string_view text);

}  // namespace check
