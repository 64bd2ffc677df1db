/*
 * Builds the folder and sweep steps: the fixed step texts, a sweep's name and shown text from its
 * patterns, and the sweep itself. The sweep resolves its root before walking.
 */
#include "cleaning/steps/FolderSteps.h"

#include "win/Files.h"
#include "win/Strings.h"

#include <utility>

const std::array<const char*, 5> kFolderStepTexts = {
    "Suppression du cache Internet Explorer",
    "Suppression de l'historique des URL",
    "Suppression de l'historique des documents",
    "Suppression des cookies",
    "Suppression des fichiers temporaires",
};

TFolderTargetStep::TFolderTargetStep(std::string caption, std::string folder)
    : caption_(std::move(caption)), folder_(std::move(folder)) {}

TSweepStep::TSweepStep(std::vector<std::string> patterns, std::string root)
    : patterns_(std::move(patterns)), root_(std::move(root)) {}

std::string TSweepStep::Name() const {
    std::string name = "Recherche des fichiers ";
    // Unlike Text, the name joins every pattern with ";" and has no length limit.
    for (size_t i = 0; i < patterns_.size(); ++i) name += (i ? ";" : "") + patterns_[i];
    return name;
}

std::string TSweepStep::Text() const {
    return SweepStepText(patterns_);
}

void TSweepStep::Sweep(TStepContext& context) {
    // Links are followed, so the walk starts where the folder really is. A missing root gives
    // empty and nothing is walked.
    const std::wstring root = win::CanonicalFolder(win::Widen(root_));
    if (!root.empty()) context.WalkWith(root, root_, patterns_);
}

std::string TRegistryBackupStep::Name() const {
    return kStepSbdr;
}

std::string SweepStepText(const std::vector<std::string>& patterns) {
    // Whole patterns only: those that do not fit make way for "...".
    std::string text = "Recherche des fichiers ";
    for (size_t i = 0; i < patterns.size(); ++i) {
        const std::string piece = (i ? ";" : "") + patterns[i];
        const bool last = i + 1 == patterns.size();
        // Every piece but the last must leave 4 characters free, so that ";..." can still follow
        // it within kStepTextLength.
        if (text.size() + piece.size() + (last ? 0 : 4) <= kStepTextLength) {
            text += piece;
            continue;
        }
        // A first pattern that is too long alone is cut so that, with "...", the text is exactly
        // kStepTextLength long.
        if (i == 0) return (text + piece).substr(0, kStepTextLength - 3) + "...";
        // The earlier pieces each left room for ";...", so this still fits.
        return text + ";...";
    }
    return text;
}
