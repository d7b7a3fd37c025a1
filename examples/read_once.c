/* Reads one scan of Sim1/ai0:1 through the driver's C interface and prints the two voltages. */
#include <stdio.h>

#include "tovanek_daq.h"

static int report(int32_t status) {
    char text[2048] = "";
    DaqGetErrorText(text, sizeof text);
    fprintf(stderr, "status %d: %s\n", (int)status, text);
    return 1;
}

int main(void) {
    uint32_t task = 0;
    double volts[2] = {0.0, 0.0};
    int32_t samplesRead = 0;
    int32_t status = DaqCreateTask("read_once", &task);
    /* The next steps run only while status is not negative, so the first failure is the one
       reported. */
    if (status >= 0) {
        status = DaqAddVoltageChannels(task, "Sim1/ai0:1", "", DAQ_VAL_CFG_DEFAULT, -10.0, 10.0, DAQ_VAL_VOLTS, NULL);
    }
    if (status >= 0) {
        /* One sample from each of two channels needs two elements; grouped by scan, ai0 comes
           first and ai1 second. */
        status = DaqReadAnalog(task, 1, 10.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, volts, 2, &samplesRead, NULL);
    }
    if (status < 0) {
        /* The text is fetched before DaqClearTask, since a failure there could replace it. */
        report(status);
    } else {
        printf("Sim1/ai0 = %.6f V\nSim1/ai1 = %.6f V\n", volts[0], volts[1]);
    }
    /* This also runs after a failure, and its own result does not change the exit code. */
    DaqClearTask(task);
    return status < 0;
}
