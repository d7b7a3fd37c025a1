// The strip across the top of the window while it shows a recording: which file, how long, and a
// button that closes it.
#ifndef TOVANEK_UI_REVIEW_REVIEW_BANNER_H
#define TOVANEK_UI_REVIEW_REVIEW_BANNER_H

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace tovanek::ui {

class ReviewBanner : public QFrame {
    Q_OBJECT

public:
    explicit ReviewBanner(QWidget *parent);
    void SetText(const QString &text);
    QString Text() const { return text_->text(); }
    QPushButton &CloseButton() { return *close_; }

signals:
    void closeRequested();

private:
    QLabel *text_;
    QPushButton *close_;
};

}  // namespace tovanek::ui

#endif
