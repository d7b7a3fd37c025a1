// Loading panel files: handles, controls found by id, and every refused file with its one-line reason.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <string>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "ui.h"

using namespace tovanek::test;

namespace {

class PanelLoading : public UiTest {};

TEST_F(PanelLoading, HandlesArePositiveAndNeverReused) {
    const int first = LoadGood();
    const int second = LoadGood();
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(UiDiscardPanel(first), UI_SUCCESS);
    // The first panel has been discarded by now, so a number above `second` shows that its handle
    // was not handed out again.
    EXPECT_GT(LoadGood(), second);
    EXPECT_EQ(UiShowPanel(first), UI_ERR_BAD_PANEL);
    EXPECT_EQ(UiDiscardPanel(first), UI_ERR_BAD_PANEL);
}

TEST_F(PanelLoading, ControlsAreFoundByTheirIds) {
    const int panel = LoadGood();
    ASSERT_GT(panel, 0);
    EXPECT_NE(tovanek::ui::FindControlAs<QLineEdit>(panel, 6), nullptr);
    EXPECT_EQ(tovanek::ui::FindControl(panel, 99).status, UI_ERR_BAD_CONTROL);
    // Id 6 exists in the loaded panel, so only the unknown handle can be the reason, and it is
    // reported as a bad panel rather than a bad control.
    EXPECT_EQ(tovanek::ui::FindControl(panel + 1000, 6).status, UI_ERR_BAD_PANEL);
}

// The run time knows no folder of its own: a relative name is the working folder's, as for any file.
TEST_F(PanelLoading, RelativeNameIsReadFromTheWorkingFolder) {
    QTemporaryDir workingFolder;
    ASSERT_TRUE(QFile::copy(FixturePath("good.ui"), workingFolder.filePath("relative.ui")));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(workingFolder.path());
    const int panel = UiLoadPanel(0, "relative.ui", 1);
    // The working folder belongs to the whole process, so it is put back straight after the load,
    // before later tests run and the temporary folder is removed.
    QDir::setCurrent(previous);
    EXPECT_GT(panel, 0);
    UiDiscardPanel(panel);
}

struct RefusedFile {
    const char *file;
    int panelNumber;
    const char *reason;
};

// GoogleTest finds this function by its name and parameter type, and uses it to describe the case
// instead of dumping the struct's bytes.
void PrintTo(const RefusedFile &refused, std::ostream *out) { *out << refused.file << " as panel " << refused.panelNumber; }

class RefusedPanelFiles : public UiTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedPanelFiles, GiveNegativeHandleOneLineAndNoWindow) {
    const RefusedFile &refused = GetParam();
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    ::testing::internal::CaptureStderr();
    const int handle = Load(refused.file, refused.panelNumber);
    const std::string written = ::testing::internal::GetCapturedStderr();
    // Widgets that a refused load has handed to deleteLater still count as top-level windows until
    // this delivers their deletion.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LT(handle, 0);
    // Counts line ends, so both a missing message and one spread over two lines fail.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
    EXPECT_NE(written.find(refused.file), std::string::npos) << written;
    EXPECT_NE(written.find(refused.reason), std::string::npos) << written;
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    EachReason, RefusedPanelFiles,
    ::testing::Values(RefusedFile{"missing.ui", 1, "cannot open"}, RefusedFile{"not_a_form.ui", 1, "not a panel form"},
                      RefusedFile{"other_xml.ui", 1, "not a panel form"},
                      RefusedFile{"good.ui", 2, "is panel 1, not panel 2"},
                      RefusedFile{"no_panel_number.ui", 1, "no integer property 'panel'"},
                      RefusedFile{"unregistered_callback.ui", 1, "'NoSuchCallback'"},
                      RefusedFile{"wrong_kind_callback.ui", 1, "not registered as a panel callback"},
                      RefusedFile{"duplicate_id.ui", 1, "id 5 is used twice"},
                      RefusedFile{"non_positive_id.ui", 1, "not a positive integer"}),
    [](const ::testing::TestParamInfo<RefusedFile> &info) {
        // Test names may hold only letters, digits and underscores, so good.ui as panel 2 becomes
        // good_ui2. The number also keeps names apart when one file is listed under several panel
        // numbers.
        std::string name = std::string(info.param.file) + std::to_string(info.param.panelNumber);
        // std::isalnum is undefined for negative values, which a plain char can hold, hence the
        // cast.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// good.ui with `inside` added to its root widget, and `padding` bytes of comment after the form.
QByteArray GoodPanelWith(const QByteArray &inside, qsizetype padding = 0) {
    QFile file(FixturePath("good.ui"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray form = file.readAll();
    const QByteArray rootCallback = "RecordingPanelCallback</string></property>";
    // Inserting right after the root's callback property makes `inside` a child of the root
    // widget. good.ui must contain that exact text: indexOf gives -1 when it is missing, and the
    // insertion would then land at an unrelated place.
    form.insert(form.indexOf(rootCallback) + rootCallback.size(), inside);
    // The comment's own delimiters take 7 of the bytes, so the form grows by exactly `padding`. A
    // padding other than 0 must therefore be at least 7.
    if (padding > 0) form += "<!--" + QByteArray(padding - 7, ' ') + "-->";
    return form;
}

QByteArray Nested(const QByteArray &open, const QByteArray &close, int depth) {
    // All the opening tags come before the closing ones, so a depth of 3 gives three elements
    // inside one another, not three side by side.
    return open.repeated(depth) + close.repeated(depth);
}

// The widgets good.ui already holds, root included. The widget count cases subtract it, so it must
// change along with the fixture: 4096 - 12 leaves 4084 labels to add.
constexpr int kGoodPanelWidgets = 12;
constexpr qsizetype kMebibyte = 1 << 20;

struct SizedPanel {
    const char *name;
    QByteArray form;
    const char *refusal;  // empty for a form that must load
};

void PrintTo(const SizedPanel &panel, std::ostream *out) { *out << panel.name; }

class PanelFileLimits : public UiTest, public ::testing::WithParamInterface<SizedPanel> {};

// Each limit lets the largest form it allows through and refuses one step beyond it.
TEST_P(PanelFileLimits, HoldAtTheirBoundary) {
    QTemporaryDir folder;
    const QString path = folder.filePath("panel.ui");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().form);
    // Closing flushes the buffered bytes, without which the loader could read a shorter form than
    // the case describes.
    file.close();
    ::testing::internal::CaptureStderr();
    const int handle = UiLoadPanel(0, path.toUtf8().constData(), 1);
    const std::string written = ::testing::internal::GetCapturedStderr();
    if (*GetParam().refusal == '\0') {
        EXPECT_GT(handle, 0) << written;
        UiDiscardPanel(handle);
    } else {
        EXPECT_LT(handle, 0);
        EXPECT_NE(written.find(GetParam().refusal), std::string::npos) << written;
    }
}

// Kept to 24 bytes so that even 4085 of them add only about 98 kB, and the widget limit is reached
// long before the size limit.
const QByteArray kLabelElement = "<widget class=\"QLabel\"/>";
const QByteArray kOpenWidgetElement = "<widget class=\"QWidget\">";

// The depths count what already surrounds the inserted part. The root widget is level 1, so 63
// more make 64. For plain elements the form and its root widget are two levels, so 255 more make
// 257. The size cases subtract the unpadded form's size, which brings the file to exactly 1048576
// bytes or one more.
INSTANTIATE_TEST_SUITE_P(
    EachLimit, PanelFileLimits,
    ::testing::Values(
        SizedPanel{"WidgetsSixtyFourDeep", GoodPanelWith(Nested(kOpenWidgetElement, "</widget>", 63)), ""},
        SizedPanel{"WidgetsSixtyFiveDeep", GoodPanelWith(Nested(kOpenWidgetElement, "</widget>", 64)),
                   "widgets nested more than 64 deep"},
        SizedPanel{"ElementsTwoHundredFiftySevenDeep", GoodPanelWith(Nested("<x>", "</x>", 255)),
                   "elements nested more than 256 deep"},
        SizedPanel{"FourThousandNinetySixWidgets", GoodPanelWith(kLabelElement.repeated(4096 - kGoodPanelWidgets)), ""},
        SizedPanel{"FourThousandNinetySevenWidgets", GoodPanelWith(kLabelElement.repeated(4097 - kGoodPanelWidgets)),
                   "more than 4096 widgets"},
        SizedPanel{"OneMebibyte", GoodPanelWith({}, kMebibyte - GoodPanelWith({}).size()), ""},
        SizedPanel{"OneByteMore", GoodPanelWith({}, kMebibyte + 1 - GoodPanelWith({}).size()), "larger than 1 MiB"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PanelLoading, BadArgumentsAreRefused) {
    ::testing::internal::CaptureStderr();
    EXPECT_LT(UiLoadPanel(0, nullptr, 1), 0);
    ::testing::internal::GetCapturedStderr();
    // The file is one that loads, so the unknown parent handle is the only cause for refusal.
    EXPECT_EQ(UiLoadPanel(12345, FixturePath("good.ui").toUtf8().constData(), 1), UI_ERR_BAD_PANEL);
    EXPECT_EQ(UiShowPanel(-1), UI_ERR_BAD_PANEL);
    // 0 is accepted as the parent in the loads above, but it is not a panel that can be discarded.
    EXPECT_EQ(UiDiscardPanel(0), UI_ERR_BAD_PANEL);
}

}  // namespace
