// The window on the screen it has: saved sizes and long status texts never push it past the screen, a
// settings file written by hand comes back as written, and a display that cannot be used ends the
// program with one line instead of an abort.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "panel/panel_registry.h"
#include "program_session.h"
#include "sanitizer_settings.h"
#include "ui.h"

namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

// The real executable, started with exactly `environment` and its standard error in a file.
class RunningProgram {
public:
    explicit RunningProgram(std::vector<std::string> environment) {
        child_ = fork();
        if (child_ == 0) {
            freopen(errors_.c_str(), "w", stderr);
            char *argv[] = {const_cast<char *>(TOVANEK_PROGRAM_PATH), nullptr};
            std::vector<char *> envp;
            for (std::string &variable : environment) envp.push_back(variable.data());
            envp.push_back(nullptr);
            execve(TOVANEK_PROGRAM_PATH, argv, envp.data());
            _exit(127);
        }
    }
    ~RunningProgram() {
        if (child_ > 0 && !exited_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        std::remove(errors_.c_str());
    }
    std::string StandardError() const {
        std::stringstream text;
        text << std::ifstream(errors_).rdbuf();
        return text.str();
    }
    bool WaitForError(const std::string &part, std::chrono::milliseconds limit) const {
        const auto deadline = WallClock::now() + limit;
        while (StandardError().find(part) == std::string::npos) {
            if (WallClock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    // The exit status as main returned it, or nothing when the program is still running at the limit.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
        const auto deadline = WallClock::now() + limit;
        int status = 0;
        while (waitpid(child_, &status, WNOHANG) == 0) {
            if (WallClock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
        exited_ = true;
        return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -1000;
    }
    void Terminate() const { kill(child_, SIGTERM); }

private:
    pid_t child_ = -1;
    bool exited_ = false;
    std::string errors_ = "/tmp/tovanek-window-stderr-" + std::to_string(getpid());
};

int LineCount(const std::string &text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The program's own lines, without the offscreen platform's notes on what it cannot do.
int ProgramLineCount(const std::string &text) {
    int lines = 0;
    for (size_t at = text.find("Tovanek:"); at != std::string::npos; at = text.find("Tovanek:", at + 1)) ++lines;
    return lines;
}

// One screen of 1400 x 900, as in the field: the offscreen platform's own is smaller than the panel.
std::string OffscreenPlatform(const QString &folder) {
    const QString description = folder + "/screens.json";
    QFile file(description);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "field", "x": 0, "y": 0, "width": 1400, "height": 900,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return "offscreen:configfile=" + description.toStdString();
}

std::vector<std::string> SessionEnvironment(const QString &home) {
    const std::string folder = home.toStdString();
    std::vector<std::string> environment{"HOME=" + folder, "XDG_CONFIG_HOME=" + folder,
                                         "XDG_RUNTIME_DIR=" + folder, "PATH=/usr/bin:/bin",
                                         "TOVANEK_DAQ_IIO=0", "QT_QPA_PLATFORM=" + OffscreenPlatform(home)};
    tovanek::test::AddSanitizerSettings(environment);
    return environment;
}

bool FitsTheScreen(QSize size) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    return size.width() <= screen.width() && size.height() <= screen.height();
}

// At the sizes seen in the field a geometry took seconds, gigabytes and a hang in the plot image; a
// list that QSettings reads from an unquoted line came back as an empty field without a word.
TEST(WindowSize, OversizedSavedGeometryOpensAFittingWindowAndAListComesBackAsWritten) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    int argc = 1;
    char name[] = "tovanek-test", *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", OffscreenPlatform(home.path()).c_str());
    QApplication application(argc, argv);
    const QString settingsPath = home.path() + "/tovanek/settings.ini";
    {
        QWidget oversized;
        oversized.resize(20000, 20000);
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue("main/windowGeometry", oversized.saveGeometry());
    }
    QFile file(settingsPath);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("channelsA=Sim1/ai0, Sim1/ai3\n");
    file.close();

    RunningProgram program(SessionEnvironment(home.path()));
    const auto started = WallClock::now();
    // The window must be up within 2 s; 5 s leaves room for a loaded two-core machine.
    ASSERT_TRUE(program.WaitForError("settings.ini", 5s)) << "no word on the geometry within 5 s";
    EXPECT_LT(WallClock::now() - started, 5s);
    program.Terminate();
    const std::optional<int> status = program.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "still running 5 s after SIGTERM";
    EXPECT_EQ(*status, 0) << program.StandardError();
    EXPECT_EQ(ProgramLineCount(program.StandardError()), 1) << program.StandardError();

    QSettings saved(settingsPath, QSettings::IniFormat);
    QWidget restored;
    ASSERT_TRUE(restored.restoreGeometry(saved.value("main/windowGeometry").toByteArray()));
    EXPECT_TRUE(FitsTheScreen(restored.size())) << restored.width() << "x" << restored.height();
    EXPECT_EQ(saved.value("main/channelsA").toStringList().join(", "), "Sim1/ai0, Sim1/ai3");
}

// A folder path of 240 characters on a full disk made the window 2,753 px wide on a 1,400 px screen.
TEST(WindowSize, LongStatusTextNeitherWidensTheWindowNorLosesItsText) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    setenv("QT_QPA_PLATFORM", OffscreenPlatform(folder.path()).c_str(), 1);
    const QString status = "Recording stopped: no space left on /" + QString(240, QLatin1Char('d')) + "/tovanek.csv";
    ProgramSession::Run([&](ProgramSession &program) {
        const int panel = acquisitionState.panelHandle;
        auto *label = tovanek::ui::FindControlAs<QLabel>(panel, PANEL_RECORD_STATUS);
        ASSERT_EQ(UiSetCtrlText(panel, PANEL_RECORD_STATUS, status.toUtf8().constData()), UI_SUCCESS);
        QWidget *window = label->window();
        program.WaitFor([&] { return !label->toolTip().isEmpty(); }, 2000);
        EXPECT_TRUE(FitsTheScreen(window->minimumSizeHint())) << window->minimumSizeHint().width();
        EXPECT_TRUE(FitsTheScreen(window->frameGeometry().size())) << window->frameGeometry().width();
        EXPECT_EQ(label->toolTip(), status);
        EXPECT_EQ(label->accessibleDescription(), status);
        EXPECT_EQ(label->accessibleName(), "Recording status");
        program.Close();
    });
}

struct DisplayCase {
    const char *name;
    std::vector<std::string> environment;
    std::vector<std::string> saidInTheLine;
    friend void PrintTo(const DisplayCase &c, std::ostream *out) { *out << c.name; }
};

class UnusableDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(UnusableDisplay, EndsWithMinusOneAndOneLineSayingWhatWasTried) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    std::vector<std::string> environment = GetParam().environment;
    environment.push_back("HOME=" + home.path().toStdString());
    environment.push_back("XDG_RUNTIME_DIR=" + home.path().toStdString());
    RunningProgram program(environment);
    const std::optional<int> status = program.WaitForExit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, -1);
    const std::string errors = program.StandardError();
    EXPECT_EQ(LineCount(errors), 1) << errors;
    for (const std::string &said : GetParam().saidInTheLine) EXPECT_NE(errors.find(said), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableDisplay,
    ::testing::Values(DisplayCase{"UnknownPlatform", {"QT_QPA_PLATFORM=bogus"}, {"bogus"}},
                      DisplayCase{"UnknownPlatformsInAList", {"QT_QPA_PLATFORM=bogus;nothing"}, {"bogus", "nothing"}},
                      DisplayCase{"WaylandSocketThatDoesNotAnswer",
                                  {"WAYLAND_DISPLAY=tovanek-no-such-compositor"},
                                  {"WAYLAND_DISPLAY tovanek-no-such-compositor", "DISPLAY is not set"}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
