/* The callbacks that the panel file may name, handed to the run time at start-up. */
#ifndef TOVANEK_PROGRAM_CALLBACKS_H
#define TOVANEK_PROGRAM_CALLBACKS_H

#include "ui.h"

extern const UiCallbackEntry callbackTable[];

#endif
