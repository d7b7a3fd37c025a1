// Benchmarks of the parts of one tick, on the real run time (offscreen unless told otherwise) and driver.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "loaded_program.h"
#include "sim_devices.h"
#include "ui.h"

int main(int argc, char *argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::UseTwoSimDevices(32) || !bench::LoadProgramPanel()) {
        std::fprintf(stderr, "%s: could not bring up the run time, the panel or the driver configuration\n", argv[0]);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::StopAcquiring();
    UiDiscardPanel(bench::ProgramPanel());
    return 0;
}
