// The process-wide acquisition record; static storage makes every field zero before main runs.
#include "acquisition_state.h"

AcquisitionState acquisitionState;
