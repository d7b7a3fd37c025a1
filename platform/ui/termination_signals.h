// Turns SIGINT and SIGTERM into a Qt signal on the run time's thread.
#ifndef TOVANEK_UI_TERMINATION_SIGNALS_H
#define TOVANEK_UI_TERMINATION_SIGNALS_H

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace tovanek::ui {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; `installed()` says whether that worked.
    TerminationSignals();
    ~TerminationSignals() override;
    bool installed() const { return notifier_ != nullptr; }

signals:
    void terminationRequested();

private:
    void Drain();
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tovanek::ui

#endif
