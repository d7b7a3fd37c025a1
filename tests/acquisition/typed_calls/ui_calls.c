/* The run time's calls as the program makes them, compiled as C and as C++; in C++ each WRONG_ variant
 * must be refused by the compiler. */
#include <stdint.h>

#include "ui.h"

int Calls(int panel)
{
    char text[UI_TEXT_VALUE_SIZE];
    double real = 0;
    uint32_t whole = 0;
    int status = UiSetAttribute(panel, 20, UI_ATTR_INTERVAL, 0.1);
    status |= UiSetAttribute(panel, 13, UI_ATTR_DIMMED, 1);
    status |= UiGetValue(panel, 6, text) | UiGetValue(panel, 7, &real) | UiGetValue(panel, 12, &whole);
#if defined(WRONG_INT_FOR_DOUBLE)
    status |= UiSetAttribute(panel, 20, UI_ATTR_INTERVAL, 1);
#elif defined(WRONG_DOUBLE_FOR_INT)
    status |= UiSetAttribute(panel, 20, UI_ATTR_ENABLED, 1.0);
#elif defined(WRONG_BARE_ATTRIBUTE_ID)
    status |= UiSetAttribute(panel, 20, 1270, 0.1);
#elif defined(WRONG_POINTER_WITHOUT_SIZE)
    char *pointer = text;
    status |= UiGetValue(panel, 6, pointer);
#elif defined(WRONG_VALUE_TYPE)
    int integer = 0;
    status |= UiGetValue(panel, 12, &integer);
#endif
    return status;
}
