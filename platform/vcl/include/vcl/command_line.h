// The process's command line as the platform hands it to a program (ParamCount, ParamStr), and
// the standard options of a windowed program, --help and --version, answered before anything
// needs a display.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vcl/version_info.h"

namespace vcl {

// The number of arguments after the program's name, and argument `index` (0: the program as it
// was invoked); empty past the last.
int ParamCount();
std::string ParamStr(int index);

// What the standard options make of `arguments` (those after the program's name): nothing for
// none (the program runs), otherwise the text for standard output and for standard error and the
// exit status. Any argument but --help and --version is a usage error (status 2) wherever it
// stands, echoed through OneLine: the window takes no other. Otherwise the first one answers.
struct TCommandLineAnswer {
  std::string out;
  std::string err;
  int exitCode = 0;
};

// An option of the program's own that takes one value (the window's --engine NAME), added by a
// program's library before Initialize: accepted beside the standard ones, at most once, and
// listed in --help. `take` gets its value once the whole line is judged and the program is to
// run; it throws std::invalid_argument, with a message that says what is wrong, to refuse it.
struct TValueOption {
  std::string name;   // "--engine"
  std::string value;  // "NAME"
  std::string help;   // the rest of its --help line
  std::function<void(const std::string&)> take;
};
void AddValueOption(TValueOption option);
const std::vector<TValueOption>& ValueOptions();

// With `options`, an argument that names one is taken with the one after it as its value; a
// missing value or a second one is a usage error too. Nothing (the program runs) when every
// argument is such an option's. `take` is not called here.
std::optional<TCommandLineAnswer> AnswerStandardOptions(std::span<const std::string> arguments,
                                                        const TVersionInfo& version,
                                                        std::span<const TValueOption> options = {});

// A program opts in by linking vcl_standard_options, whose static object calls this; from then
// on TApplication::Initialize() answers the standard options first and, when they ask it to,
// ends the process with their status. Other programs of the class library (the checker) keep
// their command lines to themselves.
void UseStandardOptions() noexcept;
// Does what the process's command line asks when the program uses the standard options.
void AnswerCommandLine();

}  // namespace vcl
