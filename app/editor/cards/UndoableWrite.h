// The card editing views reach the undoable write under its old place; it lives with the
// other undo helpers of the shell, where the inspector's editors use it too.
#pragma once

#include "app/shell/UndoableWrite.h"
