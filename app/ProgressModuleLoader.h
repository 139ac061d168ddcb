#pragma once

#include <string>
#include <vector>

#include "ProgressView.h"

// Loads the first progress module found in `folders` (kept loaded until the process ends) and
// returns its factory; none, and `error` in one line naming the cause and the fix, when it cannot.
ProgressViewFactory LoadProgressModule(const std::vector<std::string>& folders, std::string& error);
