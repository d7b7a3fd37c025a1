/* The command line: --help and --version answered and --reset-settings noted before anything needs a
 * display or the driver. */
#ifndef TOVANEK_COMMAND_LINE_H
#define TOVANEK_COMMAND_LINE_H

enum { COMMAND_LINE_START = -1 };

/* COMMAND_LINE_START when the program should start as usual, else the status to exit with at once.
 * An argument that is not an option is a recording to open, which the run time takes from the arguments
 * main hands UiInit. */
int HandleCommandLine(int argc, char *argv[]);

/* Non-zero when the last HandleCommandLine saw --reset-settings: the saved settings are not restored. */
int CommandLineResetsSettings(void);

#endif
