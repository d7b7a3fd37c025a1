// Chart export: the held history handed to a row writer, the image at the chart's size, the drawing,
// and the menu from the keyboard.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "chart/chart_export.h"
#include "chart/chart_svg.h"
#include "chart/pause_button.h"
#include "chart_fixture.h"

using namespace tovanek::test;
using tovanek::chart::ChartData;
using tovanek::chart::ChartRowWriter;
using tovanek::chart::PointSlot;

namespace {

// Rows as plain text: the head names the group and traces, each row its time and values.
class PlainRows : public ChartRowWriter {
public:
    QString FileFilter() const override { return "Text (*.txt)"; }
    QString SuggestedName() const override { return "chart.txt"; }
    std::string Head(const ChartData &data) const override {
        std::string head = data.group + ":";
        for (const std::string &name : data.names) head += " " + name;
        return head + "\n";
    }
    void AppendRow(std::string &text, const ChartData &, double seconds, const double *values,
                   size_t count) const override {
        text += QString::number(seconds, 'g', 17).toStdString();
        for (size_t value = 0; value < count; ++value)
            text += " " + QString::number(values[value], 'g', 17).toStdString();
        text += "\n";
    }
};

class ChartExport : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        chart->setPointsPerScreen(100);
        ASSERT_TRUE(folder.isValid());
    }
    QString PathOf(const QString &name) const { return folder.filePath(name); }
    // The entries of the context menu that Shift+F10 opens.
    QStringList MenuOpenedByKey() {
        QStringList seen;
        QTimer::singleShot(50, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions()) seen << action->text();
                menu->close();
            }
        });
        QTest::keyClick(chart.get(), Qt::Key_F10, Qt::ShiftModifier);
        return seen;
    }

    QTemporaryDir folder;
};

QStringList Lines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The chart holds its points as float32, so only the values a float represents exactly come back whole.
// What is saved is what the chart held when the data was taken; missed slots give no row.
TEST_F(ChartExport, SavedDataHasOneRowPerPointHeldWithItsTimeAndEveryTracesValue) {
    chart->setTraceCount(2);
    chart->setXGain(0.01);
    chart->setGroup("B");
    chart->SetTraceNames({"Sim2/ai0", "Sim2/ai1"});
    const auto IsMissed = [](uint64_t slot) { return slot >= 50 && slot < 60; };
    for (uint64_t slot = 5; slot < 165; ++slot) {
        if (IsMissed(slot)) continue;
        const double scan[] = {slot * 0.125, -1.0 / slot};
        chart->Append(scan, 2, 0, 0, PointSlot{true, slot, 0.01});
    }

    // The menu copies the points, then writes them on another thread while points keep coming.
    const ChartData taken = tovanek::chart::TakeChartData(viewport());
    QString error;
    bool written = false;
    std::thread writer(
        [&] { written = tovanek::chart::WriteChartData(taken, PlainRows(), PathOf("chart.txt"), error); });
    Append(std::vector<double>(200, 9.0));
    writer.join();
    ASSERT_TRUE(written) << error.toStdString();

    const QStringList lines = Lines(PathOf("chart.txt"));
    ASSERT_EQ(lines.size(), 151);
    EXPECT_EQ(lines[0], "B: Sim2/ai0 Sim2/ai1");
    int row = 1;
    for (uint64_t slot = 5; slot < 165; ++slot) {
        if (IsMissed(slot)) continue;
        SCOPED_TRACE(slot);
        const QStringList cells = lines[row++].split(' ');
        ASSERT_EQ(cells.size(), 3);
        // Times count from the first point held, at the chart's gain.
        EXPECT_NEAR(cells[0].toDouble(), (slot - 5) * 0.01, 1e-9);
        EXPECT_EQ(cells[1].toDouble(), slot * 0.125);
        EXPECT_NEAR(cells[2].toDouble(), -1.0 / slot, 1e-7 / slot);
    }
}

TEST_F(ChartExport, SaveImageWritesAPngOfTheChartsSizeWithoutThePauseButton) {
    chart->resize(420, 210);
    Show();
    QString error;
    ASSERT_TRUE(tovanek::chart::SaveChartImage(viewport(), PathOf("chart.png"), error)) << error.toStdString();
    const QImage image(PathOf("chart.png"), "PNG");
    EXPECT_EQ(image.size(), chart->size() * chart->devicePixelRatio());
    // The Pause button stays on the screen and out of the picture.
    auto *pause = chart->findChild<tovanek::chart::PauseButton *>();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->isHidden());
    const QImage withButton = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    pause->hide();
    const QImage withoutButton = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    pause->show();
    EXPECT_NE(withButton, withoutButton);
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), withoutButton);
}

// What a drawing holds: the stroke colour of each line and how many points each has.
struct SvgContents {
    QString root;
    std::vector<std::pair<QString, int>> lines;
    QStringList texts;
};

SvgContents ReadSvg(const QByteArray &drawing) {
    SvgContents contents;
    QXmlStreamReader reader(drawing);
    QStringList strokes{""};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("g")) strokes.removeLast();
        if (!reader.isStartElement()) continue;
        if (contents.root.isEmpty()) contents.root = reader.name().toString();
        if (reader.name() == QLatin1String("g")) {
            const QString stroke = reader.attributes().value("stroke").toString();
            strokes << (stroke.isEmpty() ? strokes.last() : stroke);
        } else if (reader.name() == QLatin1String("polyline")) {
            const auto points = reader.attributes().value("points").toString().split(' ', Qt::SkipEmptyParts);
            contents.lines.emplace_back(strokes.last(), static_cast<int>(points.size()));
        } else if (reader.name() == QLatin1String("text")) {
            contents.texts << reader.readElementText();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return contents;
}

// 20,000 points on a plot a few hundred pixels wide: each column keeps only its first, lowest, highest and
// last point.
TEST_F(ChartExport, SvgDrawsVisibleTracesAsLinesInTheirColoursAndNamesThem) {
    chart->resize(900, 210);
    chart->setPointsPerScreen(20000);
    chart->setTraceCount(3);
    chart->SetTraceNames({"Sim1/ai0", "Sim1/ai1", "Sim1/ai2"});
    std::vector<double> scans;
    for (int scan = 0; scan < 20000; ++scan)
        for (int trace = 0; trace < 3; ++trace) scans.push_back(std::sin(scan * 0.01 + trace));
    Append(scans);
    chart->SetTraceVisible(1, false);

    const SvgContents svg = ReadSvg(tovanek::chart::ChartSvg(viewport()));
    EXPECT_EQ(svg.root, "svg");
    QStringList strokes;
    for (const auto &[stroke, points] : svg.lines) {
        strokes << stroke;
        EXPECT_LE(points, 4 * viewport().Axes().plot.width() + 2) << stroke.toStdString();
    }
    EXPECT_TRUE(strokes.contains(chart->TraceColour(0).name()));
    EXPECT_FALSE(strokes.contains(chart->TraceColour(1).name()));
    EXPECT_TRUE(strokes.contains(chart->TraceColour(2).name()));
    EXPECT_TRUE(svg.texts.filter("Sim1/ai2").size() > 0) << svg.texts.join('|').toStdString();
    EXPECT_TRUE(svg.texts.filter(" V").size() > 0) << svg.texts.join('|').toStdString();

    // Paused and zoomed into ten points, the drawing holds those and one either side.
    viewport().View().ZoomTo(viewport().Live(), 9000, 9009, -1, 1);
    const SvgContents zoomed = ReadSvg(tovanek::chart::ChartSvg(viewport()));
    EXPECT_FALSE(zoomed.lines.empty());
    for (const auto &[stroke, points] : zoomed.lines) EXPECT_LE(points, 12) << stroke.toStdString();

    QString error;
    ASSERT_TRUE(tovanek::chart::SaveChartSvg(viewport(), PathOf("chart.svg"), error)) << error.toStdString();
    EXPECT_FALSE(tovanek::chart::SaveChartSvg(viewport(), PathOf("missing/chart.svg"), error));
    EXPECT_TRUE(error.contains("missing/chart.svg")) << error.toStdString();
}

TEST_F(ChartExport, AFileThatCannotBeWrittenIsRefusedNamingIt) {
    const QString path = PathOf("missing/chart.txt");
    QString error;
    EXPECT_FALSE(tovanek::chart::WriteChartData(tovanek::chart::TakeChartData(viewport()), PlainRows(), path, error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(tovanek::chart::SaveChartImage(viewport(), PathOf("missing/chart.png"), error));
    EXPECT_TRUE(error.contains("missing/chart.png")) << error.toStdString();
}

// Data can be saved only in a layout the chart's owner gave it.
TEST_F(ChartExport, ShiftF10OnTheChartOpensItsMenuWithSaveDataOnlyWhenRowsAreLaidOut) {
    Show();
    EXPECT_EQ(MenuOpenedByKey(), (QStringList{"Save &image…", "&Copy image"}));
    chart->SetRowWriter(std::make_shared<PlainRows>());
    EXPECT_EQ(MenuOpenedByKey(), (QStringList{"Save &image…", "&Copy image", "Save &data…"}));
}

// Runs `answer` on the first popup or modal window of type Window to show, from whichever event loop
// runs then; the watch ends with its owner.
template <typename Window>
void WhenShown(QObject &owner, std::function<void(Window *)> answer) {
    auto *poll = new QTimer(&owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        Window *window = qobject_cast<Window *>(QApplication::activePopupWidget());
        if (!window) window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window) return;
        poll->stop();
        answer(window);
    });
    poll->start(10);
}

struct TypedImageName {
    const char *filter;
    const char *typed;
    const char *written;  // empty when nothing may be written
    const char *format;   // "PNG" or "SVG"
};

void PrintTo(const TypedImageName &name, std::ostream *out) { *out << name.typed << " under " << name.filter; }

class SaveImageDialog : public ChartExport, public ::testing::WithParamInterface<TypedImageName> {
protected:
    // Save image… from the menu Shift+F10 opens, through the file dialog as the operator fills it in;
    // returns the text of the warning that followed, if one did.
    QString SaveThroughTheDialog(const QString &filter, const QString &typed) {
        QObject watches;
        QString warning;
        WhenShown<QMenu>(watches, [](QMenu *menu) {
            for (QAction *action : menu->actions())
                if (action->text().startsWith("Save &image")) menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        WhenShown<QFileDialog>(watches, [&](QFileDialog *dialog) {
            dialog->selectNameFilter(filter);
            dialog->selectFile(PathOf(typed));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        WhenShown<QMessageBox>(watches, [&](QMessageBox *box) {
            warning = box->text();
            box->close();
        });
        QTest::keyClick(chart.get(), Qt::Key_F10, Qt::ShiftModifier);
        QApplication::processEvents();
        return warning;
    }
};

// The typed extension chooses the format whatever filter is picked; a bare name takes the filter's, and
// an extension of neither format is refused, writing nothing.
TEST_P(SaveImageDialog, TheTypedExtensionChoosesTheFormat) {
    Show();
    const QString warning = SaveThroughTheDialog(GetParam().filter, GetParam().typed);
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    if (*GetParam().written == '\0') {
        EXPECT_TRUE(files.isEmpty()) << files.join(' ').toStdString();
        EXPECT_TRUE(warning.contains(".png") && warning.contains(".svg")) << warning.toStdString();
        return;
    }
    EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
    ASSERT_EQ(files.join(' ').toStdString(), GetParam().written);
    QFile file(PathOf(GetParam().written));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray start = file.read(256);
    if (QByteArray(GetParam().format) == "PNG")
        EXPECT_TRUE(start.startsWith("\x89PNG")) << start.left(16).toHex().toStdString();
    else
        EXPECT_TRUE(start.contains("<svg") || start.startsWith("<?xml")) << start.toStdString();
}

const char *const kPng = "PNG image (*.png)";
const char *const kSvg = "SVG drawing (*.svg)";

INSTANTIATE_TEST_SUITE_P(TypedNames, SaveImageDialog,
                         ::testing::Values(TypedImageName{kPng, "pic.svg", "pic.svg", "SVG"},
                                           TypedImageName{kSvg, "pic.png", "pic.png", "PNG"},
                                           TypedImageName{kPng, "PIC.SVG", "PIC.SVG", "SVG"},
                                           TypedImageName{kPng, "pic", "pic.png", "PNG"},
                                           TypedImageName{kSvg, "pic", "pic.svg", "SVG"},
                                           TypedImageName{kPng, "pic.jpg", "", ""}),
                         [](const auto &info) {
                             QString name = QString(info.param.typed) + "_" + QString(info.param.filter).left(3);
                             return name.replace('.', '_').toStdString();
                         });

// With both cursors placed the menu also offers the points between them, the cursors' own included,
// still timed on the chart's axis; a span reaching past what is held gives what is held of it.
TEST_F(ChartExport, SaveDataBetweenCursorsWritesOnlyTheirSpan) {
    chart->setXGain(0.01);
    chart->SetRowWriter(std::make_shared<PlainRows>());
    std::vector<double> values(300);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
    Append(values);
    Show();
    using Measure = tovanek::chart::ChartCursors::Measure;
    viewport().Cursors().Place(Measure::A, 250);
    EXPECT_EQ(MenuOpenedByKey(), (QStringList{"Save &image…", "&Copy image", "Save &data…"}));
    viewport().Cursors().Place(Measure::B, 220);
    EXPECT_EQ(MenuOpenedByKey(),
              (QStringList{"Save &image…", "&Copy image", "Save &data…", "Save data &between A and B…"}));

    QObject watches;
    WhenShown<QMenu>(watches, [](QMenu *menu) {
        for (QAction *action : menu->actions())
            if (action->text().startsWith("Save data &between")) menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    WhenShown<QFileDialog>(watches, [&](QFileDialog *dialog) {
        dialog->selectFile(PathOf("span.txt"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::keyClick(chart.get(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(PathOf("span.txt")).size() == 32; }, 5000))
        << Lines(PathOf("span.txt")).size();
    const QStringList lines = Lines(PathOf("span.txt"));
    EXPECT_EQ(lines[1], "2.2000000000000002 220");
    EXPECT_EQ(lines[31], "2.5 250");

    const struct {
        int64_t first, last;
        size_t rows;
        uint64_t firstIndex;
    } spans[] = {{280, 400, 20, 280}, {-5, 3, 4, 0}, {400, 500, 0, 300}};
    for (const auto &span : spans) {
        const ChartData data = tovanek::chart::TakeChartData(viewport(), span.first, span.last);
        ASSERT_EQ(data.traces.size(), 1u);
        EXPECT_EQ(data.traces[0].size(), span.rows) << span.first;
        EXPECT_EQ(data.firstIndex, span.firstIndex) << span.first;
    }
}

}  // namespace
