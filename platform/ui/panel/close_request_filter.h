// Keeps a panel's window open on a close request and hands the request to the panel callback instead.
#ifndef TOVANEK_UI_CLOSE_REQUEST_FILTER_H
#define TOVANEK_UI_CLOSE_REQUEST_FILTER_H

#include <QObject>

namespace tovanek::ui {

class CloseRequestFilter : public QObject {
    Q_OBJECT
public:
    CloseRequestFilter(int panel, QObject *parent) : QObject(parent), panel_(panel) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int panel_;
};

}  // namespace tovanek::ui

#endif
