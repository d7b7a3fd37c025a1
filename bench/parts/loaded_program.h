// The program's panel on the real run time, set up as main leaves it, for benchmarks that call the
// program's callbacks directly instead of running its event loop.
#pragma once

namespace bench {

// Registers the program's callbacks, brings up the run time and loads and shows the panel.
bool LoadProgramPanel();
int ProgramPanel();
// Stops any acquisition, then presses Start with the first `channels` channels of Sim1 for group A and
// of Sim2 for group B, and disables the timer again so that only the caller's ticks run.
// False unless both groups then hold a task.
bool StartAcquiring(int channels);
void StopAcquiring();

}  // namespace bench
