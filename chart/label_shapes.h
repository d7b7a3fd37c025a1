// Axis labels laid out once and reused: shaping a text costs far more than drawing it, and most labels
// stay the same from one frame to the next.
#ifndef TOVANEK_CHART_LABEL_SHAPES_H
#define TOVANEK_CHART_LABEL_SHAPES_H

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRect>
#include <QStaticText>
#include <QString>

namespace tovanek::chart {

class LabelShapes {
public:
    LabelShapes();
    // A new font forgets every label shaped in the old one.
    void Fit(const QFont &font);
    const QFontMetrics &Metrics() const { return metrics_; }
    // What QFontMetrics::horizontalAdvance gives.
    int Width(const QString &text);
    // Every digit as a zero: as wide in a font of even figures, and one shape for many numbers.
    static QString WithDigitsAsZeros(QString text);
    // Places the text in `box` as QPainter::drawText would with a horizontal alignment and the box one
    // line high.
    void Draw(QPainter &painter, const QRect &box, Qt::Alignment horizontal, const QString &text);

private:
    struct Shape {
        int width = 0;
        QStaticText text;
    };

    Shape &ShapeOf(const QString &text);

    QFont font_;
    QFontMetrics metrics_;
    QHash<QString, Shape> shapes_;
};

}  // namespace tovanek::chart

#endif
