// The channel browser on 2,000 channels of the real driver (four simulated devices of 500), and on a
// source with remote machines that are reached while it is open.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "callback_recorder.h"
#include "chart/strip_chart.h"
#include "chart/trace_legend.h"
#include "daq.h"
#include "panel/panel_registry.h"
#include "selector/channel_browser.h"
#include "ui.h"

using namespace tovanek::test;
using namespace tovanek::ui;

namespace {

// Channels the view shows under the current filter, as "<device>/<channel>".
QStringList ShownChannels(const QAbstractItemModel &shown) {
    // Walks three levels, machine, device and channel, and collects the leaves. Given the view's
    // own model, it sees just the rows the filter lets through, in display order.
    QStringList channels;
    for (int machine = 0; machine < shown.rowCount({}); ++machine) {
        const QModelIndex machineRow = shown.index(machine, 0, {});
        for (int device = 0; device < shown.rowCount(machineRow); ++device) {
            const QModelIndex deviceRow = shown.index(device, 0, machineRow);
            for (int channel = 0; channel < shown.rowCount(deviceRow); ++channel)
                channels.append(shown.index(channel, 0, deviceRow).data(ChannelTreeModel::kFilterRole).toString());
        }
    }
    return channels;
}

// Asks for the size with a null buffer, then fills one of that size; c_str() drops the terminator
// that the size includes. A result of zero or less becomes "status N", which no expected list
// equals.
QString ExpandedByTheDriver(const QString &list) {
    const QByteArray utf8 = list.toUtf8();
    const int32_t size = DaqExpandChannelList(utf8.constData(), nullptr, 0);
    if (size <= 0) return QStringLiteral("status %1").arg(size);
    std::string expanded(static_cast<size_t>(size), '\0');
    DaqExpandChannelList(utf8.constData(), expanded.data(), static_cast<uint32_t>(size));
    return QString::fromUtf8(expanded.c_str());
}

#ifdef TOVANEK_TEST_DRIVER
// Binds two fields of one panel to the driver's selector: control 6 is group A, whose browser the
// tests open, and control 2 is group B, whose text supplies the channels in use elsewhere.
class LargeChannelBrowser : public UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(configFolder.isValid());
        // The environment has to be set before anything calls the driver, so this precedes the run
        // time's start and both selectors.
        ConfigureTheDriver();
        UiTest::SetUp();
        QAccessible::setActive(true);
        panel = Load("two_selectors.ui");
        ASSERT_GT(panel, 0);
        groupA = FindControlAs<QLineEdit>(panel, 6);
        groupB = FindControlAs<QLineEdit>(panel, 2);
        // Set before the selector is made, because the idle legend test checks that existing text
        // is picked up at that moment.
        groupA->setText("Rack1/ai0:1");
        ASSERT_EQ(DaqMakeChannelSelector(panel, 6, 1), 0);
        ASSERT_EQ(DaqMakeChannelSelector(panel, 2, 1), 0);
    }
    // Four devices of 500 channels give the 2,000 the tests count on. The file is closed, and so
    // flushed, before the environment points to it.
    void ConfigureTheDriver() {
        const std::string config = configFolder.filePath("daq.toml").toStdString();
        std::ofstream toml(config);
        for (int device = 1; device <= 4; ++device) toml << "[[sim]]\nname = \"Rack" << device << "\"\nchannels = 500\n";
        toml.close();
        setenv("TOVANEK_DAQ_CONFIG", config.c_str(), 1);
        setenv("TOVANEK_DAQ_LIBRARY", TOVANEK_TEST_DRIVER, 1);
        setenv("TOVANEK_DAQ_IIO", "0", 1);
    }
    void TearDown() override {
        QAccessible::setActive(false);
        UiTest::TearDown();
    }
    // Opens group A's browser from the keyboard, hands it to `act`, then presses OK.
    void Browse(const std::function<void(ChannelBrowser &, ChannelTreeView &)> &act) {
        // The key press needs a focused field in an active window, so the window is shown,
        // activated and waited for first.
        groupA->window()->show();
        groupA->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(groupA->window()));
        groupA->setFocus();
        bool opened = false;
        // The timer must be queued before the key press, which blocks inside the dialog's event
        // loop; it fires in that loop once the browser is up. A failed ASSERT leaves only this
        // lambda, so `opened` stays false and the check after the key press reports it too.
        QTimer::singleShot(0, [&] {
            auto *browser = qobject_cast<ChannelBrowser *>(QApplication::activeModalWidget());
            ASSERT_NE(browser, nullptr);
            opened = true;
            act(*browser, *browser->findChild<ChannelTreeView *>());
            // Runs even when an ASSERT inside `act` has failed, since that returns from `act`
            // alone; otherwise the modal loop would keep the test waiting.
            browser->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        // Returns only after the dialog has closed, so callers can read the field's new text right
        // after Browse.
        QTest::keyClick(groupA, Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(opened) << "Alt+Down in the field opens the browser";
    }
    // Makes the row showing `channel` current, as arrow keys would leave it.
    static QModelIndex RowOf(ChannelTreeView &view, const QString &channel) {
        // The recursive match covers devices as well as channels, so both "Rack2" and "Rack2/ai3"
        // find a row. The match is exact: "Rack1/ai1" does not stop at ai10. A name the filter
        // hides gives an invalid index.
        const QModelIndexList found = view.model()->match(view.model()->index(0, 0, {}), ChannelTreeModel::kFilterRole, channel, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.first();
    }
    static void Click(ChannelTreeView &view, const QString &channel, Qt::KeyboardModifiers modifiers = {}) {
        const QModelIndex row = RowOf(view, channel);
        // A row outside the visible part has a rectangle outside the viewport, so the click would
        // miss it without scrolling first.
        view.scrollTo(row);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(row).center());
    }

    QTemporaryDir configFolder;
    int panel = 0;
    QLineEdit *groupA = nullptr;
    QLineEdit *groupB = nullptr;
};

TEST_F(LargeChannelBrowser, TheFilterNarrowsTheTreeAsYouType) {
    struct Case {
        const char *typed;
        qsizetype shown;
        const char *firstShown;
    };
    // "ai1" matches ai1, ai10 to ai19 and ai100 to ai199, which is 111 on each of four devices,
    // 444 in all. "Rack2/ai49" matches ai49 and ai490 to ai499, 11 channels. The other rows show
    // that case and surrounding spaces do not matter, and that an empty filter shows everything.
    const Case cases[] = {
        {"ai1", 4 * (1 + 10 + 100), "Rack1/ai1"},
        {"rack3", 500, "Rack3/ai0"},
        {"Rack2/ai49", 1 + 10, "Rack2/ai49"},
        {"  ai499 ", 4, "Rack1/ai499"},
        {"nothing like it", 0, ""},
        {"", 2000, "Rack1/ai0"},
    };
    Browse([&](ChannelBrowser &browser, ChannelTreeView &view) {
        auto *filter = browser.findChild<QLineEdit *>();
        EXPECT_EQ(filter->accessibleName(), "Filter channels");
        EXPECT_EQ(view.accessibleName(), "Channels");
        for (const Case &c : cases) {
            // Clearing keeps one case's text out of the next. For the empty case no keys follow,
            // so the clear alone has to bring the tree back.
            filter->clear();
            QTest::keyClicks(filter, c.typed);
            const QStringList shown = ShownChannels(*view.model());
            EXPECT_EQ(shown.size(), c.shown) << c.typed;
            EXPECT_EQ(shown.value(0), c.firstShown) << c.typed;
        }
    });
}

TEST_F(LargeChannelBrowser, PicksByDeviceRangeAndKeyWriteTheShortestListTheDriverReadsBack) {
    // This pick is not touched in the browser; it has to come in from the field's text and still
    // be there at the end.
    groupA->setText("Rack4/ai7");
    QStringList picked;
    Browse([&](ChannelBrowser &browser, ChannelTreeView &view) {
        view.setFocus();
        view.setCurrentIndex(RowOf(view, "Rack2"));
        QTest::keyClick(&view, Qt::Key_Space);  // the whole device
        QTest::keyClick(&view, Qt::Key_Space);  // and none of it again
        // The third press picks Rack2 again after the second dropped it, leaving its 500 channels
        // picked.
        QTest::keyClick(&view, Qt::Key_Space);
        Click(view, "Rack1/ai3");
        // Shift extends from the last click, so ai3 to ai9 are picked, seven channels. Dropping
        // ai5 next leaves six, written as ai3:4 and ai6:9.
        Click(view, "Rack1/ai9", Qt::ShiftModifier);
        Click(view, "Rack1/ai5");  // a click drops one from the range
        view.setCurrentIndex(RowOf(view, "Rack3/ai0"));
        // Shift+Down only extends the selection, to ai0, ai1 and ai2; the Space after it does the
        // picking.
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_Space);  // the three selected rows
        // Rack2 is fully picked by now, so this click drops one channel and leaves ai0 to ai498,
        // 499 of them.
        Click(view, "Rack2/ai499");
        // Copied while the browser is open, because the reference is valid only inside this
        // callback.
        picked = browser.Picked();
    });
    const QString written = groupA->text();
    // The list follows the tree's order, not the order of picking: Rack1 comes before Rack2,
    // although Rack2 was picked first.
    EXPECT_EQ(written, "Rack1/ai3:4, Rack1/ai6:9, Rack2/ai0:498, Rack3/ai0:2, Rack4/ai7");
    // Expanding the short form must give back exactly the picks, in the same order.
    EXPECT_EQ(ExpandedByTheDriver(written), picked.join(", "));
    EXPECT_EQ(picked.size(), 6 + 499 + 3 + 1);
}

