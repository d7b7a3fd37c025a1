// Looks callbacks up by name in the table the program registered; the table ends with a NULL name.
#include "callback_table.h"

namespace tovanek::ui {
namespace {

const UiCallbackEntry *registeredTable = nullptr;

const UiCallbackEntry *FindEntry(std::string_view name) {
    for (const UiCallbackEntry *entry = registeredTable; entry && entry->name; ++entry)
        if (name == entry->name) return entry;
    return nullptr;
}

}  // namespace

void RegisterCallbackTable(const UiCallbackEntry *table) { registeredTable = table; }

UiControlCallback FindControlCallback(std::string_view name) {
    const UiCallbackEntry *entry = FindEntry(name);
    return entry ? entry->controlCallback : nullptr;
}

UiPanelCallback FindPanelCallback(std::string_view name) {
    const UiCallbackEntry *entry = FindEntry(name);
    return entry ? entry->panelCallback : nullptr;
}

}  // namespace tovanek::ui
