// The escaping of outside text that the checker and the window program share: what each of the
// three ways writes, byte for byte, for the texts that break a line, a terminal or JSON.
#include "vcl/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* what;
  std::string text;
  std::string json;     // ValidUtf8
  std::string line;     // OneLine
  std::string message;  // MessageLine
};

TEST(Printable, EachWayWritesWhatItMust) {
  const Case cases[] = {
      {"printable UTF-8 as it is", "p\xC3\xA9 \xE2\x82\xAC.bmp", "p\xC3\xA9 \xE2\x82\xAC.bmp",
       "p\xC3\xA9 \xE2\x82\xAC.bmp", "p\xC3\xA9 \xE2\x82\xAC.bmp"},
      {"a backslash, so that \\xHH reads back", R"(a\x41\)", R"(a\\x41\\)", R"(a\\x41\\)",
       R"(a\x41\)"},
      {"bytes that are not UTF-8", "p\xE9\xC3(\xED\xA0\x80\xF4\x90\x80\x80",
       R"(p\xE9\xC3(\xED\xA0\x80\xF4\x90\x80\x80)", R"(p\xE9\xC3(\xED\xA0\x80\xF4\x90\x80\x80)",
       R"(p\xE9\xC3(\xED\xA0\x80\xF4\x90\x80\x80)"},
      {"a sequence cut short at the end", "a\xE2\x82", R"(a\xE2\x82)", R"(a\xE2\x82)",
       R"(a\xE2\x82)"},
      {"C0, DEL and C1 controls", "a\nb\r\x1B[2J\x7F\xC2\x9B", "a\nb\r\x1B[2J\x7F\xC2\x9B",
       R"(a\x0Ab\x0D\x1B[2J\x7F\xC2\x9B)", R"(a\x0Ab\x0D\x1B[2J\x7F\xC2\x9B)"},
      {"bidi controls",
       "\xE2\x80\xAE"
       "a\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C",
       "\xE2\x80\xAE"
       "a\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C",
       R"(\xE2\x80\xAEa\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C)",
       R"(\xE2\x80\xAEa\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C)"},
      {"line and paragraph separators",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       R"(a\xE2\x80\xA8b\xE2\x80\xA9)", R"(a\xE2\x80\xA8b\xE2\x80\xA9)"},
      {"their neighbours stay", "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(vcl::ValidUtf8(c.text), c.json);
    EXPECT_EQ(vcl::OneLine(c.text), c.line);
    EXPECT_EQ(vcl::MessageLine(c.text), c.message);
    // A message made of OneLine's values passes its last pass unchanged.
    EXPECT_EQ(vcl::MessageLine(c.line), c.line);
  }
}

TEST(Printable, MarkupEscapesTheFiveCharacters) {
  EXPECT_EQ(vcl::MarkupEscaped(R"(<a href="x">&'</a>)"),
            "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
}

}  // namespace
