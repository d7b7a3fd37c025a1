// The panel's labels: a plain text wider than its room is shortened on screen, never the window widened.
#ifndef TOVANEK_UI_ELIDING_LABEL_H
#define TOVANEK_UI_ELIDING_LABEL_H

#include <QLabel>

namespace tovanek::ui {

// A status line may be hundreds of characters long (a folder path, a driver's message); as a label it
// would set the window's minimum width past the screen, and that width would be saved. This label asks
// for no more than an ellipsis as its minimum, keeps its text whole in text(), and shows the whole text
// in its tool tip while the screen shows it shortened.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // A screen reader is given the whole text as the label's description, beside the name it has.
    void ShowPlainText(const QString &text);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool IsElidable() const;
    QRect TextArea() const;
    bool IsShortened() const;
    void UpdateToolTip();

    bool toolTipIsText_ = false;
    QString ownToolTip_;
};

}  // namespace tovanek::ui

#endif
