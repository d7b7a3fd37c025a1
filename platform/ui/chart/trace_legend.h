// The key beside a strip chart: every trace's channel name in the trace's colour, scrolling when long.
#ifndef TOVANEK_UI_TRACE_LEGEND_H
#define TOVANEK_UI_TRACE_LEGEND_H

#include <QListWidget>
#include <QStringList>

#include "chart/trace_palette.h"

namespace tovanek::ui {

class TraceLegend : public QListWidget {
    Q_OBJECT

public:
    explicit TraceLegend(QWidget *parent = nullptr);
    // Lists `traces` entries; a trace without a name is called "Trace N".
    void Show(const QStringList &names, const TracePalette &palette, int traces);
    QStringList Names() const;
};

}  // namespace tovanek::ui

#endif
