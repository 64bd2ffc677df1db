/*
 * Turns the process's command line into words and the words into a TCommandLine. SplitCommandLine
 * follows the Windows quoting rules, and CommandLineArguments drops the program's name.
 * ParseCommandLine accepts "inv", "auto" or "apercu FICHIER" with an optional "--remplacer". For
 * Unknown and MissingFile, CommandLineError gives the message to show.
 */
#include "app/CommandLine.h"

#include "win/Win.h"

// After the name, a run of n backslashes before a quote gives n / 2 backslashes. When n is odd,
// the quote itself is also kept as text; for example \\\"a gives \"a. Backslashes not before a
// quote are kept as they are.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> args;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    const size_t n = line.size();

    // The program's name: no backslash rules, quotes only group.
    std::string name;
    bool quoted = false;
    // Quotes toggle grouping and are dropped; blanks inside quotes stay in the name.
    for (; i < n && (quoted || !blank(line[i])); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else
            name += line[i];
    }
    args.push_back(name);

    for (;;) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n) break;
        std::string arg;
        quoted = false;
        while (i < n && (quoted || !blank(line[i]))) {
            if (line[i] == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\') ++slashes, ++i;
                if (i < n && line[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (line[i] == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += line[i++];
        }
        args.push_back(arg);
    }
    return args;
}

std::vector<std::string> CommandLineArguments() {
    // The name is always pushed, so "all" has at least one word and begin() + 1 is valid.
    std::vector<std::string> all = SplitCommandLine(::GetCommandLineA());
    return std::vector<std::string>(all.begin() + 1, all.end());
}

namespace {

// A word as a switch: "x", "/x", "-x", "--x", in any case.
std::string SwitchName(const std::string& word) {
    // "--" is tested first, so "--auto" loses both dashes, not one.
    size_t skip = 0;
    if (word.compare(0, 2, "--") == 0)
        skip = 2;
    else if (!word.empty() && (word[0] == '/' || word[0] == '-'))
        skip = 1;
    std::string name = word.substr(skip);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\xC7') c = '\xE7';  // Ç, ç
    }
    return name;
}

bool LooksLikeSwitch(const std::string& word) {
    return !word.empty() && (word[0] == '/' || word[0] == '-');
}

}  // namespace

// No words gives the default TCommandLine. "inv" must match exactly, with no switch form and no
// change of case, and must stand alone.
TCommandLine ParseCommandLine(const std::vector<std::string>& a) {
    TCommandLine c;
    if (a.empty()) return c;
    // Sets Unknown and the offending word, then returns a copy of c.
    auto unknown = [&c](const std::string& word) {
        c.Command = TCommand::Unknown;
        c.Word = word;
        return c;
    };
    if (a[0] == "inv") return a.size() == 1 ? c : unknown(a[1]);
    const std::string command = SwitchName(a[0]);
    if (command == "auto") {
        c.Command = TCommand::Auto;
        // Nothing may follow: a word meant for something else ("auto
        // apercu") must not start a cleaning.
        return a.size() == 1 ? c : unknown(a[1]);
    }
    // "aperçu" as the menu writes it, too (ç in the ANSI code page).
    if (command != "apercu" && command != "aper\xE7u") return unknown(a[0]);
    // "--remplacer" may appear anywhere. The first non-empty word that is not a switch is the
    // file. A second file, an empty word or any other switch is unknown, so "apercu -x.txt" fails
    // on "-x.txt".
    for (size_t i = 1; i < a.size(); ++i) {
        if (LooksLikeSwitch(a[i]) && SwitchName(a[i]) == "remplacer") {
            c.Replace = true;
        } else if (c.File.empty() && !a[i].empty() && !LooksLikeSwitch(a[i])) {
            // A file whose name begins with "-" is written ".\-x.txt".
            c.File = a[i];
        } else {
            return unknown(a[i]);
        }
    }
    c.Command = c.File.empty() ? TCommand::MissingFile : TCommand::Apercu;
    return c;
}

// Literals are split after each \xA0 because a hex escape would otherwise swallow the following
// letters, such as the "a" of "apercu" or "auto".
std::string CommandLineError(const TCommandLine& c) {
    if (c.Command == TCommand::MissingFile)
        return "La commande «\xA0" "apercu\xA0» demande le fichier où écrire la liste\xA0: "
               "balayo.exe apercu FICHIER.";
    return "Commande inconnue\xA0: «\xA0" + c.Word +
           "\xA0». Balayo comprend «\xA0" "auto\xA0» (un nettoyage sans fenêtre) et «\xA0" "apercu FICHIER\xA0» (la "
           "liste de ce qu'un nettoyage effacerait, écrite dans FICHIER\xA0; ajoutez --remplacer "
           "pour remplacer un fichier qui n'est pas une telle liste).";
}
