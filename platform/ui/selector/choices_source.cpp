// Calls a source's size-then-fill functions and splits the ", "-separated lists they write.
#include "selector/choices_source.h"

#include <vector>

namespace tovanek::ui {
namespace {

// Each query goes through FetchText, which hides the size-then-fill calls, and the text it returns
// is split into Qt lists. Refresh replaces the stored choices and machines. ExpandInOrder and
// Compact instead ask the callbacks afresh each time and leave the stored lists alone, and NamedIn
// is ExpandInOrder with order and repeats dropped.
const QString kSeparator = QStringLiteral(", ");

// The list may grow between asking for its size and filling the buffer (a device found meanwhile),
// so a fill that no longer fits is asked for once more.
template <typename Fill>
int32_t FetchText(Fill fill, QString &text) {
    int32_t status = -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int32_t size = fill(nullptr, 0);
        // A size of 0 counts as a failure too and becomes -1, so the caller's text is left
        // untouched.
        if (size <= 0) return size < 0 ? size : -1;
        std::vector<char> buffer(static_cast<size_t>(size));
        status = fill(buffer.data(), static_cast<uint32_t>(size));
        if (status == 0) {
            // Reads up to the first NUL, so the size a source reports has to leave room for the
            // terminator.
            text = QString::fromUtf8(buffer.data());
            return 0;
        }
    }
    return status;
}

QStringList SplitList(const QString &text) { return text.split(kSeparator, Qt::SkipEmptyParts); }

QList<MachineState> ParseMachines(const QString &text) {
    QList<MachineState> machines;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        // Splits at the first ": " only: "rack: busy: 2" gives "rack" and "busy: 2". A line
        // without it, or starting with it, is dropped.
        if (colon > 0) machines.append({line.left(colon), line.mid(colon + 2)});
    }
    return machines;
}

}  // namespace

int32_t ChoicesSource::Refresh() {
    QString text;
    const int32_t status = FetchText([this](char *buffer, uint32_t size) { return source_.listChoices(buffer, size); },
                                     text);
    if (status != 0) return status;
    choices_ = SplitList(text);
    QString machines;
    const auto listMachines = [this](char *buffer, uint32_t size) { return source_.listMachines(buffer, size); };
    // Machines are optional: if they cannot be read, the earlier ones stay and Refresh still
    // succeeds, since the choices were read.
    if (source_.listMachines && FetchText(listMachines, machines) == 0) machines_ = ParseMachines(machines);
    return status;
}

QSet<QString> ChoicesSource::NamedIn(const QString &text) const {
    const QStringList named = ExpandInOrder(text);
    return QSet<QString>(named.begin(), named.end());
}

QStringList ChoicesSource::ExpandInOrder(const QString &text) const {
    QStringList named;
    for (const QString &entry : text.split(QLatin1Char(','))) {
        const QByteArray utf8 = entry.trimmed().toUtf8();
        QString expanded;
        if (utf8.isEmpty()) continue;
        const auto expand = [&](char *buffer, uint32_t size) { return source_.expandText(utf8.constData(), buffer, size); };
        if (FetchText(expand, expanded) == 0) named.append(SplitList(expanded));
    }
    return named;
}

QString ChoicesSource::Compact(const QStringList &picked) const {
    const QString joined = picked.join(kSeparator);
    if (!source_.compactChoices) return joined;
    // Named here so that the bytes outlive both calls the lambda makes.
    const QByteArray utf8 = joined.toUtf8();
    QString compact;
    const auto fill = [&](char *buffer, uint32_t size) { return source_.compactChoices(utf8.constData(), buffer, size); };
    return FetchText(fill, compact) == 0 ? compact : joined;
}

}  // namespace tovanek::ui
