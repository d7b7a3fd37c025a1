// Remembered settings: what is flagged comes back after a save, and a damaged file gives the defaults.
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "panel/panel_state.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::ui::FindPanelWidget;

namespace {

// Control ids that remembered.ui gives to these inputs. The recordToFile check box has no id here
// and is looked up by its object name instead.
constexpr int kChannels = 1, kMinimum = 2, kInterval = 3, kNote = 4;

// Each test gets a fixture of its own, and with it a new, empty configuration folder. Settings
// written by one test therefore cannot reach the next one or the user's own file.
class PanelState : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(configHome.isValid());
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        // The redirection has to be in place before anything asks for SettingsFilePath(), or the
        // tests would read and overwrite real settings.
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
        UiTest::TearDown();
    }
    int LoadPanel() { return Load("remembered.ui"); }
    QString Text(int panel, int control) { return FindControlAs<QLineEdit>(panel, control)->text(); }
    double Minimum(int panel) { return FindControlAs<QDoubleSpinBox>(panel, kMinimum)->value(); }
    int Interval(int panel) { return FindControlAs<QSpinBox>(panel, kInterval)->value(); }
    bool Recording(int panel) { return FindPanelWidget(panel)->findChild<QCheckBox *>("recordToFile")->isChecked(); }
    // Puts raw bytes where the restore looks for them. The folder is made first because
    // QFile::open creates a file but not its parents, and the file is closed when the helper
    // returns, so a restore called next sees the full contents.
    void WriteSettings(const QByteArray &contents) {
        ASSERT_TRUE(QDir().mkpath(configHome.path() + "/tovanek"));
        QFile file(tovanek::ui::SettingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // These are the values remembered.ui itself carries, as the test without any saved settings
    // shows. A restore that rejects or lacks a value must leave them standing.
    void ExpectDefaults(int panel) {
        EXPECT_EQ(Text(panel, kChannels), "Sim1/ai0:1");
        EXPECT_EQ(Minimum(panel), -5.0);
        EXPECT_EQ(Interval(panel), 250);
        EXPECT_FALSE(Recording(panel));
    }

    QTemporaryDir configHome;
    QByteArray savedConfigHome;
};

TEST_F(PanelState, FlaggedValuesAndGeometryComeBackAfterASave) {
    const int first = LoadPanel();
    FindControlAs<QLineEdit>(first, kChannels)->setText("Sim2/ai3");
    FindControlAs<QDoubleSpinBox>(first, kMinimum)->setValue(-1.25);
    FindControlAs<QSpinBox>(first, kInterval)->setValue(17);
    FindPanelWidget(first)->findChild<QCheckBox *>("recordToFile")->setChecked(true);
    // The note is changed like the others but is not flagged, so the second panel must still show
    // the text from its own file.
    FindControlAs<QLineEdit>(first, kNote)->setText("changed");
    FindPanelWidget(first)->resize(520, 410);
    ASSERT_EQ(UiSavePanelState(first, "main"), UI_SUCCESS);
    EXPECT_TRUE(QFile::exists(configHome.path() + "/tovanek/settings.ini"));

    // A second panel loaded from the same file starts from the file's values, so a match with the
    // first one can only come through the settings.
    const int second = LoadPanel();
    ASSERT_EQ(UiRestorePanelState(second, "main"), UI_SUCCESS);
    EXPECT_EQ(Text(second, kChannels), "Sim2/ai3");
    EXPECT_EQ(Minimum(second), -1.25);
    EXPECT_EQ(Interval(second), 17);
    EXPECT_TRUE(Recording(second));
    EXPECT_EQ(Text(second, kNote), "not remembered");
    EXPECT_EQ(FindPanelWidget(second)->size(), QSize(520, 410));

    // The file now holds values for "main". Restoring "other" must not pick them up, and finding
    // nothing for a scope counts as success.
    const int otherScope = LoadPanel();
    EXPECT_EQ(UiRestorePanelState(otherScope, "other"), UI_SUCCESS);
    ExpectDefaults(otherScope);
}

TEST_F(PanelState, NothingSavedKeepsThePanelFilesValues) {
    const int panel = LoadPanel();
    testing::internal::CaptureStderr();
    EXPECT_EQ(UiRestorePanelState(panel, "main"), UI_SUCCESS);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ExpectDefaults(panel);
}

TEST_F(PanelState, DamagedSettingsGiveTheDefaultsAndOneLineOnStderr) {
    // The garbage is given with an explicit length because it starts with a zero byte, where a
    // plain C string would end. In the last case "12abc" must be refused as a whole rather than
    // read as 12.
    const struct {
        const char *what;
        QByteArray contents;
    } cases[] = {
        {"binary garbage", QByteArray("\x00\xff\x13[main\n\x01=\xfe\n", 14)},
        {"values out of range or of the wrong kind",
         "[main]\nchannels=\"Sim1/ai0:1,Sim1/ai0:1,Sim1/ai0:1\"\nminimum=1e300\ninterval=0\nrecordToFile=maybe\n"
         "windowGeometry=not geometry\n"},
        {"numbers that are not numbers", "[main]\nminimum=nan\ninterval=12abc\n"},
    };
    for (const auto &damaged : cases) {
        SCOPED_TRACE(damaged.what);
        WriteSettings(damaged.contents);
        const int panel = LoadPanel();
        testing::internal::CaptureStderr();
        EXPECT_EQ(UiRestorePanelState(panel, "main"), UI_ERR_BAD_VALUE);
        const std::string errors = testing::internal::GetCapturedStderr();
        // The second case holds five bad entries and still may print one line only, so the
        // complaints of a restore have to be gathered.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        ExpectDefaults(panel);
    }
}

// QSettings reads an unquoted line with a comma as a list; a hand-written channel list is meant as text.
TEST_F(PanelState, AnUnquotedListComesBackAsWritten) {
    // The comparison below is exact, down to the space after the comma, and the empty stderr shows
    // that such a line does not count as damage.
    WriteSettings("[main]\nchannels=Sim1/ai0, Sim1/ai3\n");
    const int panel = LoadPanel();
    testing::internal::CaptureStderr();
    EXPECT_EQ(UiRestorePanelState(panel, "main"), UI_SUCCESS);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Text(panel, kChannels), "Sim1/ai0, Sim1/ai3");
}

