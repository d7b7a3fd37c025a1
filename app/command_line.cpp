// Answers --help and --version, notes --reset-settings and refuses unknown options, with the exit statuses of Linux programs.
#include "command_line.h"

#include <stdio.h>
#include <string.h>

#include "tovanek/version.h"

// Walks the arguments from left to right until one settles the exit status, so `--help --bogus`
// returns 0 while `--bogus --help` returns 2. The reset flag is the one piece of state:
// HandleCommandLine sets it and CommandLineResetsSettings reads it, so the walk has to come first.
static const char usageLine[] = "usage: tovanek [--help] [--version] [--reset-settings] [FILE]\n";

static const char helpText[] =
    "Shows analog input voltages live on two strip charts, or the recording FILE (.tvk or .csv).\n"
    "\n"
    "  --help       print this text and exit\n"
    "  --version    print the version and exit\n"
    "  --reset-settings\n"
    "               start from the panel's defaults instead of the settings saved on the last exit\n"
    "\n"
    "Settings are saved on exit in $XDG_CONFIG_HOME/tovanek/settings.ini (else ~/.config/tovanek/).\n"
    "\n"
    "Environment:\n"
    "  TOVANEK_PANEL_FILE   a panel file to use instead of the built-in one\n"
    "                       (a regular file: at most 1 MiB, 4096 widgets, widgets 64 deep)\n"
    "  TOVANEK_DAQ_CONFIG   the driver's configuration file (else ~/.config/tovanek/daq.toml,\n"
    "                       else /etc/tovanek/daq.toml)\n"
    "  TOVANEK_DAQ_IIO=0    simulated devices only\n"
    "  TOVANEK_DAQ_LIBRARY  the acquisition driver library to load\n";

static int resetSettings;

int HandleCommandLine(int argc, char *argv[])
{
    // Cleared on entry so that a flag from an earlier call does not carry over.
    resetSettings = 0;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const char *argument = argv[i];
        // What follows `--` is not checked, so a file name may start with a dash there.
        if (strcmp(argument, "--") == 0)
            break;
        if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0) {
            printf("%s\n%s", usageLine, helpText);
            return 0;
        }
        if (strcmp(argument, "--version") == 0) {
            printf("tovanek %s\n", TOVANEK_VERSION);
            return 0;
        }
        if (strcmp(argument, "--reset-settings") == 0) {
            resetSettings = 1;
            continue;
        }
        // A lone `-` and an empty argument are not treated as options and pass through.
        if (argument[0] == '-' && argument[1] != '\0') {
            // The usage line brings its own newline, so the format ends without one.
            fprintf(stderr, "tovanek: unknown option '%s'; %s", argument, usageLine);
            return 2;
        }
    }
    return COMMAND_LINE_START;
}

int CommandLineResetsSettings(void)
{
    return resetSettings;
}
