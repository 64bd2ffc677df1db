/*
 * Implements the browser steps that find their folder through the registry. Each step holds the
 * options' marker, a registry key and value name, and a list of walks. Folder turns the marker
 * into a folder, and Walk runs every listed pattern under the root that WalkRoot derives from it.
 * Netscape moves to its users' folder; Opera walks the folder itself.
 */
#include "cleaning/steps/BrowserSteps.h"

#include "win/Registry.h"
#include "win/Win.h"

const char* const kNetscapeKey = "\\Software\\Netscape\\Netscape Navigator\\Main";
const char* const kOperaKey = "\\Software\\Opera Software";

std::string NetscapeUsersFolder(const std::string& installDirectory) {
    std::string folder = installDirectory;
    // Drops "\Communicator" (13 characters): "C:\Netscape\Communicator" becomes
    // "C:\Netscape\Users". A value shorter than 13 characters is kept whole, with "\Users"
    // appended.
    if (folder.size() >= 13) folder.resize(folder.size() - 13);
    return folder + "\\Users";
}

TBrowserFolderStep::TBrowserFolderStep(std::string marker, const char* key, const char* value,
                                       std::vector<TWalk> walks)
    : marker_(std::move(marker)), key_(key), value_(value), walks_(std::move(walks)) {}

std::string TBrowserFolderStep::Folder() const {
    // Only "OK" asks for the look-up.
    if (marker_ != "OK") return marker_;
    win::Registry reg(HKEY_CURRENT_USER);
    // A missing key gives an empty folder, and Walk then does nothing.
    return reg.OpenKey(key_, false) ? reg.ReadString(value_) : std::string();
}

void TBrowserFolderStep::Walk(TStepContext& context) {
    const std::string folder = Folder();
    if (folder.empty()) return;
    // An empty Under walks the root itself; otherwise the walk starts at root + "\" + Under, e.g.
    // "...\Users\default\Cache".
    const std::string root = WalkRoot(folder);
    // After a stop these walks are not made (Walk says so).
    for (const TWalk& w : walks_) context.Walk(*w.Under ? root + "\\" + w.Under : root, w.Pattern);
}

TNetscapeStep::TNetscapeStep(std::string marker)
    : TBrowserFolderStep(std::move(marker), kNetscapeKey, "Install Directory",
                         {{"", "cookies.txt"}, {"", "netscape.hst"}, {"default\\Cache", "*.*"}}) {}

std::string TNetscapeStep::Name() const {
    return kStepNetscape;
}

std::string TNetscapeStep::WalkRoot(const std::string& folder) const {
    return NetscapeUsersFolder(folder);
}

TOperaStep::TOperaStep(std::string marker)
    : TBrowserFolderStep(std::move(marker), kOperaKey, "Last Directory",
                         {{"", "Cookies4.dat"}, {"cache4", "*.*"}}) {}

std::string TOperaStep::Name() const {
    return kStepOpera;
}
