// How the run time gives a panel its recording review: when the panel file asks, and the FILE argument.
#ifndef TOVANEK_UI_REVIEW_REVIEW_SETUP_H
#define TOVANEK_UI_REVIEW_REVIEW_SETUP_H

#include <QWidget>

namespace tovanek::ui {

// Gives the panel a review when its root's dynamic property `reviewsRecordings` is true.
void SetUpReview(QWidget &root);
// Opens the program's FILE argument, once, on the first panel shown that has a review.
void OpenRecordingFromArguments(QWidget &root);

}  // namespace tovanek::ui

#endif
