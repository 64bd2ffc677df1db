#include "browsers/Databases.h"

namespace browsers {

namespace {

TDbReport NotYet(const std::wstring& file) {
    TDbReport report;
    report.File = file;
    report.Result.Kind = win::TSqliteKind::Refused;
    report.Result.Message = "pas encore";
    return report;
}

}  // namespace

TDbReport CleanFirefoxHistory(const std::wstring& places, const TDbMode&) { return NotYet(places); }
TDbReport CleanFirefoxCookies(const std::wstring& cookies, const TKeptSites&, const TDbMode&) {
    return NotYet(cookies);
}
TDbReport CleanFirefoxForms(const std::wstring& formHistory, const TDbMode&) { return NotYet(formHistory); }
bool ReadChromiumBookmarks(const std::wstring&, std::vector<std::string>& urls, std::string* error) {
    urls.clear();
    if (error) *error = "pas encore";
    return false;
}
TDbReport CleanChromiumHistory(const std::wstring& history, const std::vector<std::string>&, const TDbMode&) {
    return NotYet(history);
}
TDbReport CleanChromiumCookies(const std::wstring& cookies, const TKeptSites&, const TDbMode&) {
    return NotYet(cookies);
}
TDbReport CleanChromiumForms(const std::wstring& webData, const TDbMode&) { return NotYet(webData); }
TDbReport CleanChromiumPasswords(const std::wstring& loginData, const TDbMode&) { return NotYet(loginData); }

TEngine EngineOf(const TBrowserKind& kind) {
    return kind.Index == TProfileIndex::ProfilesIni ? TEngine::Gecko : TEngine::Chromium;
}

std::vector<TDbReport> CleanProfileDatabases(TEngine, const std::wstring&, TItem, const TKeptSites&,
                                             const TDbMode&) {
    return {};
}

}  // namespace browsers
