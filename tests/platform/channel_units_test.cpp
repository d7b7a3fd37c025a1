// Channel units: calibration points, the settings file, the TOML file, what a group's chart takes, and
// the channel table driven by keyboard.
#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "callback_recorder.h"
#include "chart/strip_chart.h"
#include "units/calibration_dialog.h"
#include "units/channel_unit.h"
#include "units/channel_units_dialog.h"
#include "units/chart_units.h"
#include "units/units_file.h"
#include "units/units_store.h"

using namespace tovanek::test;
using namespace tovanek::ui;
using tovanek::chart::StripChart;
using tovanek::chart::TraceScaling;

namespace {

// A store with one group in °C and a channel of each kind: aliased and scaled, in another unit, plain.
UnitsStore OvenStore() {
    UnitsStore store;
    store.SetGroupUnit("A", "°C");
    // The four values are alias, unit, scale and offset, and a shown value is volts times scale
    // plus offset: 0.75 V on this channel reads 25 °C.
    store.SetChannel("Sim1/ai0", {"Oven top", "°C", 100, -50});
    store.SetChannel("Sim1/ai1", {"", "bar", 2, 0});
    // An empty unit means the channel takes its group's unit, so this one does not clash with °C
    // as the bar channel does.
    store.SetChannel("bench2.ads1/ai0", {"Door", "", 0.5, 1e-3});
    return store;
}

// Points XDG_CONFIG_HOME at a temporary directory for the length of each test, so that saving and
// loading units never touches the settings of the user who runs the tests.
class ChannelUnitsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(configHome.isValid());
        // Has to be read before the next line replaces it, as TearDown puts this value back.
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
        UiTest::TearDown();
    }
    QString PathOf(const QString &name) const { return configHome.filePath(name); }
    // Returns the full path, ready for the reader under test. The file is closed when the local
    // QFile goes out of scope, so its contents are on disk before the caller opens it.
    QString Write(const QString &name, const QByteArray &text) const {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    QTemporaryDir configHome;
    QByteArray savedConfigHome;
};

