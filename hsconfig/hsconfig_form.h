// HSCONFIG.EXE's form over the settings in HSLINK.CFG.
#pragma once

// Shows the form, lets the user edit each setting and saves them when asked. Returns the
// program's exit code: 0, or 1 when the settings could not be saved.
int RunHsconfigForm();
