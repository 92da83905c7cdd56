// The calling form shared by the program and the welcome-wizard module (libfirstrun.so).
//
// The program loads the module at run time, finds `LoadWizard` and calls it with its main window, the
// wizard key and the path of the result file. The module shows its wizard modally, writes the answers
// to the result file (section `FRUN`, mode 0600) when the user finishes, and returns the result text:
// "FINISH" or "CANCEL", then "|" and "NOSHOW" when the user asked not to see the wizard at start again,
// else "SHOW". The text is NUL-terminated and cut to `resultSize - 1` bytes; the return value is its
// length, or -1 when the key is not the one the module expects (nothing is shown then).
#pragma once

#define SHELFWISE_FIRSTRUN_ENTRY "LoadWizard"

// The parent widget's dynamic property naming the folder the wizard offers for the new collection
// file (a QString); without it the wizard offers the user's documents folder.
#define SHELFWISE_FIRSTRUN_FOLDER_PROPERTY "shelfwiseWizardFolder"

// The default wizard key: a GUID text in braces, 38 characters.
#define SHELFWISE_FIRSTRUN_DEFAULT_KEY "{6F1C2A9E-4B7D-4E21-9C3A-5D8E0B7F1A24}"

extern "C" {
using LoadWizardFunction = int (*)(void* parentWidget, const char* wizardKey, const char* resultFile,
                                   char* result, int resultSize);
}
