// The checker's names for the class library's escaping of outside text (vcl/printable.h), so
// that the checker and the window program print a strange byte the same way.
#pragma once

#include "vcl/printable.h"

namespace check {

using vcl::MarkupEscaped;
using vcl::MessageLine;
using vcl::OneLine;
using vcl::ValidUtf8;

}  // namespace check
