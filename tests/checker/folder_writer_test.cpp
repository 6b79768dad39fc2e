// The folders' writer thread: the files it writes as the run goes are the ones written at once,
// in the order they were handed over, whether a picture waits in its queue or is too large for
// it; an error ends the writing and reaches the run; and the thread never takes a stop signal.
#include "check/output/folder_writer.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "check/picture/png_file.h"
#include "checker/fixtures.h"

namespace {

namespace fs = std::filesystem;

// A width x height picture of colours made from `seed`, so that each file is its own.
check::RgbRows picture(int width, int height, int seed) {
  return {width, height, [width, seed](int y, std::span<std::uint8_t> rgb) {
            for (std::size_t i = 0; i < rgb.size(); ++i) {
              rgb[i] = static_cast<std::uint8_t>(seed * 31 + y * width + static_cast<int>(i));
            }
          }};
}

std::string pngOf(const check::RgbRows& rows) {
  const std::vector<std::uint8_t> png = check::EncodePng(rows);
  return {png.begin(), png.end()};
}

// One round of pictures: 1 x 1 (3 bytes), 4 x 4 (48) and 420 x 420 (529,200: past what the PNG
// memo keeps, so encoded ahead when it waits in the queue). Every other picture's bytes are kept
// for a second file, as the page keeps them for its read-out script.
struct Case {
  const char* name;
  int side;
  bool kept;
};
constexpr Case kRound[] = {{"a.png", 1, false}, {"sub/b.png", 1, true},  {"c.png", 4, false},
                           {"d.png", 1, true},  {"big.png", 420, false}, {"sub/e.png", 4, true},
                           {"f.png", 1, false}};
constexpr int kRounds = 3;  // enough to wait for room in the queue

check::FolderWriter::Kept keptAs(std::string name) {
  return [name](check::StagedFolder& into, const std::vector<std::uint8_t>& png) {
    into.Add(name, [&png](std::FILE* out) { std::fwrite(png.data(), 1, png.size(), out); });
  };
}

// Hands kRounds rounds to a writer of `queueBytes`; the paths the folder lists, in order.
std::vector<fs::path> writeRounds(check::StagedFolder& folder, std::size_t queueBytes) {
  check::FolderWriter writer(queueBytes);
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < std::ssize(kRound); ++i) {
      const Case& c = kRound[i];
      const std::string name = std::to_string(round) + c.name;
      writer.Add(folder, {name, picture(c.side, c.side, 10 * round + i)},
                 c.kept ? keptAs(name + ".kept") : nullptr);
    }
  }
  writer.Wait();
  return folder.Paths();
}

// With a queue of 8 bytes the 1 x 1 pictures wait in it and the others are written at once,
// after those before them; with one of 4 MiB all of them wait, the large one encoded ahead.
// Either way each folder lists its files in the order handed over, each as encoded at once.
TEST(FolderWriter, WritesEveryFileInTheOrderHandedOver) {
  for (const std::size_t queueBytes : {std::size_t{8}, std::size_t{4} << 20}) {
    SCOPED_TRACE(testing::Message() << "queue of " << queueBytes << " bytes");
    const fs::path dir = checker_test::ScratchFolder();
    std::vector<fs::path> expected;
    for (int round = 0; round < kRounds; ++round) {
      for (const Case& c : kRound) {
        expected.push_back(dir / (std::to_string(round) + c.name));
        if (c.kept) expected.push_back(dir / (std::to_string(round) + c.name + ".kept"));
      }
    }
    {
      check::StagedFolder folder(dir);
      EXPECT_EQ(writeRounds(folder, queueBytes), expected);
      folder.Commit();
      folder.Finish();
    }
    for (int round = 0; round < kRounds; ++round) {
      for (int i = 0; i < std::ssize(kRound); ++i) {
        const Case& c = kRound[i];
        const fs::path path = dir / (std::to_string(round) + c.name);
        SCOPED_TRACE(path.string());
        const std::string png = pngOf(picture(c.side, c.side, 10 * round + i));
        EXPECT_EQ(checker_test::Contents(path), png);
        if (c.kept) {
          EXPECT_EQ(checker_test::Contents(path.string() + ".kept"), png);
        }
      }
    }
  }
}

// A file that cannot be written (a folder in the way of its name) is reported by a later Add or
// by Wait, with the file's name; nothing handed over after it is written, and the folder's undo
// leaves it as it was.
TEST(FolderWriter, AFailedFileEndsTheWritingAndReachesTheRun) {
  const fs::path dir = checker_test::ScratchFolder();
  fs::create_directories(dir / "b.png");
  std::string error;
  {
    check::StagedFolder folder(dir);
    check::FolderWriter writer(1 << 10);
    try {
      for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        writer.Add(folder, {name, picture(2, 2, 0)});
      }
      writer.Wait();
    } catch (const check::OutputError& failed) {
      error = failed.what();
    }
    EXPECT_NE(error.find("b.png: cannot be written: a folder of that name is in the way"),
              std::string::npos)
        << error;
    const std::vector<std::string> names = checker_test::Entries(dir);  // a.png's temporary
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with(".a.png.")) << names[0];
    EXPECT_THROW(writer.Wait(), check::OutputError);  // and again, for whoever waits next
  }
  EXPECT_EQ(checker_test::Entries(dir), std::vector<std::string>{"b.png"});
}

// The threads of this process, by id.
std::set<std::string> threads() {
  std::set<std::string> ids;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
    ids.insert(entry.path().filename());
  }
  return ids;
}

// Whether thread `id` holds SIGINT, SIGTERM and SIGHUP back (its SigBlk mask).
bool holdsStopSignals(const std::string& id) {
  std::ifstream status("/proc/self/task/" + id + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("SigBlk:")) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    const auto held = [mask](int signal) { return (mask >> (signal - 1) & 1) != 0; };
    return held(SIGINT) && held(SIGTERM) && held(SIGHUP);
  }
  return false;
}

// The writer's threads hold SIGINT, SIGTERM and SIGHUP back even when the thread that starts
// them does not, so that only the signal thread's undo ever runs on one.
TEST(FolderWriter, NeverTakesAStopSignal) {
  sigset_t open;
  ::sigemptyset(&open);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&open, signal);
  sigset_t before;
  ASSERT_EQ(::pthread_sigmask(SIG_UNBLOCK, &open, &before), 0);
  const std::set<std::string> others = threads();
  {
    check::StagedFolder folder(checker_test::ScratchFolder());
    check::FolderWriter writer(1 << 10);
    writer.Add(folder, {"a.png", picture(1, 1, 0)});
    writer.Wait();
    std::vector<std::string> started;
    std::ranges::set_difference(threads(), others, std::back_inserter(started));
    EXPECT_EQ(started.size(), 2u);
    for (const std::string& id : started) EXPECT_TRUE(holdsStopSignals(id)) << "thread " << id;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace
