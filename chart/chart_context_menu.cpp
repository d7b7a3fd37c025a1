// Export is the operator's own action, so its dialogs and their failures stay inside the run time:
// the program is neither asked nor told.
#include "chart/chart_context_menu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QThreadPool>
#include <memory>

#include "chart/chart_export.h"
#include "chart/chart_svg.h"
#include "chart/chart_viewport.h"

namespace tovanek::chart {
namespace {

bool IsMenuKey(const QKeyEvent &key) {
    return key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

void ReportFailure(QWidget *parent, const QString &error) {
    QMessageBox::warning(parent, "Export failed", error);
}

const QString kPngFilter = "PNG image (*.png)";
const QString kSvgFilter = "SVG drawing (*.svg)";

// The typed extension decides the format, whichever filter is picked: a name that says .svg holds a
// drawing. Only a name without an extension takes the picked filter's.
QString WithExtension(const QString &path, const QString &filter) {
    if (!QFileInfo(path).suffix().isEmpty()) return path;
    return path + (filter == kSvgFilter ? ".svg" : ".png");
}

bool SaveInFormatOfName(ChartViewport &chart, const QString &path, QString &error) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == "svg") return SaveChartSvg(chart, path, error);
    if (extension == "png") return SaveChartImage(chart, path, error);
    error = QString("%1: .%2 is not an image format the chart saves; name the file .png or .svg")
                .arg(path, QFileInfo(path).suffix());
    return false;
}

}  // namespace

ChartContextMenu::ChartContextMenu(ChartViewport &chart) : QObject(&chart.Widget()), chart_(chart) {
    chart.Widget().setFocusPolicy(Qt::StrongFocus);
    chart.Widget().installEventFilter(this);
}

bool ChartContextMenu::eventFilter(QObject *watched, QEvent *event) {
    if (watched != &chart_.Widget()) return false;
    if (event->type() == QEvent::ContextMenu) {
        Open(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::KeyPress && IsMenuKey(*static_cast<QKeyEvent *>(event))) {
        Open(chart_.Widget().mapToGlobal(chart_.Widget().rect().center()));
        return true;
    }
    return false;
}

void ChartContextMenu::Open(QPoint globalPosition) {
    QMenu menu(&chart_.Widget());
    menu.addAction("Save &image…", this, &ChartContextMenu::SaveImage);
    menu.addAction("&Copy image", this, [this] { CopyChartImage(chart_); });
    if (rows_) menu.addAction("Save &data…", this, [this] { SaveData(false); });
    const ChartCursors &cursors = chart_.Cursors();
    if (rows_ && cursors.Position(ChartCursors::Measure::A) && cursors.Position(ChartCursors::Measure::B))
        menu.addAction("Save data &between A and B…", this, [this] { SaveData(true); });
    menu.exec(globalPosition);
}

void ChartContextMenu::SaveImage() {
    QString filter = kPngFilter;
    const QString path = QFileDialog::getSaveFileName(&chart_.Widget(), "Save image", "chart.png", kPngFilter + ";;" + kSvgFilter, &filter);
    if (path.isEmpty()) return;
    QString error;
    if (!SaveInFormatOfName(chart_, WithExtension(path, filter), error)) ReportFailure(&chart_.Widget(), error);
}

// Copying the points is quick, but ten minutes of them make hundreds of megabytes of text: that is
// written on the thread pool, so the ticks go on, and only a failure comes back, to the chart if it is
// still there. The pool finishes a save in progress before the program ends.
void ChartContextMenu::SaveData(bool betweenCursors) {
    const QString title = betweenCursors ? "Save data between A and B" : "Save data";
    const QString path =
        QFileDialog::getSaveFileName(&chart_.Widget(), title, rows_->SuggestedName(), rows_->FileFilter());
    if (path.isEmpty()) return;
    const ChartCursors &cursors = chart_.Cursors();
    const auto a = cursors.Position(ChartCursors::Measure::A), b = cursors.Position(ChartCursors::Measure::B);
    auto data = std::make_shared<const ChartData>(betweenCursors && a && b ? TakeChartData(chart_, *a, *b)
                                                                           : TakeChartData(chart_));
    if (!data->error.empty()) return ReportFailure(&chart_.Widget(), QString("%1: %2").arg(path, QString::fromStdString(data->error)));
    QPointer<QWidget> chart(&chart_.Widget());
    QThreadPool::globalInstance()->start([data, rows = rows_, path, chart] {
        QString error;
        if (WriteChartData(*data, *rows, path, error)) return;
        QMetaObject::invokeMethod(
            qApp, [chart, error] { if (chart) ReportFailure(chart, error); }, Qt::QueuedConnection);
    });
}

}  // namespace tovanek::chart
