// The real executable given a panel file that is no file, or too deep, too large or too full: it must
// end with -1 and one line, neither hanging, crashing nor swallowing the machine's memory first.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    bool exited;
    int exitCode;
    std::string standardError;
};

// The program is killed when it outlives the deadline: generous for a loaded machine, and still far
// short of the minutes a hanging or swamped program would take.
Outcome RunProgramWithPanel(const fs::path &panel, const fs::path &scratch) {
    const fs::path errors = scratch / "stderr";
    // What a desktop session provides, so that the run time has nothing to warn about but the case itself.
    const fs::path runtime = scratch / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen",
                                         "TOVANEK_DAQ_IIO=0",
                                         "PATH=/usr/bin:/bin",
                                         "HOME=" + scratch.string(),
                                         "XDG_RUNTIME_DIR=" + runtime.string(),
                                         "TOVANEK_PANEL_FILE=" + panel.string()};
    tovanek::test::AddSanitizerSettings(environment);
    std::vector<char *> envp;
    for (std::string &variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        freopen(errors.c_str(), "w", stderr);
        char *argv[] = {const_cast<char *>(TOVANEK_PROGRAM_PATH), nullptr};
        execve(TOVANEK_PROGRAM_PATH, argv, envp.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return {false, 0, "still running after 20 s"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::stringstream text;
    text << std::ifstream(errors).rdbuf();
    if (!WIFEXITED(status)) return {false, 0, "ended by signal " + std::to_string(WTERMSIG(status))};
    return {true, static_cast<signed char>(WEXITSTATUS(status)), text.str()};
}

// A form the program would take, with `inside` added to its root widget.
std::string PanelWith(const std::string &inside) {
    return "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"root\">"
           "<property name=\"panel\" stdset=\"0\"><number>1</number></property>" +
           inside + "</widget></ui>\n";
}

std::string Repeated(const std::string &piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

struct RefusedPanel {
    const char *name;
    std::string contents;  // empty for a FIFO
    const char *reason;
    friend void PrintTo(const RefusedPanel &panel, std::ostream *out) { *out << panel.name; }
};

class RefusedPanelFile : public ::testing::TestWithParam<RefusedPanel> {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ("tovanek-panel-limits-" + std::to_string(getpid()));
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

TEST_P(RefusedPanelFile, EndsWithMinusOneAndOneLineSayingWhy) {
    const fs::path panel = scratch / "panel.ui";
    if (GetParam().contents.empty())
        ASSERT_EQ(mkfifo(panel.c_str(), 0600), 0);
    else
        std::ofstream(panel, std::ios::binary) << GetParam().contents;
    const Outcome outcome = RunProgramWithPanel(panel, scratch);
    ASSERT_TRUE(outcome.exited) << outcome.standardError;
    EXPECT_EQ(outcome.exitCode, -1) << outcome.standardError;
    EXPECT_EQ(std::count(outcome.standardError.begin(), outcome.standardError.end(), '\n'), 1) << outcome.standardError;
    EXPECT_NE(outcome.standardError.find(GetParam().reason), std::string::npos) << outcome.standardError;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPanelFile,
    ::testing::Values(RefusedPanel{"Fifo", "", "not a regular file"},
                      RefusedPanel{
                          "WidgetsNestedThirtyThousandDeep",
                          PanelWith(Repeated("<widget class=\"QWidget\">", 30000) + Repeated("</widget>", 30000)),
                          "nested more than 64 deep"},
                      RefusedPanel{"LargerThanOneMebibyte", PanelWith("<!--" + std::string(1 << 21, ' ') + "-->"),
                                   "larger than 1 MiB"},
                      RefusedPanel{"FiveThousandWidgets", PanelWith(Repeated("<widget class=\"QLabel\"/>", 5000)),
                                   "more than 4096 widgets"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
