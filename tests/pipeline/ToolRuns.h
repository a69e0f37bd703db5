#pragma once
// The command-line converter run as a child process, as users run it.

#include "tests/support/Oracle.h"

#include <string>
#include <vector>

// tessaly-convert with args under a time limit of iSeconds; exit code 124 when it ran out.
CommandResult RunTool(std::vector<std::string> args, int iSeconds = 300);

// Runs tessaly-convert --quiet with args (the last one the output), sends it iSignal once the
// output's .part file has grown past its header (pictures are being written), and returns its
// exit status (128 + the signal when the signal ended it) and what it printed on stderr.
CommandResult SignalledRun(const std::vector<std::string>& args, int iSignal);
