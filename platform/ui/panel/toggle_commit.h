// A checkable button commits on every change of its state, whoever made the change.
#ifndef TOVANEK_UI_TOGGLE_COMMIT_H
#define TOVANEK_UI_TOGGLE_COMMIT_H

#include <QAbstractButton>
#include <functional>

namespace tovanek::ui {

// Calls `commit` once per change of `button`'s state: a click, a key, an accessible action or restored
// settings alike. A click also emits `clicked`, so only the state change is listened to.
void ConnectToggleCommit(QAbstractButton &button, std::function<void()> commit);
// Sets the state for the program itself, which already knows it: no commit, neither for `button` nor
// for an exclusive partner that this unchecks.
void SetToggleQuietly(QAbstractButton &button, bool checked);

}  // namespace tovanek::ui

#endif
