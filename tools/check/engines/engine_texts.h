// What an engine's module or its driver says (its version, format, reason, idioms, calls and
// messages, and why its child ended badly) is outside input, as a file name is: made printable
// where it enters the checker, so that every output (the table, JSON, JUnit, the page) gets
// text it can write.
#pragma once

#include <memory>

#include "check/engines/engine_channel.h"

namespace check {

// `channel`, every text of its answers and its Finish's reason through OneLine: bytes that are
// not UTF-8, controls and layout characters as \xHH, a backslash as \\; printable UTF-8 stays
// byte for byte.
std::unique_ptr<EngineChannel> PrintableChannel(std::unique_ptr<EngineChannel> channel);

}  // namespace check
