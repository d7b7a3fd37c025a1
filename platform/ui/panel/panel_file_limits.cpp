// One streaming pass with counters: the check itself must not recurse or keep what it reads.
#include "panel/panel_file_limits.h"

#include <QXmlStreamReader>

namespace tovanek::ui {

QString PanelFormBreach(const QByteArray &form) {
    QXmlStreamReader xml(form);
    int elementDepth = 0, widgetDepth = 0, widgets = 0;
    // A fault in the XML ends this loop just as the end of the text does, and the result is then
    // empty.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const bool isWidget = xml.name() == QLatin1String("widget");
        if (token == QXmlStreamReader::EndElement) {
            // Depths fall again at a closing tag, while the widget count only grows: a root with
            // 100 children reaches widget depth 2 but a count of 101.
            --elementDepth;
            if (isWidget) --widgetDepth;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (++elementDepth > kPanelMaxElementDepth)
            return QString("elements nested more than %1 deep").arg(kPanelMaxElementDepth);
        if (!isWidget) continue;
        if (++widgetDepth > kPanelMaxWidgetDepth)
            return QString("widgets nested more than %1 deep").arg(kPanelMaxWidgetDepth);
        if (++widgets > kPanelMaxWidgets) return QString("more than %1 widgets").arg(kPanelMaxWidgets);
    }
    return {};
}

}  // namespace tovanek::ui
