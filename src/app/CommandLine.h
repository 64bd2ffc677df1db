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

// What the arguments ask for. Command words are taken as Windows users
// write them: without regard to case, with or without a leading "/", "-" or
// "--" ("auto", "AUTO", "/auto" and "-auto" alike; "apercu" may be written
// "aperçu"). The start-up word "inv"
// is the one exception: the start-up entry writes it so, and only so.
enum class TCommand {
    Window,       // no argument, or "inv": the window
    Auto,         // "auto": one cleaning run without the window
    Apercu,       // "apercu FICHIER [--remplacer]": the preview written to FICHIER
    MissingFile,  // "apercu" without its file
    Unknown,      // a word that means nothing here: told, and nothing done
};

struct TCommandLine {
    TCommand Command = TCommand::Window;
    std::string File;      // Apercu: where the list goes
    bool Replace = false;  // Apercu: "--remplacer" given (before or after the file)
    std::string Word;      // Unknown: the word not understood
};

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The French message for a command line that asks for nothing that can be
// done (Unknown, MissingFile).
std::string CommandLineError(const TCommandLine& command);
