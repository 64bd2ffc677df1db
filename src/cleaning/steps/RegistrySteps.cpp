/*
 * Counts or clears two registry lists under the current user: the typed addresses (url1, url2 and
 * so on) and every value of the find-files key. ClearTypedUrls and ClearFindHistory do the work
 * and take countOnly for a preview. The steps call them and hand a non-zero count, with its French
 * text, to the context's Cleared. A typed-addresses step that is not chosen previews nothing, yet
 * its Clean still opens the key with creation on.
 */
#include "cleaning/steps/RegistrySteps.h"

#include "win/Registry.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <string>
#include <vector>

const char* const kTypedUrlsKey = "\\Software\\Microsoft\\Internet Explorer\\TypedURLs";
const char* const kDocFindKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU";

namespace {

// Every value of the open key, named before any is deleted: deleting while
// enumerating would skip values.
int DeleteAllValues(const win::Registry& reg, bool countOnly) {
    std::vector<std::string> names;
    char name[16384];
    for (DWORD i = 0;; ++i) {
        // len is set again on each turn because RegEnumValueA overwrites it with the length it
        // copied.
        DWORD len = sizeof name;
        LONG r = ::RegEnumValueA(reg.CurrentKey(), i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_MORE_DATA) continue;
        // ERROR_NO_MORE_ITEMS, or any other failure, ends the listing.
        if (r != ERROR_SUCCESS) break;
        names.emplace_back(name, len);
    }
    if (!countOnly)
        for (const std::string& n : names) reg.DeleteValue(n);
    // This is the number of names listed, whether or not they were deleted, so a preview and a run
    // report the same count.
    return static_cast<int>(names.size());
}

// Uses the French plural rule: counts of 0 and 1 take `one`, and only counts above 1 take `many`.
// For example, 0 gives "0 adresse tapée".
std::wstring Plural(int n, const char* one, const char* many) {
    return win::Widen(std::to_string(n) + (n > 1 ? many : one));
}

// A zero count reports nothing, so an empty list gets no preview line and no journal line.
void Report(TStepContext& context, TTraceStep trace, int n, const std::wstring& text) {
    if (n > 0) context.Cleared(trace, n, text);
}

std::wstring TypedText(int n) {
    return Plural(n, " adresse tapée", " adresses tapées");
}

std::wstring FindText(int n) {
    return Plural(n, " valeur de l'historique des recherches", " valeurs de l'historique des recherches");
}

}  // namespace

int ClearTypedUrls(bool countOnly) {
    win::Registry reg(HKEY_CURRENT_USER);
    // The key is made when it is missing, except when only counting.
    if (!reg.OpenKey(kTypedUrlsKey, !countOnly)) return 0;
    // url1, url2, ... up to the first gap.
    int n = 1;
    for (;; ++n) {
        const std::string name = "url" + std::to_string(n);
        if (!reg.ValueExists(name)) break;
        if (!countOnly) reg.DeleteValue(name);
    }
    // Example: with url1 and url2 present and url3 missing, the loop stops at n = 3 and 2 is
    // returned. With no url1, it returns 0.
    return n - 1;
}

int ClearFindHistory(bool countOnly) {
    win::Registry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(kDocFindKey, false)) return 0;
    return DeleteAllValues(reg, countOnly);
}

std::string TTypedUrlsStep::Name() const {
    return kStepTypedUrls;
}

void TTypedUrlsStep::Preview(TStepContext& context) {
    // A step that is not chosen shows nothing in a preview, though its Clean still touches the
    // key.
    if (!chosen_) return;
    const int n = ClearTypedUrls(true);
    Report(context, TTraceStep::TypedUrls, n, TypedText(n));
}

void TTypedUrlsStep::Clean(TStepContext& context) {
    // When not chosen, nothing is deleted or reported. The key is still opened with creation, so
    // it exists after the run.
    if (!chosen_) {
        win::Registry reg(HKEY_CURRENT_USER);
        reg.OpenKey(kTypedUrlsKey, true);
        return;
    }
    const int n = ClearTypedUrls();
    Report(context, TTraceStep::TypedUrls, n, TypedText(n));
}

std::string TFindHistoryStep::Name() const {
    return kStepFindHistory;
}

// Always counts. The step is only made when the option asks for it (MakeSteps) or when a preview
// line of this kind is chosen (MakeClearingStep).
void TFindHistoryStep::Preview(TStepContext& context) {
    const int n = ClearFindHistory(true);
    Report(context, TTraceStep::FindHistory, n, FindText(n));
}

void TFindHistoryStep::Clean(TStepContext& context) {
    const int n = ClearFindHistory();
    Report(context, TTraceStep::FindHistory, n, FindText(n));
}