TEST_F(LargeChannelBrowser, ChannelsOfTheOtherGroupAreMarked) {
    // Text in the other field is enough to mark its channels; group B's own browser is never
    // opened.
    groupB->setText("Rack1/ai2:3");
    Browse([&](ChannelBrowser &, ChannelTreeView &view) {
        EXPECT_EQ(RowOf(view, "Rack1/ai2").data(Qt::DisplayRole).toString(), "ai2 (used by Group B channels)");
        EXPECT_EQ(RowOf(view, "Rack1/ai3").data(Qt::AccessibleDescriptionRole).toString(), "Rack1/ai3, used by Group B channels");
        EXPECT_EQ(RowOf(view, "Rack1/ai4").data(Qt::DisplayRole).toString(), "ai4");
    });
}
// Until the chart has shown a point its legend lists the field's channels as the driver expands
// them, one row each with dashes for values; once it has, the rows belong to what was acquired.
TEST_F(LargeChannelBrowser, AnIdleLegendListsTheFieldsChannels) {
    auto *chart = FindControlAs<tovanek::chart::StripChart>(panel, 15);
    ASSERT_NE(chart, nullptr);
    // Looks up the legend's model on each call, so each check reads the rows as they are then.
    const auto legendRows = [chart] {
        QStringList rows;
        const QAbstractItemModel *model = chart->findChild<tovanek::chart::TraceLegend *>()->model();
        for (int row = 0; row < model->rowCount(); ++row) rows.append(model->index(row, 0).data().toString());
        return rows;
    };
    EXPECT_EQ(legendRows(), (QStringList{"Rack1/ai0", "Rack1/ai1"})) << "the field's text when the selector is made";
    struct Case {
        QString typed;
        QStringList rows;
    };
    // The first case keeps the typed order, so 3:1 counts down, and ai007 becomes ai7. In the
    // second, the unknown word and the unconfigured Rack9 are left out while the valid channel
    // stays. An empty field falls back to "Trace 1".
    const Case cases[] = {
        {"Rack2/ai3:1, Rack1/ai007", {"Rack2/ai3", "Rack2/ai2", "Rack2/ai1", "Rack1/ai7"}},
        {"Rack2/ai3, nonsense, Rack9/ai0", {"Rack2/ai3"}},
        {"", {"Trace 1"}},
    };
    for (const Case &c : cases) {
        // With the old text selected, the first key replaces it. The empty case sends no keys, so
        // it needs the explicit clear below.
        groupA->selectAll();
        QTest::keyClicks(groupA, c.typed);
        if (c.typed.isEmpty()) groupA->clear();
        EXPECT_EQ(legendRows(), c.rows) << c.typed.toStdString();
    }
    const QString dash = QString::fromUtf8("\u2013");
    const QStringList readouts = chart->findChild<tovanek::chart::TraceLegend *>()->model()->index(0, 0)
                                     .data(tovanek::chart::LegendModel::kReadoutsRole).toStringList();
    EXPECT_EQ(readouts, (QStringList{dash, dash, dash, dash}));

    const double value = 1.0;
    // A single point is enough to end the idle state; the three channels set afterwards must not
    // replace the acquired trace.
    chart->Append(&value, 1, 0, 0);
    groupA->setText("Rack3/ai0:2");
    EXPECT_EQ(legendRows(), (QStringList{"Trace 1"})) << "a chart that has shown points keeps its traces";
}
#endif

