// A screen reader hears the banner's whole text as its name, and each change as it happens.
#include "review/review_banner.h"

#include <QAccessible>
#include <QHBoxLayout>

namespace tovanek::ui {

// Both children have this widget as parent, so Qt deletes them with it. A click only emits
// closeRequested: closing the recording is up to whoever connects to that signal.
ReviewBanner::ReviewBanner(QWidget *parent)
    : QFrame(parent), text_(new QLabel(this)), close_(new QPushButton("&Close recording", this)) {
    setObjectName("reviewBanner");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAccessibleName("Recording under review");
    text_->setObjectName("reviewText");
    // Plain text keeps a file name that holds markup characters from being drawn as rich text.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    close_->setObjectName("closeRecording");
    // Spelled without the ampersand, which in the label only marks the shortcut key.
    close_->setAccessibleName("Close recording");
    close_->setToolTip("Closes the recording and returns to acquisition");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(text_, 1);
    layout->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &ReviewBanner::closeRequested);
}

void ReviewBanner::SetText(const QString &text) {
    // Equal text returns early, so repeated calls with an unchanged text announce nothing to a
    // screen reader.
    if (text == text_->text()) return;
    text_->setText(text);
    text_->setAccessibleName(text);
    setAccessibleDescription(text);
    QAccessibleEvent changed(text_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

}  // namespace tovanek::ui
