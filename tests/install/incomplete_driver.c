/* A shared library that looks like the driver but exports only its first function, as an older or
 * foreign library of the same name would. */
#include <stdint.h>

int32_t DaqCreateTask(const char *name, uint32_t *task)
{
    (void)name;
    *task = 1;
    return 0;
}
