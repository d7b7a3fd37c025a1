// The folder chooser opens where the program says the folder is, or as near to it as exists.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "callback_recorder.h"
#include "ui.h"

using namespace tovanek::test;

namespace {

class ChooseFolder : public UiTest {};

// Opens the chooser at `start`, notes the folder it shows, and cancels it.
QString OpenedIn(const QByteArray &start) {
    QString shown = "(no dialog)";
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    char chosen[256] = "untouched";
    EXPECT_EQ(UiChooseFolder("Recording folder", start.constData(), chosen, sizeof chosen), 0);
    EXPECT_STREQ(chosen, "untouched") << "a cancelled choice writes nothing";
    return shown;
}

TEST_F(ChooseFolder, OpensInTheGivenFolderOrItsNearestExistingParent) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("Documents/Recordings"));
    const QString documents = root.filePath("Documents");
    struct Case {
        QString start;
        QString opened;
    };
    const Case cases[] = {
        {documents + "/Recordings", documents + "/Recordings"},
        {documents + "/Tovanek", documents},
        {documents + "/Tovanek/not/made/yet", documents},
        {"", QDir::homePath()},
    };
    for (const Case &c : cases) EXPECT_EQ(OpenedIn(c.start.toUtf8()), c.opened) << c.start.toStdString();
}

}  // namespace
