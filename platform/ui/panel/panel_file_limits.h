// How much a panel file may hold, checked before Qt's form reader sees it.
//
// The form reader recurses once per nested element and keeps every widget it reads, so a file that is
// only deep or only large can crash the program or take minutes and gigabytes before it is refused.
// The limits stand far above the built-in panel (23 KB, 36 widgets, 3 deep) and are in the README and
// the usage text.
#ifndef TOVANEK_UI_PANEL_FILE_LIMITS_H
#define TOVANEK_UI_PANEL_FILE_LIMITS_H

#include <QByteArray>
#include <QString>

namespace tovanek::ui {

constexpr qint64 kPanelFileMaxBytes = 1 << 20;
constexpr int kPanelMaxWidgets = 4096;
constexpr int kPanelMaxWidgetDepth = 64;
// Layouts and items nest between widgets, and other elements may nest on their own.
constexpr int kPanelMaxElementDepth = 256;

// Empty when the form keeps within every limit, else the limit it breaks. XML that is not well formed
// passes where its fault lies before any limit, so that the form reader names that fault.
QString PanelFormBreach(const QByteArray &form);

}  // namespace tovanek::ui

#endif
