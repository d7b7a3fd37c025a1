// Completion of the entry being typed in a comma-separated channel list.
#ifndef TOVANEK_UI_CHANNEL_COMPLETER_H
#define TOVANEK_UI_CHANNEL_COMPLETER_H

#include <QCompleter>
#include <QLineEdit>

namespace tovanek::ui {

// Owned by the line edit; offers channel names for the text after the last comma only.
class ChannelCompleter : public QCompleter {
    Q_OBJECT
public:
    ChannelCompleter(const QStringList &channels, QLineEdit *edit);

private:
    void OnTextEdited(const QString &text);
    void OnActivated(const QString &completion);

    QLineEdit *edit_;
};

}  // namespace tovanek::ui

#endif
