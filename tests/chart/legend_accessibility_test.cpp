// The legend read through the accessibility bus, as a screen reader walks it, while its rows change.
#include <QAccessible>
#include <QStringList>
#include <QTest>

#include "chart_fixture.h"

using namespace tovanek::test;
using tovanek::chart::TraceLegend;

namespace {

QStringList accessibilityWarnings;

void KeepAccessibilityWarnings(QtMsgType, const QMessageLogContext &, const QString &message) {
    if (message.contains(QLatin1String("Accessible"))) accessibilityWarnings.append(message);
}

// What a bridge to the bus does with each event: finds the object or child it is about and reads it.
// A bridge also tells where the object sits in its parent, and a client then asks the parent for it.
void ReadEventLikeABridge(QAccessibleEvent *event) {
    QAccessibleInterface *about = event->accessibleInterface();
    if (!about) return;
    (void)about->text(QAccessible::Name);
    (void)about->text(QAccessible::Description);
    if (QAccessibleInterface *parent = about->parent()) {
        const int place = parent->indexOfChild(about);
        if (place >= 0) (void)parent->child(place);
    }
}

// Every node under `node`, each asked for its name and role as a screen reader would; the count.
int WalkAccessibleTree(QAccessibleInterface *node) {
    if (!node) return 0;
    (void)node->text(QAccessible::Name);
    (void)node->role();
    int walked = 1;
    for (int child = 0; child < node->childCount(); ++child) walked += WalkAccessibleTree(node->child(child));
    return walked;
}

class LegendOnTheBus : public ChartTest {
protected:
    void SetUp() override {
        accessibilityWarnings.clear();
        previous = qInstallMessageHandler(KeepAccessibilityWarnings);
        QAccessible::installUpdateHandler(ReadEventLikeABridge);
        QAccessible::setActive(true);
        ChartTest::SetUp();
    }
    void TearDown() override {
        chart.reset();
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        qInstallMessageHandler(previous);
    }
    QtMessageHandler previous = nullptr;
};

TEST_F(LegendOnTheBus, EveryRowIsReachableWithoutWarningsAsTheTraceCountChanges) {
    chart->setTraceCount(2);
    Show();
    auto *legend = chart->findChild<TraceLegend *>();
    ASSERT_NE(legend, nullptr);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(legend);
    ASSERT_NE(list, nullptr);
    legend->setFocus();
    for (int traces : {2, 5, 1, 3}) {
        chart->setTraceCount(traces);
        QTest::keyClick(legend, Qt::Key_End);
        QTest::keyClick(legend, Qt::Key_Space);
        QTest::keyClick(legend, Qt::Key_Home);
        QTest::qWait(20);
        EXPECT_EQ(list->childCount(), traces);
        EXPECT_GE(WalkAccessibleTree(QAccessible::queryAccessibleInterface(chart.get())), traces);
    }
    EXPECT_TRUE(accessibilityWarnings.isEmpty()) << accessibilityWarnings.join('\n').toStdString();
}

}  // namespace
