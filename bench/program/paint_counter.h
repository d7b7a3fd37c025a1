// Paints counted on a widget the benchmark did not build itself, such as a chart loaded from the panel.
#pragma once

#include <QObject>
#include <cstdint>

class QWidget;

namespace bench {

// The paints `widget` has received since this was first asked about it: the counter lives on as the
// widget's child, so that later calls read the same count.
uint64_t PaintsOf(QWidget &widget);

class PaintCounter : public QObject {
    Q_OBJECT

public:
    explicit PaintCounter(QWidget &widget);
    uint64_t paints() const { return paints_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    uint64_t paints_ = 0;
};

}  // namespace bench
