#pragma once
// The program's command line, split into its arguments. No window code here.
#include <string>
#include <vector>

// Splits a command line as the C runtime splits it for main: the program's
// name first (up to the first blank, or between quotes, taken as it is), then
// the arguments, separated by blanks; double quotes group blanks into an
// argument and are dropped; 2n backslashes before a quote give n and the
// quote groups, 2n + 1 give n and a plain quote; other backslashes are kept.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The arguments of this program's own command line, after its name.
std::vector<std::string> CommandLineArguments();
