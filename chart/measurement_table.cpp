// A read-only table: it is reached with Tab and read cell by cell, and its description says it all at once.
#include "chart/measurement_table.h"

#include <QHeaderView>

#include "chart/analysis_text.h"

namespace tovanek::chart {

MeasurementTable::MeasurementTable(QWidget *parent) : QTableWidget(parent) {
    setAccessibleName("Measurements");
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::TabFocus);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Starts hidden, and Show below only fills the cells, so whoever uses the table has to make it
    // visible.
    hide();
}

void MeasurementTable::Show(const MeasuredSpan &span, const std::string &unit) {
    const QStringList headings = MeasurementHeadings(unit);
    setColumnCount(static_cast<int>(headings.size()));
    setHorizontalHeaderLabels(headings);
    // Setting both counts before the loop drops the cells of a larger earlier result, so no stale
    // row or column stays behind.
    setRowCount(static_cast<int>(span.rows.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const QStringList cells = MeasurementCells(span.rows[static_cast<size_t>(row)]);
        for (int column = 0; column < columnCount(); ++column) {
            QTableWidgetItem *shown = item(row, column);
            // Only a cell without an item gets a new one, which the table owns from setItem on;
            // later updates just replace its text.
            if (!shown) setItem(row, column, shown = new QTableWidgetItem);
            // MeasurementCells has to give at least as many texts as there are headings, since
            // columnCount() comes from the headings.
            shown->setText(cells[column]);
        }
    }
    setToolTip(MeasuredSpanTitle(span));
    setAccessibleDescription(DescribeMeasurements(span, unit));
}

QString MeasurementTable::Cell(int row, int column) const {
    const QTableWidgetItem *shown = item(row, column);
    return shown ? shown->text() : QString();
}

}  // namespace tovanek::chart
