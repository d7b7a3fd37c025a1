// The legend is a plain list on the plot's dark background, so that every trace colour reads as it does
// in the plot; it is rebuilt only when names, trace count or colours change, never on a tick.
#include "chart/trace_legend.h"

namespace tovanek::ui {
namespace {

const QColor kBackground(16, 20, 24);

}  // namespace

TraceLegend::TraceLegend(QWidget *parent) : QListWidget(parent) {
    setAccessibleName("Legend");
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kBackground);
    setPalette(colours);
}

void TraceLegend::Show(const QStringList &names, const TracePalette &palette, int traces) {
    clear();
    for (int trace = 0; trace < traces; ++trace) {
        const QString name = trace < names.size() && !names[trace].isEmpty() ? names[trace] : QString("Trace %1").arg(trace + 1);
        addItem(name);
        item(trace)->setForeground(palette.Colour(trace));
        item(trace)->setToolTip(name);
    }
}

QStringList TraceLegend::Names() const {
    QStringList names;
    for (int row = 0; row < count(); ++row) names << item(row)->text();
    return names;
}

}  // namespace tovanek::ui
