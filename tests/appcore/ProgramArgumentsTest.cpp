#include <gtest/gtest.h>

#include "appcore/ProgramArguments.h"

namespace vorna {
namespace {

StartRequest Parse(std::vector<std::string> args) {
    return ParseStartArguments(args);
}

// Help and version are recognised only in first place; anything else there is the file, and
// "--" lets a file name begin with a dash.
TEST(ProgramArguments, FirstArgumentDecides) {
    EXPECT_EQ(Parse({}).action, StartAction::Run);
    EXPECT_EQ(Parse({}).file, "");
    EXPECT_EQ(Parse({"--help"}).action, StartAction::ShowHelp);
    EXPECT_EQ(Parse({"-h", "run1.mca"}).action, StartAction::ShowHelp);
    EXPECT_EQ(Parse({"--version"}).action, StartAction::ShowVersion);

    const StartRequest file = Parse({"run1.mca", "--help"});
    EXPECT_EQ(file.action, StartAction::Run);
    EXPECT_EQ(file.file, "run1.mca");

    const StartRequest dashed = Parse({"--", "--help"});
    EXPECT_EQ(dashed.action, StartAction::Run);
    EXPECT_EQ(dashed.file, "--help");
    EXPECT_EQ(Parse({"--"}).file, "");
    EXPECT_EQ(Parse({"--versions"}).action, StartAction::Run);
}

TEST(ProgramArguments, TextsNameTheProgramAndEndInALineEnd) {
    const std::string version = ProgramVersionLine();
    EXPECT_EQ(version.rfind("vorna ", 0), 0u);
    EXPECT_EQ(version.back(), '\n');
    EXPECT_EQ(version.find('\n'), version.size() - 1);
    const std::string help = ProgramHelpText();
    EXPECT_NE(help.find("--version"), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
}

} // namespace
} // namespace vorna
