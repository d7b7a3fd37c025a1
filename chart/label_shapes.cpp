// The time labels change as the picture scrolls, so the shapes are forgotten once there are more than
// a long run's axes ever show at once.
#include "chart/label_shapes.h"

namespace tovanek::chart {
namespace {

constexpr qsizetype kMostShapes = 512;

}  // namespace

LabelShapes::LabelShapes() : metrics_(font_) {}

void LabelShapes::Fit(const QFont &font) {
    if (font == font_) return;
    font_ = font;
    metrics_ = QFontMetrics(font);
    shapes_.clear();
}

int LabelShapes::Width(const QString &text) { return ShapeOf(text).width; }

QString LabelShapes::WithDigitsAsZeros(QString text) {
    for (QChar &character : text)
        if (character.isDigit()) character = u'0';
    return text;
}

void LabelShapes::Draw(QPainter &painter, const QRect &box, Qt::Alignment horizontal, const QString &text) {
    const Shape &shape = ShapeOf(text);
    qreal left = box.x();
    if (horizontal & Qt::AlignRight) left += box.width() - shape.width;
    if (horizontal & Qt::AlignHCenter) left += (box.width() - shape.width) / 2.0;
    painter.drawStaticText(QPointF(left, box.y()), shape.text);
}

LabelShapes::Shape &LabelShapes::ShapeOf(const QString &text) {
    const auto found = shapes_.find(text);
    if (found != shapes_.end()) return *found;
    if (shapes_.size() >= kMostShapes) shapes_.clear();
    Shape shape{metrics_.horizontalAdvance(text), QStaticText(text)};
    shape.text.setTextFormat(Qt::PlainText);
    return *shapes_.insert(text, shape);
}

}  // namespace tovanek::chart
