// The real executable's exit status: 0 after a close request, -1 with one line on standard error
// whenever the run time or the panel cannot be brought up, and the command line's own statuses.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sanitizer_settings.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode;
    std::string standardError;
};

// Starts the program with exactly `environment`, optionally sends SIGTERM after `terminateAfter`.
Outcome RunProgram(const fs::path &program, std::vector<std::string> environment,
                   std::chrono::milliseconds terminateAfter = std::chrono::milliseconds(0),
                   std::vector<std::string> arguments = {}) {
    fs::path errors = fs::temp_directory_path() / ("tovanek-stderr-" + std::to_string(getpid()));
    pid_t child = fork();
    if (child == 0) {
        freopen(errors.c_str(), "w", stderr);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (std::string &argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (std::string &variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (terminateAfter.count() > 0) {
        std::this_thread::sleep_for(terminateAfter);
        kill(child, SIGTERM);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::stringstream text;
    text << std::ifstream(errors).rdbuf();
    fs::remove(errors);
    return {WIFEXITED(status) ? static_cast<int>(static_cast<signed char>(WEXITSTATUS(status))) : -1000, text.str()};
}

// What a desktop session provides, so that the run time has nothing to warn about but the case itself.
std::vector<std::string> Offscreen() {
    fs::path runtime = fs::temp_directory_path() / ("tovanek-runtime-" + std::to_string(getpid()));
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen", "TOVANEK_DAQ_IIO=0", "HOME=/tmp",
                                         "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime.string()};
    tovanek::test::AddSanitizerSettings(environment);
    return environment;
}

int LineCount(const std::string &text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// A copy of the program in a folder of its own, given a panel file of the test's choosing.
class ProgramCopy : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tovanek-copy-" + std::to_string(getpid()));
        fs::create_directories(folder);
        fs::copy_file(TOVANEK_PROGRAM_PATH, folder / "tovanek", fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(folder); }
    void WritePanelFile(const std::string &contents) { std::ofstream(folder / "Tovanek.ui") << contents; }
    std::vector<std::string> WithPanelFile() {
        std::vector<std::string> environment = Offscreen();
        environment.push_back("TOVANEK_PANEL_FILE=" + (folder / "Tovanek.ui").string());
        return environment;
    }
    std::string RealPanelFile() {
        std::stringstream text;
        text << std::ifstream(TOVANEK_PANEL_PATH).rdbuf();
        return text.str();
    }
    fs::path folder;
};

TEST(ProgramExit, CloseRequestEndsWithZeroWhateverTheArguments) {
    Outcome outcome = RunProgram(TOVANEK_PROGRAM_PATH, Offscreen(), std::chrono::milliseconds(1500), {"start", "x"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.standardError;
}

// --help and --version answer without a display; an unknown option is refused before anything starts.
TEST(ProgramExit, CommandLineOptionsNeedNoDisplay) {
    const std::vector<std::string> noDisplay{"HOME=/tmp", "PATH=/usr/bin:/bin", "TOVANEK_DAQ_LIBRARY=/nonexistent.so"};
    for (const char *option : {"--help", "--version"})
        EXPECT_EQ(RunProgram(TOVANEK_PROGRAM_PATH, noDisplay, {}, {option}).exitCode, 0) << option;
    Outcome unknown = RunProgram(TOVANEK_PROGRAM_PATH, noDisplay, {}, {"x", "--colour=red"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(LineCount(unknown.standardError), 1) << unknown.standardError;
    EXPECT_NE(unknown.standardError.find("--colour=red"), std::string::npos) << unknown.standardError;
}

TEST(ProgramExit, NoDisplayEndsWithMinusOneAndSaysWhy) {
    Outcome outcome = RunProgram(TOVANEK_PROGRAM_PATH, {"HOME=/tmp", "PATH=/usr/bin:/bin"});
    EXPECT_EQ(outcome.exitCode, -1);
    EXPECT_EQ(LineCount(outcome.standardError), 1) << outcome.standardError;
}

TEST_F(ProgramCopy, MissingOrUnreadablePanelFileEndsWithMinusOneAndOneLine) {
    for (bool asFolder : {false, true}) {
        if (asFolder) fs::create_directory(folder / "Tovanek.ui");
        Outcome outcome = RunProgram(folder / "tovanek", WithPanelFile());
        EXPECT_EQ(outcome.exitCode, -1);
        EXPECT_EQ(LineCount(outcome.standardError), 1) << outcome.standardError;
        EXPECT_NE(outcome.standardError.find("Tovanek.ui"), std::string::npos) << outcome.standardError;
    }
}

// The panel is built in: a lone copy of the program, with no panel file anywhere near it, comes up.
TEST_F(ProgramCopy, BuiltInPanelNeedsNoFile) {
    Outcome outcome = RunProgram(folder / "tovanek", Offscreen(), std::chrono::milliseconds(1500));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.standardError;
}

struct BrokenPanel {
    const char *name;
    const char *from, *to;  // a change to the real panel file; from "" replaces the whole file
    friend void PrintTo(const BrokenPanel &panel, std::ostream *out) { *out << panel.name; }
};

class BrokenPanelFile : public ProgramCopy, public ::testing::WithParamInterface<BrokenPanel> {};

TEST_P(BrokenPanelFile, EndsWithMinusOneAndOneLineSayingWhy) {
    std::string panel = RealPanelFile();
    if (*GetParam().from == '\0') {
        panel = GetParam().to;
    } else {
        size_t at = panel.find(GetParam().from);
        ASSERT_NE(at, std::string::npos);
        panel.replace(at, std::string(GetParam().from).size(), GetParam().to);
    }
    WritePanelFile(panel);
    Outcome outcome = RunProgram(folder / "tovanek", WithPanelFile());
    EXPECT_EQ(outcome.exitCode, -1);
    EXPECT_EQ(LineCount(outcome.standardError), 1) << outcome.standardError;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenPanelFile,
    ::testing::Values(BrokenPanel{"NotAForm", "", "this is not a form\n"},
                      BrokenPanel{"TruncatedXml", "</ui>", ""},
                      BrokenPanel{"WrongPanelNumber", "<number>1</number>", "<number>2</number>"},
                      BrokenPanel{"UnregisteredCallback", "<string>StopCallback</string>", "<string>HaltCallback</string>"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
