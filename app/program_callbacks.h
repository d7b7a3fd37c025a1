/* The callbacks that the panel file may name, handed to the run time at start-up. */
#ifndef TOVANEK_CALLBACK_TABLE_H
#define TOVANEK_CALLBACK_TABLE_H

#include "ui.h"

extern const UiCallbackEntry callbackTable[];

#endif