// A source with one remote machine that is reached only after the browser has opened.
bool benchReached = false;

// Follows the driver's size protocol: a null buffer or size 0 returns the bytes needed with the
// terminator, so "Sim1/ai0, Sim1/ai1" gives 19. A smaller buffer gets -30 and is left unwritten;
// otherwise the text is copied and 0 returned.
int32_t WriteList(const std::string &list, char *buffer, uint32_t size) {
    if (!buffer || size == 0) return static_cast<int32_t>(list.size() + 1);
    if (size < list.size() + 1) return -30;
    std::memcpy(buffer, list.c_str(), list.size() + 1);
    return 0;
}

// Reads the flag on each call, so a browser that asks again after it flips gets the two bench2
// channels as well.
int32_t ListBenchChoices(char *buffer, uint32_t size) {
    return WriteList(benchReached ? "Sim1/ai0, Sim1/ai1, bench2.ads1015/ai0, bench2.ads1015/ai1" : "Sim1/ai0, Sim1/ai1", buffer, size);
}

// Must change on the same flag as the choices, so that bench2 turns connected when its channels
// appear. The machine "far" ends refused and so never adds a channel.
int32_t ListBenchMachines(char *buffer, uint32_t size) {
    return WriteList(benchReached ? "bench2: connected\nfar: connection refused\n"
                                  : "bench2: still connecting\nfar: still connecting\n",
                     buffer, size);
}

