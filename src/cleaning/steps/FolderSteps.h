#pragma once
// The steps that walk folders for files to remove: a folder of the options
// emptied whole, the sweep of the drive for the chosen patterns, and the
// registry backup cabinets.
#include "cleaning/steps/Step.h"

#include <array>
#include <string>
#include <vector>

// A folder of the options (the browser's cache, the history, the recent
// documents, the cookies, the temporary folder), emptied of its files.
class TFolderTargetStep : public TStep {
public:
    TFolderTargetStep(std::string caption, std::string folder);
    std::string Name() const override { return caption_; }
    std::string Text() const override { return caption_; }
    bool WalkStep() const override { return true; }
    void Preview(TStepContext& context) override { context.Walk(folder_, "*.*"); }
    void Clean(TStepContext& context) override { context.Walk(folder_, "*.*"); }

private:
    std::string caption_;
    std::string folder_;
};

// The pattern sweep: one walk of the drive for every pattern at once; a
// file that two patterns match is removed once. The drive's root is the one
// place where a root is walked.
class TSweepStep : public TStep {
public:
    TSweepStep(std::vector<std::string> patterns, std::string root);
    std::string Name() const override;
    std::string Text() const override;
    bool WalkStep() const override { return true; }
    void Preview(TStepContext& context) override { Sweep(context); }
    void Clean(TStepContext& context) override { Sweep(context); }

private:
    void Sweep(TStepContext& context);
    std::vector<std::string> patterns_;
    std::string root_;
};

// The registry backup cabinets (*.cab) of their folder.
class TRegistryBackupStep : public TStep {
public:
    explicit TRegistryBackupStep(std::string folder) : folder_(std::move(folder)) {}
    std::string Name() const override;
    bool WalkStep() const override { return true; }
    void Preview(TStepContext& context) override { context.Walk(folder_, "*.cab"); }
    void Clean(TStepContext& context) override { context.Walk(folder_, "*.cab"); }

private:
    std::string folder_;
};

// The step text of the pattern sweep: "Recherche des fichiers " and the
// patterns joined by ";", cut with "..." beyond what the step label shows.
constexpr size_t kStepTextLength = 41;
std::string SweepStepText(const std::vector<std::string>& patterns);

// The step texts of the five folders of the options, in their order.
extern const std::array<const char*, 5> kFolderStepTexts;
