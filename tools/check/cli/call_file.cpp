#include "check/cli/call_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check/base/errors.h"
#include "check/base/printable.h"
#include "check/cli/call_text.h"

namespace check {

namespace fs = std::filesystem;

namespace {

bool nameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-_.+()").find(c) != std::string_view::npos;
}

// Reads the file's lines, each checked against the limits as it comes.
class Lines {
 public:
  explicit Lines(const fs::path& file) : file_(file), in_(std::fopen(file.c_str(), "rb"), &close) {
    if (!in_) fail("cannot be opened: " + std::string(std::strerror(errno)));
  }
  // The next line without its end (LF or CRLF); false at the end of the file.
  bool next(std::string& line) {
    line.clear();
    int c = 0;
    while ((c = std::getc(in_.get())) != EOF && c != '\n') {
      if (line.size() == kMaxCallLineBytes + 1) {
        fail(number_ + 1, "longer than " + std::to_string(kMaxCallLineBytes) + " bytes");
      }
      line.push_back(static_cast<char>(c));
    }
    if (std::ferror(in_.get())) fail("cannot be read: " + std::string(std::strerror(errno)));
    if (c == EOF && line.empty()) return false;
    if (++number_ > kMaxCallLines) {
      fail(number_, "more than " + std::to_string(kMaxCallLines) + " lines");
    }
    if (line.ends_with('\r')) line.pop_back();
    if (line.size() > kMaxCallLineBytes) {
      fail(number_, "longer than " + std::to_string(kMaxCallLineBytes) + " bytes");
    }
    return true;
  }
  std::size_t number() const { return number_; }
  [[noreturn]] void fail(const std::string& what) const {
    throw InputError(OneLine(file_.string()) + ": " + what);
  }
  [[noreturn]] void fail(std::size_t line, const std::string& what) const {
    fail("line " + std::to_string(line) + ": " + what);
  }
  [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& what) const {
    fail("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
  }

 private:
  static void close(std::FILE* file) {
    if (file != nullptr) std::fclose(file);
  }
  fs::path file_;
  std::unique_ptr<std::FILE, void (*)(std::FILE*)> in_;
  std::size_t number_ = 0;
};

// A control byte other than a tab: the file is not text.
void checkText(const Lines& lines, std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 0x20 && byte != '\t') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", byte);
      lines.fail(lines.number(), i + 1, std::string("byte ") + hex + ": not a text file");
    }
  }
}

// "NAME: CALL", the name's characters checked; the column where the call starts into `at`.
std::string nameOf(const Lines& lines, std::string_view line, std::size_t& at) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  std::size_t start = 0;
  while (start < colon && (line[start] == ' ' || line[start] == '\t')) ++start;
  std::size_t end = colon;
  while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  if (start == end) lines.fail(lines.number(), colon + 1, "a name is missing before ':'");
  for (std::size_t i = start; i < end; ++i) {
    if (!nameCharacter(line[i])) {
      lines.fail(lines.number(), i + 1,
                 "a name takes letters, digits and - _ . + ( ) only, found '" +
                     OneLine(line.substr(i, 1)) + "'");
    }
  }
  at = colon + 1;
  return std::string(line.substr(start, end - start));
}

std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// What each call checks, read from the comments around it: one after the call on its line, else
// the last sentence of the comment just above it (a group's heading above that is left out),
// else the note of the call on the line before, as a comment above a group of calls says what
// each of them checks.
class CallNotes {
 public:
  // A line without a call: a comment, or blank, which ends the comment above.
  void Other(std::string_view comment) {
    if (afterCall_ || comment.empty()) above_.clear();
    afterCall_ = false;
    if (!comment.empty()) above_.emplace_back(trimmed(comment.substr(1)));
  }
  // A call's line with its own comment, if any ("#..."); the note it takes.
  std::string Call(std::string_view comment) {
    const std::string_view own = comment.empty() ? comment : trimmed(comment.substr(1));
    std::string note = own.empty() ? lastSentence() : std::string(own);
    if (note.empty() && afterCall_) note = last_;
    above_.clear();
    afterCall_ = true;
    last_ = note;
    return note;
  }

 private:
  std::string lastSentence() const {
    std::size_t from = 0;
    for (std::size_t i = 1; i < above_.size(); ++i) {
      if (above_[i - 1].ends_with('.')) from = i;
    }
    std::string text;
    for (std::size_t i = from; i < above_.size(); ++i) {
      text += (text.empty() ? "" : " ") + above_[i];
    }
    return text;
  }
  std::vector<std::string> above_;
  bool afterCall_ = false;
  std::string last_;
};

}  // namespace

std::vector<StretchCall> ReadCallFile(const fs::path& file) {
  Lines lines(file);
  std::vector<StretchCall> calls;
  std::set<std::string> names;
  CallNotes notes;
  std::string line;
  while (lines.next(line)) {
    checkText(lines, line);
    std::string_view text(line);
    const std::string_view comment = text.substr(std::min(text.find('#'), text.size()));
    text = text.substr(0, text.find('#'));
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
      notes.Other(comment);
      continue;
    }
    std::size_t at = 0;
    std::string name = nameOf(lines, text, at);
    if (!name.empty() && !names.insert(name).second) {
      lines.fail(lines.number(), "the name " + OneLine(name) + " is given twice");
    }
    try {
      calls.push_back(ParseCall(text.substr(at)));
    } catch (const CallSyntaxError& error) {
      lines.fail(lines.number(), at + error.column(), error.what());
    }
    calls.back().name = std::move(name);
    calls.back().note = notes.Call(comment);
    calls.back().where = file.string() + ":" + std::to_string(lines.number());
  }
  if (calls.empty()) lines.fail("no call in it (one a line: XD,YD,WD,HD,XS,YS,WS,HS)");
  return calls;
}

void LoadCallFile(Options& options) {
  if (!options.callsFile) return;
  const fs::path file = *options.callsFile == "platform" ? PlatformCallsFile() : *options.callsFile;
  for (StretchCall& call : ReadCallFile(file)) {
    try {
      CheckCallExtents(call, options.maxMemory);
    } catch (const CallSyntaxError& error) {
      throw InputError(OneLine(call.where) + ": " + error.what());
    }
    options.calls.push_back(std::move(call));
  }
}

fs::path PlatformCallsFile() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error || !self.is_absolute()) {
    throw InputError(
        "--calls platform: the built-in set cannot be found: /proc/self/exe cannot "
        "be read (" +
        (error ? error.message() : self.string()) + ")");
  }
  return self.parent_path().parent_path() / STRETCHBLT_DATA_SUBDIR / "platform.calls";
}

}  // namespace check
