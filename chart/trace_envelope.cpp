// Both reductions give the same columns, so a picture walked point by point and one read from the
// extents land on the same pixels; the walk keeps no more than the column it is in.
#include "chart/trace_envelope.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_view.h"

namespace tovanek::chart {
namespace {

// Takes the values of one column in order; NaN gaps are left out of its range.
class ColumnReduction {
public:
    void Start(int64_t column, double first, bool joinsPrevious) {
        ink_ = {static_cast<int>(column), first, NAN, NAN, first, joinsPrevious};
    }
    void Add(double value) {
        ink_.last = value;
        if (std::isnan(value)) return;
        if (!(value >= ink_.lowest)) ink_.lowest = value;
        if (!(value <= ink_.highest)) ink_.highest = value;
    }
    void FinishInto(std::vector<ColumnInk> &columns) const {
        if (!std::isnan(ink_.lowest)) columns.push_back(ink_);
    }

private:
    ColumnInk ink_;
};

bool BothHeld(double before, double after) { return !std::isnan(before) && !std::isnan(after); }

// A column's edge in the summarised span takes its group's edge point when the column's edge is the
// group's, as it is when a column spans whole groups; otherwise the group's mean stands in.
double EdgeValue(const TraceHistory &history, int64_t index, bool leftEdge) {
    if (index < 0 || index >= static_cast<int64_t>(history.OldestIndex())) return PointAt(history, index);
    const GroupSummary *group = history.SummaryAt(static_cast<uint64_t>(index));
    if (!group) return NAN;
    const uint64_t offset = static_cast<uint64_t>(index) % SummaryRing::kGroupPoints;
    if (leftEdge && offset == 0) return group->first;
    if (!leftEdge && offset == SummaryRing::kGroupPoints - 1) return group->last;
    return group->Mean();
}

QPointF AtX(QPointF from, QPointF to, double x) {
    return {x, from.y() + (to.y() - from.y()) * (x - from.x()) / (to.x() - from.x())};
}

// Only the points just off either edge lie outside, at the ends of a line that reaches into the plot. A drawing's clip may be
// dropped by the file format, so the line stops at the edges itself.
void ClipEnds(QPolygonF &line, int width) {
    if (line[0].x() < 0) line[0] = AtX(line[0], line[1], 0);
    const qsizetype last = line.size() - 1;
    if (line[last].x() > width) line[last] = AtX(line[last - 1], line[last], width);
}

}  // namespace

void WalkColumns(const TraceHistory &history, const ScaleMap &map, int64_t fromIndex, std::vector<ColumnInk> &columns) {
    columns.clear();
    const auto oldest = static_cast<int64_t>(history.OldestIndex());
    const int64_t from = std::max({fromIndex, map.FirstIndex(0) - 1, oldest});
    const int64_t to = std::min(map.FirstIndex(map.width), static_cast<int64_t>(history.totalAppended()) - 1);
    ColumnReduction reduction;
    double previous = NAN;
    int64_t nextColumnStart = from;
    for (int64_t index = from; index <= to; ++index) {
        const double value = history.At(static_cast<size_t>(index - oldest));
        if (index >= nextColumnStart) {
            if (index > from) reduction.FinishInto(columns);
            const int64_t column = map.Column(index);
            nextColumnStart = map.FirstIndex(column + 1);
            reduction.Start(column, value, BothHeld(previous, value));
        }
        reduction.Add(value);
        previous = value;
    }
    if (to >= from) reduction.FinishInto(columns);
}

// The columns just off either edge hold only the one point that joins the line to that edge, as in a walk.
void SummariseColumns(const TraceHistory &history, const ScaleMap &map, std::vector<ColumnInk> &columns) {
    SummariseColumns(history, map, -1, columns);
}

void SummariseColumns(const TraceHistory &history, const ScaleMap &map, int fromColumn, std::vector<ColumnInk> &columns) {
    columns.clear();
    for (int column = std::max(fromColumn, -1); column <= map.width; ++column) {
        const int64_t first = column < 0 ? map.FirstIndex(0) - 1 : map.FirstIndex(column);
        const int64_t end = column == map.width ? first + 1 : map.FirstIndex(column + 1);
        float lowest = 0, highest = 0;
        if (end <= std::max<int64_t>(first, 0)) continue;
        if (!history.Extent(static_cast<uint64_t>(std::max<int64_t>(first, 0)), static_cast<uint64_t>(end), lowest, highest)) continue;
        const double firstValue = EdgeValue(history, first, true);
        const bool joins = column >= 0 && BothHeld(EdgeValue(history, first - 1, false), firstValue);
        columns.push_back({column, firstValue, lowest, highest, EdgeValue(history, end - 1, false), joins});
    }
}

bool ReachesSummaries(const TraceHistory &history, const ScaleMap &map, int64_t fromIndex) {
    return history.OldestSummarisedIndex() < history.OldestIndex() &&
           std::max(fromIndex, map.FirstIndex(0) - 1) < static_cast<int64_t>(history.OldestIndex());
}

void StrokeColumns(QPainter &painter, const std::vector<ColumnInk> &columns, const ScaleMap &map, std::vector<QLine> &lines) {
    lines.clear();
    for (size_t at = 0; at < columns.size(); ++at) {
        const ColumnInk &ink = columns[at];
        if (ink.joinsPrevious && at > 0) lines.emplace_back(columns[at - 1].column, map.Row(columns[at - 1].last), ink.column, map.Row(ink.first));
        lines.emplace_back(ink.column, map.Row(ink.highest), ink.column, map.Row(ink.lowest));
    }
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

void TraceColumns(QPainter &painter, const std::vector<ColumnInk> &columns, const ScaleMap &map, QPointF origin) {
    QPolygonF line;
    const auto finishLine = [&] {
        // A lone point is a line of no length, which a drawing may leave out.
        if (line.size() == 1) line << line.front();
        if (line.size() > 1 && line.back().x() >= 0 && line.front().x() <= map.width) {
            ClipEnds(line, map.width);
            line.translate(origin);
            painter.drawPolyline(line);
        }
        line.clear();
    };
    const auto add = [&](double x, double value) {
        if (std::isnan(value)) return;
        const QPointF point(x, map.Row(value) + 0.5);
        if (line.isEmpty() || line.back() != point) line << point;
    };
    for (const ColumnInk &ink : columns) {
        if (!ink.joinsPrevious) finishLine();
        const double x = ink.column + 0.5;
        add(x, ink.first);
        add(x, ink.highest);
        add(x, ink.lowest);
        add(x, ink.last);
    }
    finishLine();
}

}  // namespace tovanek::chart
