// The window program's standard options: --help and --version answer, anything else is a usage
// error in one line wherever it stands, and no argument at all runs the program.
#include "vcl/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Case {
  std::vector<std::string> arguments;
  int exitCode;
  std::string out;  // the start of standard output
  std::string err;  // all of standard error
};

TEST(StandardOptions, RefuseEverythingElseWhereverItStands) {
  vcl::TVersionInfo version;
  version.internalName = "tool";
  version.fileVersion = "1.2";
  const std::vector<Case> cases = {
      {{"--version"}, 0, "tool 1.2\n", ""},
      {{"--help"}, 0, "Usage: tool [--help | --version]\n", ""},
      // Every argument is judged before --version or --help acts.
      {{"--version", "--bogus"},
       2,
       "",
       "tool: unknown option --bogus (the program takes --help and --version only)\n"},
      {{"--help", "--version", "x"},
       2,
       "",
       "tool: unexpected argument x (the program takes --help and --version only)\n"},
      {{"--version", "--help"}, 0, "tool 1.2\n", ""},
      {{"--bogus", "--version"},
       2,
       "",
       "tool: unknown option --bogus (the program takes --help and --version only)\n"},
      {{"-v"}, 2, "", "tool: unknown option -v (the program takes --help and --version only)\n"},
      {{"picture.bmp"},
       2,
       "",
       "tool: unexpected argument picture.bmp (the program takes --help and --version only)\n"},
      // A terminal's escape sequence is shown, not sent.
      {{"\x1b[2J"},
       2,
       "",
       "tool: unexpected argument \\x1B[2J (the program takes --help and --version only)\n"},
      // Escaped as the checker escapes: a Latin-1 byte, a backslash.
      {{"--caf\xE9\\"},
       2,
       "",
       "tool: unknown option --caf\\xE9\\\\ (the program takes --help and --version only)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const auto answer = vcl::AnswerStandardOptions(c.arguments, version);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->exitCode, c.exitCode);
    EXPECT_EQ(answer->out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(answer->out.empty(), c.out.empty());
    EXPECT_EQ(answer->err, c.err);
  }
  EXPECT_FALSE(vcl::AnswerStandardOptions({}, version).has_value()) << "no argument: run";
}

// A program's own option with a value (the window's --engine NAME) is taken beside the
// standard ones, named in the usage and in every refusal, and needs its value once.
TEST(StandardOptions, TakeAProgramsValueOption) {
  vcl::TVersionInfo version;
  version.internalName = "tool";
  version.fileVersion = "1.2";
  const std::vector<vcl::TValueOption> options{
      {.name = "--engine", .value = "NAME", .help = "through NAME", .take = {}}};
  const std::vector<Case> cases = {
      {{"--engine", "pixman", "--version"}, 0, "tool 1.2\n", ""},
      {{"--help", "--engine", "x"}, 0, "Usage: tool [--help | --version] [--engine NAME]\n", ""},
      {{"--engine"}, 2, "", "tool: --engine needs a NAME\n"},
      {{"--engine", "a", "--engine", "b"}, 2, "", "tool: --engine is given twice\n"},
      {{"--engine", "a", "b"},
       2,
       "",
       "tool: unexpected argument b (the program takes --help, --version and --engine NAME "
       "only)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const auto answer = vcl::AnswerStandardOptions(c.arguments, version, options);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->exitCode, c.exitCode);
    EXPECT_EQ(answer->out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(answer->err, c.err);
  }
  const auto help =
      vcl::AnswerStandardOptions(std::vector<std::string>{"--help"}, version, options);
  EXPECT_NE(help->out.find("  --engine NAME  through NAME\n"), std::string::npos) << help->out;
  const std::vector<std::string> run{"--engine", "pixman"};
  EXPECT_FALSE(vcl::AnswerStandardOptions(run, version, options).has_value())
      << "the option alone: run";
}

TEST(StandardOptions, TheProcessArgumentsAreTheTestsOwn) {
  // The test binary as ctest started it.
  EXPECT_EQ(std::filesystem::path(vcl::ParamStr(0)).filename(), "vcl_tests");
  EXPECT_EQ(vcl::ParamStr(vcl::ParamCount() + 1), "");
  EXPECT_EQ(vcl::ParamStr(-1), "");
}

}  // namespace
