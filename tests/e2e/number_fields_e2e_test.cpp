// The real program's numeric fields under a German desktop, typed into as an operator would: one decimal
// point throughout, a decimal comma taken as the point, and a number out of range refused where it shows.
#include <QAbstractSpinBox>
#include <QLocale>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cstdint>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "panel/panel_registry.h"
#include "program_session.h"
#include "ui.h"

using tovanek::ui::FindControlAs;

namespace {

QAbstractSpinBox *Field(int control) { return FindControlAs<QAbstractSpinBox>(acquisitionState.panelHandle, control); }

// Replaces the field's text with the keys typed, then Enter.
void Type(int control, const QString &keys) {
    QAbstractSpinBox *field = Field(control);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, keys);
    QTest::keyClick(field, Qt::Key_Return);
}

// As the program reads it.
double ValueOf(int control) {
    if (qobject_cast<QSpinBox *>(Field(control))) {
        uint32_t whole = 0;
        UiGetValue(acquisitionState.panelHandle, control, &whole);
        return whole;
    }
    double value = 0;
    UiGetValue(acquisitionState.panelHandle, control, &value);
    return value;
}

// The locale is the process's default, as a desktop in German gives it, so no generated system locale
// is needed.
class GermanDesktop : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(GermanDesktop, FieldsShowAndTakeOneDecimalPointAndNeverThousandsMarks) {
    const int status = ProgramSession::Run([](ProgramSession &program) {
        EXPECT_EQ(Field(PANEL_MIN_A)->text().toStdString(), "-10.000 V");
        Type(PANEL_MAX_A, "2.5");
        EXPECT_EQ(ValueOf(PANEL_MAX_A), 2.5);
        EXPECT_EQ(Field(PANEL_MAX_A)->text().toStdString(), "2.500 V");
        Type(PANEL_MIN_A, "-1,25");
        EXPECT_EQ(ValueOf(PANEL_MIN_A), -1.25);
        EXPECT_EQ(Field(PANEL_MIN_A)->text().toStdString(), "-1.250 V");
        program.Close();
    });
    EXPECT_EQ(status, 0);
}

struct RefusedNumber {
    const char *name;
    int control;
    const char *typed;
    const char *shownWhileTyping;
    const char *takes;  // what the warning says the field takes
    double valueBefore;
    friend void PrintTo(const RefusedNumber &refused, std::ostream *out) { *out << refused.name; }
};

class RefusedNumberOnAGermanDesktop : public GermanDesktop, public ::testing::WithParamInterface<RefusedNumber> {};

// The number stays as typed and the field says what it takes; Enter brings back the value from before
// the edit, not one cut from the keystrokes, and says what was refused, to the eye and to a screen
// reader. A good number afterwards puts the field's own tool tip back.
TEST_P(RefusedNumberOnAGermanDesktop, StaysVisibleAndKeepsTheValueFromBeforeTheEdit) {
    const int status = ProgramSession::Run([](ProgramSession &program) {
        const RefusedNumber &refused = GetParam();
        QAbstractSpinBox *field = Field(refused.control);
        const QString ownToolTip = field->toolTip();
        const QString textBefore = field->text();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, refused.typed);
        EXPECT_EQ(field->text().toStdString(), refused.shownWhileTyping);
        EXPECT_TRUE(field->toolTip().contains(refused.takes)) << field->toolTip().toStdString();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(ValueOf(refused.control), refused.valueBefore);
        EXPECT_EQ(field->text(), textBefore);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_TRUE(QToolTip::text().startsWith(QString(refused.shownWhileTyping) + " refused"))
            << QToolTip::text().toStdString();
        EXPECT_EQ(field->accessibleDescription(), QToolTip::text());
        Type(refused.control, "5");
        EXPECT_EQ(ValueOf(refused.control), 5.0);
        EXPECT_EQ(field->toolTip(), ownToolTip);
        EXPECT_TRUE(field->accessibleDescription().isEmpty()) << field->accessibleDescription().toStdString();
        program.Close();
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedNumberOnAGermanDesktop,
                         ::testing::Values(RefusedNumber{"OutOfRange", PANEL_MAX_A, "2000", "2000 V",
                                                         "-1000.000 V to 1000.000 V", 10},
                                           RefusedNumber{"DecimalsInAWholeNumberField", PANEL_INTERVAL_A, "1,5",
                                                         "1,5 ms", "whole numbers, 1 ms to 2147483647 ms", 100}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
