// Text from outside (file names, arguments, a library's or a driver's message) made safe to
// print in one line or to put in JSON: Linux file names are bytes, not necessarily UTF-8. Shared
// by the window program and the checker, so that both print a strange byte the same way.
#pragma once

#include <string>
#include <string_view>

namespace vcl {

// `text` as a value in JSON: every byte that is not part of a well-formed UTF-8 sequence
// written as \xHH, and a backslash as \\, so that the result is valid UTF-8 and reads back to
// the bytes given (a Latin-1 "p\xE9.bmp" stays readable). Other text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// ValidUtf8, and what would steer a terminal written as \xHH byte by byte too: control
// characters (C0, DEL, C1), the bidirectional controls (U+061C, U+200E, U+200F, U+202A ..
// U+202E, U+2066 .. U+2069) and the line and paragraph separators (U+2028, U+2029). For a
// value in a line for a person.
std::string OneLine(std::string_view text);

// OneLine for a message already made of values written by OneLine: a backslash stays as it is
// (it starts their escapes), and whatever a library added that could steer a terminal does not.
std::string MessageLine(std::string_view text);

// `text` as character data or an attribute's value in HTML or XML: &, <, >, " and ' written as
// references (&#39;, which both read). It changes no other byte: make it valid first.
std::string MarkupEscaped(std::string_view text);

}  // namespace vcl