int32_t ExpandNamesAsGiven(const char *text, char *buffer, uint32_t size) { return WriteList(text, buffer, size); }

class MachineBrowser : public GoodPanelTest {};

TEST_F(MachineBrowser, MachinesShowTheirStateAndFillInWhileOpen) {
    // The flag is a global that outlives a test, so it is reset before the source is first asked.
    benchReached = false;
    const UiTextChoicesSource source{ListBenchChoices, ExpandNamesAsGiven, nullptr, ListBenchMachines};
    ASSERT_EQ(UiMakeTextSelector(panel, 6, 1, &source), UI_SUCCESS);
    QLineEdit *edit = FindControlAs<QLineEdit>(panel, 6);
    edit->setText("Sim1/ai1");
    QStringList before;
    QStringList after;
    // Queued before the action is triggered, for the same reason as in Browse: the trigger below
    // blocks until the browser closes.
    QTimer::singleShot(0, [&] {
        auto *browser = qobject_cast<ChannelBrowser *>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        const QAbstractItemModel &tree = *browser->findChild<ChannelTreeView *>()->model();
        // No events are processed between this copy and the flip of the flag, so `before` holds
        // the state at opening.
        for (int row = 0; row < tree.rowCount({}); ++row) before.append(tree.index(row, 0, {}).data().toString());
        benchReached = true;
        // The wait runs the event loop, in which the open browser refreshes itself. Two local and
        // two bench2 channels make the four.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ShownChannels(tree).size() == 4; }, 3000));
        for (int row = 0; row < tree.rowCount({}); ++row) after.append(tree.index(row, 0, {}).data().toString());
        EXPECT_EQ(browser->Picked(), QStringList{"Sim1/ai1"}) << "a pick survives the refresh";
        // Closes the dialog and lets the blocked trigger below return; without it the test would
        // hang.
        browser->reject();
    });
    edit->actions().first()->trigger();
    // Channels without a machine prefix are grouped under "This machine". A connected machine
    // shows its bare name, while the other states follow in brackets.
    EXPECT_EQ(before, (QStringList{"This machine", "bench2 (still connecting)", "far (still connecting)"}));
    EXPECT_EQ(after, (QStringList{"This machine", "bench2", "far (connection refused)"}));
}

