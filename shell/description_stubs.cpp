// The description commands come later; until then their keys and cells do nothing visible.
#include "shell/shell.h"

void AddDescriptions(int flag) {}

void MakeDozDescriptions() {}
