// UiMakeTextSelector: a text control gains completion and a "choose" button with a dialog, fed by a source.
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "panel/panel_registry.h"
#include "run_time.h"
#include "selector/choice_completer.h"
#include "selector/channel_browser.h"
#include "selector/choices_source.h"
#include "selector/legend_preview.h"
#include "selector/value_size_validator.h"
#include "ui.h"

using namespace tovanek::ui;

namespace {

const char *const kChooseActionName = "chooseChannelsAction";

// The other selectors of the same window, so that the browser can mark what they already use.
QList<QLineEdit *> OtherSelectors(QLineEdit *edit) {
    QList<QLineEdit *> others;
    for (QLineEdit *other : edit->window()->findChildren<QLineEdit *>())
        if (other != edit && other->findChild<QAction *>(kChooseActionName)) others.append(other);
    return others;
}

void MarkOtherSelectors(ChannelBrowser &browser, QLineEdit *edit, const ChoicesSource &source) {
    QStringList users;
    QSet<QString> used;
    for (QLineEdit *other : OtherSelectors(edit)) {
        users.append(other->accessibleName().isEmpty() ? other->objectName() : other->accessibleName());
        used.unite(source.NamedIn(other->text()));
    }
    browser.MarkUsedBy(users.join(QStringLiteral(", ")), used);
}

void Choose(QLineEdit *edit, ChoicesSource &source, bool multiSelect) {
    const auto lister = [&source](QStringList &choices, QList<MachineState> &machines) {
        if (source.Refresh() != 0) return false;
        choices = source.Choices();
        machines = source.Machines();
        return true;
    };
    ChannelBrowser browser(lister, multiSelect, edit->window());
    browser.Pick(source.NamedIn(edit->text()));
    MarkOtherSelectors(browser, edit, source);
    if (browser.exec() != QDialog::Accepted) return;
    const QString text = source.Compact(browser.Picked());
    if (text.size() > edit->maxLength() || !ValueSizeValidator::Fits(text)) {
        QMessageBox::warning(edit->window(), QObject::tr("Too many channels"),
                             QObject::tr("The chosen channels do not fit in %1 characters.").arg(edit->maxLength()));
        return;
    }
    edit->setText(text);
}

void AddChooseAction(QLineEdit *edit, std::shared_ptr<ChoicesSource> source, bool multiSelect) {
    QAction *choose = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogListView), QLineEdit::TrailingPosition);
    choose->setObjectName(kChooseActionName);
    choose->setText(QObject::tr("Choose channels"));
    // The button beside the text takes no keyboard focus, so the field itself opens the browser.
    choose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    choose->setShortcutContext(Qt::WidgetShortcut);
    choose->setToolTip(QObject::tr("Choose channels (Alt+Down)"));
    QObject::connect(choose, &QAction::triggered, edit, [=] { Choose(edit, *source, multiSelect); });
    for (QToolButton *button : edit->findChildren<QToolButton *>())
        if (button->defaultAction() == choose) button->setAccessibleName(choose->text());
}

bool IsComplete(const UiTextChoicesSource *source) { return source && source->listChoices && source->expandText; }

// The text is read into a value of UI_TEXT_VALUE_SIZE bytes; a field that held more would have its list
// cut there, in the middle of a channel's name, whatever the panel file set as its length.
void LimitToTheValueSize(QLineEdit *edit) {
    edit->setMaxLength(std::min(edit->maxLength(), UI_TEXT_VALUE_SIZE - 1));
    edit->setValidator(new ValueSizeValidator(edit));
}

}  // namespace

extern "C" int UiMakeTextSelector(int panel, int control, int multiSelect, const UiTextChoicesSource *source) {
    return Guarded([&]() -> int {
        const ControlLookup found = FindControl(panel, control);
        if (found.status != UI_SUCCESS) return found.status;
        auto *edit = qobject_cast<QLineEdit *>(found.widget);
        if (!edit) return UI_ERR_BAD_CONTROL;
        if (!IsComplete(source)) return UI_ERR_BAD_VALUE;
        if (edit->findChild<QAction *>(kChooseActionName)) return UI_SUCCESS;
        auto choices = std::make_shared<ChoicesSource>(*source);
        const int32_t status = choices->Refresh();
        if (status < 0) return status;
        LimitToTheValueSize(edit);
        new ChoiceCompleter(choices, edit);
        AddChooseAction(edit, choices, multiSelect != 0);
        PreviewChannelsInLegends(edit, control, choices);
        return UI_SUCCESS;
    });
}
