// The program's identity from its version resource ("VERSIONINFO"), as a Windows program
// reads its own with GetFileVersionInfo: what the platform names the program by.
#pragma once

#include <string>
#include <string_view>

namespace vcl {

struct TVersionInfo {
  std::string internalName;   // the command as a person invokes it
  std::string applicationId;  // reverse-DNS id of the program on the desktop
  std::string fileVersion;    // "0.1": what --version prints after the program's name
};

// Reads "Key=Value" lines; blank lines and lines starting with '#' are skipped, and keys other
// than these three (FileDescription, CompanyName, ...) are ignored. Throws std::runtime_error
// naming the line of one without '='.
TVersionInfo ParseVersionInfo(std::string_view text);

// The running program's own; all empty when it carries no version resource.
TVersionInfo ProgramVersionInfo();

}  // namespace vcl
