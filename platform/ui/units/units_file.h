// The channel units as a TOML file, to share a bench's set-up or keep it beside its recordings.
#ifndef TOVANEK_UI_UNITS_UNITS_FILE_H
#define TOVANEK_UI_UNITS_UNITS_FILE_H

#include <QString>
#include <optional>

#include "units/units_store.h"

namespace tovanek::ui {

// The store read from `path`; none when the file cannot be read or holds anything it cannot use, with
// the reason naming the file, line and column in `error`.
std::optional<UnitsStore> ReadUnitsFile(const QString &path, QString &error);
// Writes the file whole or not at all; false with the reason naming the file.
bool WriteUnitsFile(const UnitsStore &store, const QString &path, QString &error);

}  // namespace tovanek::ui

#endif
