// Reading control values and setting attributes: types, the 255-byte text cut, and refused arguments.
#include <QAbstractButton>
#include <QFrame>
#include <QLineEdit>
#include <cmath>
#include <cstring>
#include <limits>

#include "callback_recorder.h"
#include "panel/panel_registry.h"
#include "chart/strip_chart.h"
#include "ui.h"

using namespace tovanek::test;
using tovanek::ui::FindControlAs;
using tovanek::chart::StripChart;

namespace {

using Values = GoodPanelTest;

// Reads values from a loaded panel and sets attributes, axis ranges and chart points on it, with
// valid and with refused arguments. Each control is addressed by its number: 6 holds text, 7 a
// double, 12 an unsigned integer, 13 is a button, 15 a chart and 16 a frame. After refused calls
// the tests look at the widgets themselves, because an error code alone does not show that nothing
// was changed.
TEST_F(Values, EachControlGivesItsType) {
    char text[256];
    double number = 0;
    uint32_t whole = 0;
    ASSERT_EQ(UiGetValue(panel, 6, text), UI_SUCCESS);
    EXPECT_STREQ(text, "Sim1/ai0:1");
    ASSERT_EQ(UiGetValue(panel, 7, &number), UI_SUCCESS);
    EXPECT_EQ(number, -2.5);
    ASSERT_EQ(UiGetValue(panel, 12, &whole), UI_SUCCESS);
    EXPECT_EQ(whole, 250u);
    EXPECT_EQ(UiGetValue(panel, 30, &number), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(UiGetValueSized(panel, 6, nullptr, UI_TEXT_VALUE_SIZE), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiGetValue(panel, 99, &number), UI_ERR_BAD_CONTROL);
    EXPECT_EQ(UiGetValue(panel + 1000, 6, &number), UI_ERR_BAD_PANEL);
}

// The caller's size bounds every write: text is cut to it, a number that does not fit is refused.
TEST_F(Values, SmallBuffersAreNeverOverrun) {
    char guarded[8];
    // The fill makes any stray write visible. 0x7F is positive in a signed char as well, so
    // comparing it with the int constant works whether char is signed or not.
    std::memset(guarded, 0x7F, sizeof guarded);
    // A size of 4 leaves room for three characters and the terminator, so "Sim1/ai0:1" becomes
    // "Sim" and index 4 is the first byte outside the limit.
    ASSERT_EQ(UiGetValue(panel, 6, guarded, 4), UI_SUCCESS);
    EXPECT_STREQ(guarded, "Sim");
    EXPECT_EQ(guarded[4], 0x7F);
    // A number cannot be cut usefully as text can, so one byte too few is an error. Writing seven
    // bytes anyway would change guarded[4], which is checked at the end.
    EXPECT_EQ(UiGetValueSized(panel, 7, guarded, sizeof(double) - 1), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiGetValueSized(panel, 12, guarded, sizeof(uint32_t) - 1), UI_ERR_BAD_VALUE);
    // Size 0 has no room even for the terminator, so it is refused rather than treated as an empty
    // text.
    EXPECT_EQ(UiGetValueSized(panel, 6, guarded, 0), UI_ERR_BAD_VALUE);
    EXPECT_EQ(guarded[4], 0x7F);
}

// The text must end within 256 bytes and never in the middle of a character.
TEST_F(Values, LongTextIsCutAtACharacterBoundaryWithin256Bytes) {
    struct Case {
        QString text;
        size_t expectedLength;
    };
    // Of the 256 bytes one is the terminator, which leaves 255. One-byte characters fill all of
    // them; two-byte ones stop at 127 × 2 = 254; one byte followed by three-byte characters stops
    // at 1 + 84 × 3 = 253, since another would need 256.
    const Case cases[] = {{QString(300, QLatin1Char('a')), 255}, {QString(200, QChar(0x00E9)), 254},
                          {QStringLiteral("a") + QString(100, QChar(0x20AC)), 253}};
    for (const Case &c : cases) {
        FindControlAs<QLineEdit>(panel, 6)->setText(c.text);
        // Larger than the 256-byte limit, so that a write past it lands in the buffer and can be
        // seen.
        char buffer[300];
        std::memset(buffer, 0x7F, sizeof buffer);
        ASSERT_EQ(UiGetValue(panel, 6, buffer), UI_SUCCESS);
        EXPECT_EQ(std::strlen(buffer), c.expectedLength);
        // An incomplete character decodes to the replacement character, which encodes to other
        // bytes, so the round trip differs if the cut split one.
        EXPECT_TRUE(QString::fromUtf8(buffer).toUtf8() == QByteArray(buffer)) << "cut inside a character";
        EXPECT_EQ(buffer[256], 0x7F) << "wrote past 256 bytes";
    }
}

TEST_F(Values, ColourPaintsFramesAndButtons) {
    ASSERT_EQ(UiSetAttribute(panel, 16, UI_ATTR_COLOR, 0x0000FF), UI_SUCCESS);
    auto *swatch = FindControlAs<QFrame>(panel, 16);
    EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(0, 0, 255));
    // Qt paints a plain widget's Window colour only when it fills its own background, so the
    // palette entry alone would not be visible.
    EXPECT_TRUE(swatch->autoFillBackground());
    ASSERT_EQ(UiSetAttribute(panel, 13, UI_ATTR_COLOR, 0x00FF00), UI_SUCCESS);
    EXPECT_EQ(FindControlAs<QAbstractButton>(panel, 13)->palette().color(QPalette::Button), QColor(0, 255, 0));
}

TEST_F(Values, ChartAttributesTakeEffect) {
    auto *chart = FindControlAs<StripChart>(panel, 15);
    ASSERT_EQ(UiSetAttribute(panel, 15, UI_ATTR_XAXIS_GAIN, 0.01), UI_SUCCESS);
    // Minus one is an accepted precision although negative, while 400 is refused further down.
    ASSERT_EQ(UiSetAttribute(panel, 15, UI_ATTR_XPRECISION, -1), UI_SUCCESS);
    ASSERT_EQ(UiSetAttribute(panel, 15, UI_ATTR_NUM_TRACES, 4), UI_SUCCESS);
    EXPECT_EQ(chart->xGain(), 0.01);
    EXPECT_EQ(chart->xPrecision(), -1);
    EXPECT_EQ(chart->traceCount(), 4);
}

// The value is held as a double for every case; isDouble tells which C type must be passed on.
struct RefusedAttribute {
    const char *what;
    int control;
    int attribute;
    bool isDouble;
    double value;
    int expected;
};

// Attributes chosen at run time, unknown ones included, go through the unchecked variadic entry point.
int SetAttribute(int panel, const RefusedAttribute &attempt) {
    // A variadic call carries no type information, so the argument must have the type the receiver
    // reads for that attribute. Passing the stored double for an integer attribute would be
    // undefined behaviour, hence the cast in the other branch.
    if (attempt.isDouble) return UiSetAttributeVariadic(panel, attempt.control, attempt.attribute, attempt.value);
    return UiSetAttributeVariadic(panel, attempt.control, attempt.attribute, static_cast<int>(attempt.value));
}

TEST_F(Values, RefusedAttributesChangeNothing) {
    const RefusedAttribute cases[] = {
        {"unknown attribute", 15, 9999, false, 1, UI_ERR_BAD_ATTRIBUTE},
        {"traces on a button", 13, UI_ATTR_NUM_TRACES, false, 2, UI_ERR_BAD_ATTRIBUTE},
        {"gain on a button", 13, UI_ATTR_XAXIS_GAIN, true, 1, UI_ERR_BAD_ATTRIBUTE},
        {"enabled on a chart", 15, UI_ATTR_ENABLED, false, 1, UI_ERR_BAD_ATTRIBUTE},
        {"no traces", 15, UI_ATTR_NUM_TRACES, false, 0, UI_ERR_BAD_VALUE},
        {"too many traces", 15, UI_ATTR_NUM_TRACES, false, 65537, UI_ERR_BAD_VALUE},
        {"NaN gain", 15, UI_ATTR_XAXIS_GAIN, true, std::nan(""), UI_ERR_BAD_VALUE},
        {"negative gain", 15, UI_ATTR_XAXIS_GAIN, true, -1, UI_ERR_BAD_VALUE},
        {"absurd precision", 15, UI_ATTR_XPRECISION, false, 400, UI_ERR_BAD_VALUE},
        {"dimmed 2", 13, UI_ATTR_DIMMED, false, 2, UI_ERR_BAD_VALUE},
        {"negative colour", 16, UI_ATTR_COLOR, false, -1, UI_ERR_BAD_VALUE},
        {"colour above 24 bits", 16, UI_ATTR_COLOR, false, 0x1000000, UI_ERR_BAD_VALUE},
        {"unknown control", 99, UI_ATTR_DIMMED, false, 1, UI_ERR_BAD_CONTROL},
    };
    auto *chart = FindControlAs<StripChart>(panel, 15);
    for (const RefusedAttribute &attempt : cases) EXPECT_EQ(SetAttribute(panel, attempt), attempt.expected) << attempt.what;
    // These are the values the panel file loaded, and no case above uses one of them, so a refused
    // call that still took effect would show here.
    EXPECT_EQ(chart->traceCount(), 1);
    EXPECT_EQ(chart->xGain(), 1.0);
    EXPECT_EQ(chart->xPrecision(), 0);
    EXPECT_TRUE(FindControlAs<QAbstractButton>(panel, 13)->isEnabled());
    EXPECT_FALSE(FindControlAs<QFrame>(panel, 16)->autoFillBackground());
    EXPECT_EQ(UiSetAttribute(panel + 1000, 13, UI_ATTR_DIMMED, 1), UI_ERR_BAD_PANEL);
}

struct BadAppend {
    const char *what;
    int count, startIndex, skipCount, dataType;
    bool nullValues;
};

TEST_F(Values, BadChartAppendsAreRefusedAndChangeNothing) {
    const double values[] = {1, 2, 3};
    // Each case breaks one argument and keeps the others valid, so its refusal cannot come from a
    // different check.
    const BadAppend cases[] = {
        {"integer data type", 1, 0, 0, 3, false}, {"negative count", -1, 0, 0, UI_VAL_DOUBLE, false},
        {"negative start", 1, -1, 0, UI_VAL_DOUBLE, false}, {"negative skip", 1, 0, -2, UI_VAL_DOUBLE, false},
        {"no values", 1, 0, 0, UI_VAL_DOUBLE, true},
    };
    for (const BadAppend &bad : cases)
        EXPECT_EQ(UiAppendChartPoints(panel, 15, bad.nullValues ? nullptr : values, bad.count, bad.startIndex,
                                      bad.skipCount, bad.dataType),
                  UI_ERR_BAD_VALUE)
            << bad.what;
    EXPECT_EQ(FindControlAs<StripChart>(panel, 15)->Trace(0).size(), 0u);
    // A null pointer is accepted when the count is zero, unlike the null case above, which asks
    // for one value.
    EXPECT_EQ(UiAppendChartPoints(panel, 15, nullptr, 0, 0, 0, UI_VAL_DOUBLE), UI_SUCCESS);
    EXPECT_EQ(UiAppendChartPoints(panel, 13, values, 1, 0, 0, UI_VAL_DOUBLE), UI_ERR_BAD_CONTROL);
}

TEST_F(Values, BadChartAxisRangesAreRefusedAndChangeNothing) {
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(UiSetAxisRange(panel, 15, UI_YAXIS, UI_MANUAL, 1, 1), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetAxisRange(panel, 15, UI_YAXIS, UI_MANUAL, 2, 1), UI_ERR_BAD_VALUE);
    // NaN compares false with everything, so a test for minimum >= maximum would let it through;
    // infinity passes an order test as well. Both need a check of their own.
    EXPECT_EQ(UiSetAxisRange(panel, 15, UI_YAXIS, UI_MANUAL, nan, 1), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetAxisRange(panel, 15, UI_YAXIS, UI_MANUAL, 0, infinity), UI_ERR_BAD_VALUE);
    EXPECT_EQ(UiSetAxisRange(panel, 15, 0, UI_MANUAL, 0, 1), UI_ERR_BAD_ATTRIBUTE);
    EXPECT_EQ(UiSetAxisRange(panel, 15, UI_YAXIS, 1, 0, 1), UI_ERR_BAD_ATTRIBUTE);
    EXPECT_EQ(UiSetAxisRange(panel, 13, UI_YAXIS, UI_MANUAL, 0, 1), UI_ERR_BAD_CONTROL);
    auto *chart = FindControlAs<StripChart>(panel, 15);
    // The range from the panel file must have survived all the refused calls.
    EXPECT_EQ(chart->yMinimum(), -10);
    EXPECT_EQ(chart->yMaximum(), 10);
}

}  // namespace
