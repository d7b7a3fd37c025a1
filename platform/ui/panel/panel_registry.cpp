// Panel handles, and finding a panel's controls by id.
#include "panel/panel_registry.h"

namespace tovanek::ui {

int PanelRegistry::Add(std::unique_ptr<Panel> panel) {
    const int handle = nextHandle_++;
    // Kept in the panel as well, since ConnectPanelEvents reads it from there to address events.
    panel->handle = handle;
    panels_[handle] = std::move(panel);
    return handle;
}

Panel *PanelRegistry::Find(int handle) const {
    const auto found = panels_.find(handle);
    return found == panels_.end() ? nullptr : found->second.get();
}

std::unique_ptr<Panel> PanelRegistry::Take(int handle) {
    // Extracting moves the panel out without destroying it; the caller then owns it, and events
    // still queued for the handle find no panel.
    auto node = panels_.extract(handle);
    return node ? std::move(node.mapped()) : nullptr;
}

Panel *FindPanel(int panel) {
    PanelRegistry *panels = ActivePanels();
    return panels ? panels->Find(panel) : nullptr;
}

QWidget *FindPanelWidget(int panel) {
    Panel *found = FindPanel(panel);
    return found ? found->root.get() : nullptr;
}

ControlLookup FindControl(int panel, int control) {
    if (!ActivePanels()) return {nullptr, UI_ERR_NOT_INITIALISED};
    Panel *found = FindPanel(panel);
    if (!found) return {nullptr, UI_ERR_BAD_PANEL};
    const auto entry = found->controls.find(control);
    // A control whose widget has been destroyed keeps its entry, but its QPointer reads null, so
    // it is reported like an unknown id.
    if (entry == found->controls.end() || !entry->second) return {nullptr, UI_ERR_BAD_CONTROL};
    return {entry->second.data(), UI_SUCCESS};
}

}  // namespace tovanek::ui
