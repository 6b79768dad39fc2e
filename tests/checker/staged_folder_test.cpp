// --save's folder, all or nothing: a rename made to fail during the commit puts every name back,
// and a signal, mid-save or after the commit, leaves the folder as it was before the run, the
// pictures' folders of a run of many made and removed with it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include "check/output/save_output.h"
#include "check/output/signal_cleanup.h"
#include "checker/fixtures.h"

namespace {

namespace fs = std::filesystem;

// A 1 x 1 white picture.
check::OutputPicture white(std::string name) {
  return {std::move(name),
          {1, 1, [](int, std::span<std::uint8_t> rgb) { std::ranges::fill(rgb, 0xFF); }}};
}

struct StagedFolderTest : testing::Test {
  void SetUp() override {
    dir = checker_test::ScratchFolder();
    checker_test::WriteFile(dir / "a.png", std::vector<std::uint8_t>{'o', 'l', 'd'});
  }
  // The folder as the run found it: the earlier a.png alone, with its bytes.
  void expectAsBefore() const {
    EXPECT_EQ(checker_test::Entries(dir), std::vector<std::string>{"a.png"});
    EXPECT_EQ(checker_test::Contents(dir / "a.png"), "old");
  }
  fs::path dir;
};

TEST_F(StagedFolderTest, ARenameThatFailsPutsEveryNameBack) {
  {
    check::StagedFolder folder(dir);
    folder.Add(white("a.png"));
    folder.Add(white("sub/c.png"));  // a folder of its own, made for it
    folder.Add(white("b.png"));
    // After b.png was staged, a folder that rename cannot replace takes its name.
    fs::create_directories(dir / "b.png" / "inside");
    try {
      folder.Commit();
      ADD_FAILURE() << "the commit went through";
    } catch (const check::InputError& error) {
      EXPECT_NE(std::string(error.what()).find("b.png: cannot be written"), std::string::npos)
          << error.what();
    }
  }
  fs::remove_all(dir / "b.png");
  expectAsBefore();
}

TEST_F(StagedFolderTest, FinishKeepsTheNewSetAlone) {
  {
    check::StagedFolder folder(dir);
    folder.Add(white("a.png"));
    folder.Add(white("b.png"));
    folder.Add(white("sub/c.png"));
    folder.Commit();
    folder.Finish();
  }
  EXPECT_EQ(checker_test::Entries(dir), (std::vector<std::string>{"a.png", "b.png", "sub"}));
  EXPECT_EQ(checker_test::Entries(dir / "sub"), std::vector<std::string>{"c.png"});
  EXPECT_NE(checker_test::Contents(dir / "a.png"), "old");
}

// The run is a child process that signals itself mid-save or after the commit; it must end by
// that signal, as the caller expects, and leave the folder as it was.
TEST_F(StagedFolderTest, ASignalLeavesTheFolderAsItWas) {
  const struct {
    int signal;
    bool committed;  // sent after the commit, before the run finished
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.committed ? ", committed" : ""));
    struct sigaction current {};
    ::sigaction(c.signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // ignored from the start: the run keeps it so
    const pid_t child = ::fork();
    if (child == 0) {
      check::HandleStopSignals();
      check::StagedFolder folder(dir);
      folder.Add(white("a.png"));
      folder.Add(white("b.png"));
      folder.Add(white("sub/c.png"));
      if (c.committed) folder.Commit();
      ::kill(::getpid(), c.signal);  // taken by the signal thread, which ends the process
      for (;;) ::pause();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    expectAsBefore();
  }
}

}  // namespace
