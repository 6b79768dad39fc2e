// The program's version resource: what it names the program by, and a malformed line.
#include "vcl/version_info.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(VersionInfo, ReadsTheNamesAndSkipsCommentsBlankLinesAndOtherKeys) {
  // CompanyName is a well-formed key that no expectation reads, so it must be passed over without
  // an error. The last line has no newline, which checks that the end of the text ends a line too.
  const vcl::TVersionInfo info = vcl::ParseVersionInfo(
      "# a comment\n\nInternalName=some-tool\nCompanyName=Nobody\nApplicationId=org.x.Tool\n"
      "FileVersion=2.5");
  EXPECT_EQ(info.internalName, "some-tool");
  EXPECT_EQ(info.applicationId, "org.x.Tool");
  EXPECT_EQ(info.fileVersion, "2.5");
}

TEST(VersionInfo, ALineWithoutEqualsNamesItsNumber) {
  try {
    // The first line is valid and the malformed one is second, so a count from zero would report 1
    // and fail.
    vcl::ParseVersionInfo("InternalName=a\nApplicationId org.x\n");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

TEST(VersionInfo, TheProgramCarriesItsName) {
  const vcl::TVersionInfo info = vcl::ProgramVersionInfo();
  EXPECT_EQ(info.internalName, "stretchblt-test");
  EXPECT_EQ(info.applicationId, "org.stretchblt.StretchBltTest");
  EXPECT_EQ(info.fileVersion, STRETCHBLT_PROJECT_VERSION)
      << "the resource and CMakeLists.txt differ";
}

}  // namespace