TEST(CalibrationPoints, TwoPointsGiveScaleAndOffsetAndPointsThatMakeNoLineAreRefused) {
    struct Case {
        double volts1, value1, volts2, value2;
        std::optional<std::pair<double, double>> scaling;
        const char *error;
    };
    // The points may come in either order and the scale may be negative. For 4 V = 20 and 0.5 V =
    // 0 the scale is 20 / 3.5 and the offset 0 - 0.5 * 20 / 3.5 = -20 / 7. Equal values give scale
    // 0, and 1e300 over 1e-300 overflows to infinity; both are refused with the same message.
    const Case cases[] = {
        {0, -50, 1, 50, std::pair{100.0, -50.0}, ""},
        {4, 20, 0.5, 0, std::pair{20.0 / 3.5, -20.0 / 7.0}, ""},
        {1, 10, 2, 5, std::pair{-5.0, 15.0}, ""},
        {1, 10, 1, 20, std::nullopt, "the two calibration points need different voltages"},
        {0, 3, 1, 3, std::nullopt, "the scale must be a number other than 0"},
        {NAN, 3, 1, 4, std::nullopt, "every calibration value must be a number"},
        {0, 0, 1e-300, 1e300, std::nullopt, "the scale must be a number other than 0"},
    };
    for (const Case &c : cases) {
        QString error;
        const auto line = ScalingThrough(c.volts1, c.value1, c.volts2, c.value2, error);
        // Must be an ASSERT: the branch below dereferences both optionals on the strength of this
        // match.
        ASSERT_EQ(line.has_value(), c.scaling.has_value()) << c.volts1 << " " << c.volts2;
        if (line) {
            EXPECT_NEAR(line->scale, c.scaling->first, 1e-12);
            EXPECT_NEAR(line->offset, c.scaling->second, 1e-12);
            // Putting both voltages back through the line checks the result independently of the
            // expected scale and offset.
            EXPECT_NEAR(line->scale * c.volts1 + line->offset, c.value1, 1e-9);
            EXPECT_NEAR(line->scale * c.volts2 + line->offset, c.value2, 1e-9);
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(GroupScalings, AChartTakesAliasesAndScalingsAndAChannelInAnotherUnitStaysInVolts) {
    const UnitsStore store = OvenStore();
    // Names and scalings line up by position with the channels asked for. The bar channel cannot
    // share a °C axis, so it keeps scale 1 and offset 0 and its name gains (V). Sim1/ai2 is not in
    // the store and passes through unchanged.
    const GroupScaling shown = store.ForGroup("A", {"Sim1/ai0", "Sim1/ai1", "bench2.ads1/ai0", "Sim1/ai2"});
    EXPECT_EQ(shown.unit, "°C");
    EXPECT_EQ(shown.names, (QStringList{"Oven top", "Sim1/ai1 (V)", "Door", "Sim1/ai2"}));
    EXPECT_EQ(shown.scalings, (std::vector<TraceScaling>{{100, -50}, {1, 0}, {0.5, 1e-3}, {1, 0}}));
    EXPECT_FALSE(store.Conflict("A", "Sim1/ai1", store.Channel("Sim1/ai1")).isEmpty());

    // A group that sets nothing takes the names as they came and no scalings at all.
    const GroupScaling plain = store.ForGroup("B", {"Sim2/ai0", "Sim2/ai1"});
    EXPECT_EQ(plain.unit, "V");
    EXPECT_EQ(plain.names, (QStringList{"Sim2/ai0", "Sim2/ai1"}));
    EXPECT_TRUE(plain.scalings.empty());
}

TEST_F(ChannelUnitsTest, TheStoreIsRememberedInTheSettingsFileBesideThePanelState) {
    // Runs before anything is saved, so it shows that an absent settings file loads as an empty
    // store.
    EXPECT_EQ(LoadChannelUnits(), UnitsStore{});
    ASSERT_TRUE(SaveChannelUnits(OvenStore()));
    EXPECT_EQ(LoadChannelUnits(), OvenStore());
    EXPECT_TRUE(QFile::exists(configHome.filePath("tovanek/settings.ini")));
}

TEST_F(ChannelUnitsTest, AUnitsFileRoundTripsAndABadOneNamesFileAndPlace) {
    QString error;
    ASSERT_TRUE(WriteUnitsFile(OvenStore(), PathOf("units.toml"), error)) << error.toStdString();
    const std::optional<UnitsStore> read = ReadUnitsFile(PathOf("units.toml"), error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, OvenStore());

    struct Bad {
        QByteArray text;
        QString says;
    };
    const Bad bad[] = {
        {"[channels.\"Sim1/ai0\"]\nscale = \n", "line 2, column"},
        {"[channels.\"Sim1/ai0\"]\nunit = \"bar\"\nsclae = 2\n", "line 3, column 9: unknown key \"sclae\""},
        {"[channels.\"Sim1/ai0\"]\nscale = 0\n",
         "line 1, column 1: channel \"Sim1/ai0\": the scale must be a number other than 0"},
        {"[channels.\"Sim1/ai0\"]\nscale = \"2\"\n", "line 2, column 9: \"scale\" must be a number"},
        {"[groups]\nA = 3\n", "line 2, column 5: a group's unit must be text"},
        {"title = \"x\"\n", "line 1, column 9: unknown key \"title\""},
    };
    for (const Bad &b : bad) {
        const QString path = Write("bad.toml", b.text);
        EXPECT_FALSE(ReadUnitsFile(path, error)) << b.text.toStdString();
        EXPECT_TRUE(error.startsWith(path + ", ")) << error.toStdString();
        EXPECT_TRUE(error.contains(b.says)) << error.toStdString();
    }
    // With no file there is no line or column to name, so only the leading path is checked.
    EXPECT_FALSE(ReadUnitsFile(PathOf("absent.toml"), error));
    EXPECT_TRUE(error.startsWith(PathOf("absent.toml"))) << error.toStdString();
}

TEST_F(ChannelUnitsTest, TheTableImportsAFileWholeAndABadFileChangesNothing) {
    ChannelUnitsDialog dialog("A", {"Sim1/ai0", "Sim1/ai2"}, OvenStore(), nullptr);
    QString error;
    // The scale of 3 is valid and comes before the bad offset, so an import that applied entries
    // as it read them would already have changed the store.
    EXPECT_FALSE(dialog.ImportFrom(Write("bad.toml", "[channels.\"Sim1/ai2\"]\nscale = 3\noffset = \"x\"\n"), error));
    EXPECT_EQ(dialog.Model().Store(), OvenStore()) << "nothing of a bad file is taken, not even its good lines";
    ASSERT_TRUE(dialog.ExportTo(PathOf("out.toml"), error));
    // Starts from an empty store and lists only Sim1/ai0, so equality with OvenStore below shows
    // that export and import also carry channels that have no row in the table.
    ChannelUnitsDialog other("A", {"Sim1/ai0"}, UnitsStore{}, nullptr);
    ASSERT_TRUE(other.ImportFrom(PathOf("out.toml"), error)) << error.toStdString();
    EXPECT_EQ(other.Model().Store(), OvenStore());
    EXPECT_EQ(other.GroupUnit().text(), "°C");
}

TEST_F(ChannelUnitsTest, TheTableIsEditedByKeyboardRefusesBadNumbersAndWaitsForOneUnit) {
    UnitsStore store;
    store.SetGroupUnit("A", "°C");
    ChannelUnitsDialog dialog("A", {"Sim1/ai0", "Sim1/ai1"}, store, nullptr);
    dialog.show();
    dialog.activateWindow();
    // Key events and focus need an active window; without this wait the typing below could go
    // nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTableView &table = dialog.Table();
    EXPECT_EQ(table.accessibleName(), "Group A channel table");
    EXPECT_EQ(dialog.Model().index(0, ChannelTableModel::kVolts).data().toString(), "–") << "no chart, no live value";

    // Edits one cell as an operator would: F2 opens the editor, Ctrl+A selects the old text so
    // that typing replaces it, and Return commits. The row must exist, and the helper returns only
    // once the editor is gone, so the caller can read the store at once.
    const auto Type = [&](int row, int column, const QString &text) {
        table.setFocus();
        const QModelIndex cell = dialog.Model().index(row, column);
        table.setCurrentIndex(cell);
        QTest::keyClick(&table, Qt::Key_F2);
        QWidget *editor = table.indexWidget(cell);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits an edit ended by Return from its event queue.
        ASSERT_TRUE(QTest::qWaitFor([&] { return table.indexWidget(cell) == nullptr; }));
    };
    Type(0, ChannelTableModel::kScale, "100");
    Type(0, ChannelTableModel::kOffset, "-50");
    Type(0, ChannelTableModel::kName, "Oven top");
    EXPECT_EQ(dialog.Model().Store().Channel("Sim1/ai0"), (ChannelUnit{"Oven top", "", 100, -50}));

    // A decimal comma is refused rather than read as 2 or 25.
    Type(1, ChannelTableModel::kScale, "2,5");
    EXPECT_TRUE(dialog.Problem().text().contains("Sim1/ai1: \"2,5\" is not a number"))
        << dialog.Problem().text().toStdString();
    dialog.Model().RefreshLive();
    EXPECT_TRUE(dialog.Problem().text().contains("is not a number")) << "the live values leave the refusal standing";
    Type(1, ChannelTableModel::kScale, "0");
    EXPECT_TRUE(dialog.Problem().text().contains("other than 0"));
    // Neither refused entry reached the store: the channel still has its default values.
    EXPECT_EQ(dialog.Model().Store().Channel("Sim1/ai1"), ChannelUnit{});

    // The unit itself is accepted into the table, but it differs from the group's, so OK stays
    // disabled until one of the two changes.
    Type(1, ChannelTableModel::kUnit, "bar");
    EXPECT_FALSE(dialog.OkButton().isEnabled());
    EXPECT_TRUE(dialog.Problem().text().startsWith("Sim1/ai1 is in bar, but group A shows °C"))
        << dialog.Problem().text().toStdString();
    dialog.GroupUnit().setFocus();
    // No Return is pressed here, so the conflict has to be checked again as the group's unit is
    // typed.
    QTest::keyClick(&dialog.GroupUnit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&dialog.GroupUnit(), "bar");
    EXPECT_TRUE(dialog.OkButton().isEnabled()) << "Sim1/ai0 has no unit of its own: it takes the group's";
    EXPECT_TRUE(dialog.Problem().text().isEmpty());
}

TEST_F(ChannelUnitsTest, CalibrationByKeyboardSetsTheCurrentRowAndPointsThatMakeNoLineKeepTheDialogOpen) {
    ChannelUnitsDialog dialog("A", {"Sim1/ai0", "Sim1/ai1"}, UnitsStore{}, nullptr);
    // Calibrate works on the current row, so this choice decides that Sim1/ai1 receives the
    // result.
    dialog.Table().setCurrentIndex(dialog.Model().index(1, ChannelTableModel::kName));
    QString refusal;
    // Calibrate blocks while its dialog is open, so the typing is queued first and runs in that
    // dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto *calibration = dialog.findChild<CalibrationDialog *>();
        ASSERT_NE(calibration, nullptr);
        // Takes the texts in the order voltage, value, voltage, value. Field number / 2 picks the
        // point and an even number picks its voltage, so text 2 goes to the voltage of the second
        // point. Return in the last field then tries to accept the dialog.
        const auto Enter = [&](const QStringList &texts) {
            int field = 0;
            for (const QString &text : texts) {
                QLineEdit &edit = calibration->Field(field / 2, field % 2 == 0);
                edit.setFocus();
                QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(&edit, text);
                ++field;
            }
            QTest::keyClick(&calibration->Field(1, false), Qt::Key_Return);
        };
        Enter({"1", "20", "1", "30"});
        // Copied while the dialog is still open, because the second attempt succeeds and closes
        // it.
        refusal = calibration->Problem().text();
        // Also proves that the refusal kept the dialog open. The scale is 100 / (4.5 - 0.5) = 25
        // and the offset 0 - 25 * 0.5 = -12.5.
        Enter({"0.5", "0", "4.5", "100"});
    });
    dialog.Calibrate();
    EXPECT_EQ(refusal, "The two calibration points need different voltages.");
    EXPECT_EQ(dialog.Model().Store().Channel("Sim1/ai1"), (ChannelUnit{"", "", 25, -12.5}));
    EXPECT_EQ(dialog.Model().Store().Channel("Sim1/ai0"), ChannelUnit{});
}

TEST_F(ChannelUnitsTest, AChartTakesItsGroupsUnitsAndTheTableReadsItsNewestValuesBackInVolts) {
    // ChannelUnits() hands out the store shared by the whole process. It is filled before
    // ApplyChannelUnits, which takes no store of its own, and emptied at the end so that later
    // tests do not inherit these units.
    ChannelUnits() = OvenStore();
    StripChart chart;
    chart.setGroup("A");
    chart.setTraceCount(2);
    ApplyChannelUnits(chart, {"Sim1/ai0", "Sim1/ai2"});
    EXPECT_EQ(chart.LegendNames(), (QStringList{"Oven top", "Sim1/ai2"}));
    EXPECT_EQ(chart.Unit(), "°C");
    const double volts[] = {0.75, -2};
    chart.Append(volts, 2, 0, 0);

    // The rows are deliberately in another order than the chart's traces, so values have to be
    // matched by channel name. Sim1/ai0 is trace 0 but row 1: it shows 0.75 in volts and 100 *
    // 0.75 - 50 = 25 as its value, while the unscaled Sim1/ai2 shows -2 in both columns.
    ChannelTableModel table("A", {"Sim1/ai2", "Sim1/ai0", "Sim9/ai9"}, OvenStore(), &chart);
    const auto Live = [&](int row) {
        return QStringList{table.index(row, ChannelTableModel::kVolts).data().toString(),
                           table.index(row, ChannelTableModel::kValue).data().toString()};
    };
    EXPECT_EQ(Live(0), (QStringList{"-2", "-2"}));
    EXPECT_EQ(Live(1), (QStringList{"0.75", "25"}));
    EXPECT_EQ(Live(2), (QStringList{"–", "–"})) << "a channel the chart does not show has no live value";
    ChannelUnits() = UnitsStore{};
}

}  // namespace
