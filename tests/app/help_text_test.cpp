// The help text as busroute prints it is the one the README shows: the README's copy is
// compared with the built program's, so that neither changes without the other.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run_program.hpp"

namespace {

// The text as a Markdown code block shows it: every line indented by four blanks, blank lines
// left empty.
std::string indented(const std::string& text) {
    std::string block;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        block += (line.empty() ? "" : "    ") + line + "\n";
    return block;
}

TEST(HelpText, TheReadmeShowsItAsTheProgramPrintsIt) {
    ProgramResult help = runBusrouteBinary({"--help"}, "");
    ASSERT_EQ(help.exitStatus, 0);
    ASSERT_FALSE(help.out.empty());
    std::ifstream file(std::string(SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(file.is_open());
    std::stringstream readme;
    readme << file.rdbuf();
    EXPECT_NE(readme.str().find(indented(help.out)), std::string::npos)
        << "README.md does not show this help text:\n"
        << help.out;
}

}  // namespace