// A screen reader's toggle on a row acts as Space does: a channel, or a whole device, picked and dropped.
TEST_F(MachineBrowser, TheAccessibleToggleActionPicks) {
    QAccessible::setActive(true);
    // Built directly on a fixed source, without a field or a driver. The machine list stays empty,
    // so the rows are local ones.
    ChannelBrowser browser([](QStringList &choices, QList<MachineState> &) {
        choices = {"Sim1/ai0", "Sim1/ai1", "Sim2/ai0"};
        return true;
    }, true, nullptr);
    browser.show();
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(browser.findChild<ChannelTreeView *>());
    ASSERT_NE(tree, nullptr);
    // Takes the first row with that name, so callers need a name that occurs once: "ai1" does
    // here, while "ai0" exists under both devices. Returns false when no such row offers actions.
    const auto toggleRow = [tree](const QString &name) {
        for (int child = 0; child < tree->childCount(); ++child) {
            QAccessibleInterface *row = tree->child(child);
            if (row && row->text(QAccessible::Name) == name && row->actionInterface()) {
                row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(toggleRow("ai1"));
    EXPECT_EQ(browser.Picked(), QStringList{"Sim1/ai1"});
    // Sim2 has a single channel, so toggling the device row adds exactly Sim2/ai0 to the earlier
    // pick.
    ASSERT_TRUE(toggleRow("Sim2"));
    EXPECT_EQ(browser.Picked(), (QStringList{"Sim1/ai1", "Sim2/ai0"}));
    ASSERT_TRUE(toggleRow("ai1"));
    EXPECT_EQ(browser.Picked(), QStringList{"Sim2/ai0"});
    QAccessible::setActive(false);
}

// Drives the model directly, without a view. The first argument, false, selects single choice, so
// checking a second channel has to drop the first, even on another device.
TEST_F(MachineBrowser, SingleSelectionKeepsOnePick) {
    ChannelTree tree({"Sim1/ai0", "Sim1/ai1", "Sim2/ai0"}, {});
    ChannelTreeModel model(false, nullptr);
    model.Reset(tree);
    // Indexes nest as machine, device, channel: both devices sit under machine row 0, at rows 0
    // and 1.
    const QModelIndex sim1 = model.index(0, 0, model.index(0, 0, {}));
    const QModelIndex sim2 = model.index(1, 0, model.index(0, 0, {}));
    EXPECT_FALSE(model.flags(sim1) & Qt::ItemIsUserCheckable) << "no whole device with one channel to pick";
    model.setData(model.index(0, 0, sim1), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(0, 0, sim2), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(model.Tree().Picked(), QStringList{"Sim2/ai0"});
}

}  // namespace
