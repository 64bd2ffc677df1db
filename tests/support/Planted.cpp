/*
 * Plants an entry by turning the Windows paths into Unix ones and running one shell command
 * through RunUnixScript, whose result Plant returns.
 */
#include "support/Planted.h"

#include "support/TestSupport.h"

namespace test {

const char* PlantedName(Planted kind) {
    switch (kind) {
    case Planted::FileLink: return "link to a file";
    case Planted::DanglingLink: return "dangling link";
    case Planted::HardLink: return "hard link";
    case Planted::FolderLink: return "link to a folder";
    case Planted::Fifo: return "named pipe";
    case Planted::Folder: return "folder";
    }
    // Reached only for a value outside the enum.
    return "?";
}

bool Plant(Planted kind, const std::string& path, const std::string& target) {
    const std::string p = UnixPathOf(path);
    // Each path is wrapped in single quotes in the script, so a path that contains one, or that
    // cannot be turned into a Unix path, is refused.
    if (p.empty() || p.find('\'') != std::string::npos) return false;
    std::string t;
    // An empty target is left out; the Fifo and Folder commands never use it.
    if (!target.empty()) {
        t = UnixPathOf(target);
        if (t.empty() || t.find('\'') != std::string::npos) return false;
    }
    std::string script;
    switch (kind) {
    case Planted::FileLink:
    case Planted::DanglingLink:
    case Planted::FolderLink: script = "ln -s '" + t + "' '" + p + "'"; break;
    case Planted::HardLink: script = "ln '" + t + "' '" + p + "'"; break;
    case Planted::Fifo: script = "mkfifo '" + p + "'"; break;
    case Planted::Folder: script = "mkdir '" + p + "'"; break;
    }
    return RunUnixScript(script + "\n");
}

}  // namespace test
