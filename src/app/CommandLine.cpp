#include "app/CommandLine.h"

#include "win/Win.h"

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> args;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    const size_t n = line.size();

    // The program's name: no backslash rules, quotes only group.
    std::string name;
    bool quoted = false;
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
    std::vector<std::string> all = SplitCommandLine(::GetCommandLineA());
    return std::vector<std::string>(all.begin() + 1, all.end());
}
