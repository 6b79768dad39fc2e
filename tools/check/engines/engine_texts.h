// What an engine's module or its driver says (its version, format, reason, idioms, calls and
// messages) is outside input, as a file name is: made printable where it enters the checker,
// so that every output (the table, JSON, JUnit, the page) gets text it can write.
#pragma once

#include "engines/wire.h"

namespace check {

// Every text of `response` through OneLine: bytes that are not UTF-8, controls and layout
// characters as \xHH, a backslash as \\; printable UTF-8 stays byte for byte.
engines::Response PrintableTexts(engines::Response response);

}  // namespace check