// A window larger than every screen took seconds and gigabytes to lay out and paint, and was saved again.
TEST_F(PanelState, AGeometryLargerThanTheScreenIsLeftOutWithOneLine) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The last size is one pixel wider than the available area but only 100 high, so exceeding the
    // screen in one direction is already enough to refuse it.
    for (const QSize saved : {QSize(20000, 20000), QSize(2'000'000, 2'000'000), QSize(screen.width() + 1, 100)}) {
        SCOPED_TRACE(saved.width());
        // Never shown: it only serves to encode a geometry in Qt's own format, so no window of
        // that size is laid out or painted.
        QWidget oversized;
        oversized.resize(saved);
        {
            // The inner scope matters: QSettings writes its pending changes when destroyed, so the
            // file is complete before the restore reads it.
            QSettings settings(tovanek::ui::SettingsFilePath(), QSettings::IniFormat);
            settings.setValue("main/windowGeometry", oversized.saveGeometry());
            // A good value beside the bad one. It must be applied although the call returns
            // UI_ERR_BAD_VALUE, as one refused entry does not discard the rest.
            settings.setValue("main/interval", 40);
        }
        const int panel = LoadPanel();
        const QSize before = FindPanelWidget(panel)->size();
        testing::internal::CaptureStderr();
        EXPECT_EQ(UiRestorePanelState(panel, "main"), UI_ERR_BAD_VALUE);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(FindPanelWidget(panel)->size(), before);
        EXPECT_EQ(Interval(panel), 40);
    }
}

TEST_F(PanelState, SavingOverADamagedFileMakesItUsableAgain) {
    // The length is explicit here too, since the contents begin with a zero byte.
    WriteSettings(QByteArray("\x00\xff garbage [[[", 14));
    const int first = LoadPanel();
    // 40 differs from the 250 in the panel file, so finding it in the second panel proves that the
    // save replaced the damaged contents.
    FindControlAs<QSpinBox>(first, kInterval)->setValue(40);
    ASSERT_EQ(UiSavePanelState(first, "main"), UI_SUCCESS);
    const int second = LoadPanel();
    EXPECT_EQ(UiRestorePanelState(second, "main"), UI_SUCCESS);
    EXPECT_EQ(Interval(second), 40);
}

TEST_F(PanelState, BadArgumentsAreRefused) {
    const int panel = LoadPanel();
    // No panel has this handle. The panel and the scope name have separate error codes, and a null
    // name is refused as an empty one is.
    EXPECT_EQ(UiRestorePanelState(panel + 100, "main"), UI_ERR_BAD_PANEL);
    EXPECT_EQ(UiSavePanelState(panel + 100, "main"), UI_ERR_BAD_PANEL);
    EXPECT_EQ(UiRestorePanelState(panel, nullptr), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSavePanelState(panel, ""), UI_ERR_BAD_VALUE);
}

}  // namespace
