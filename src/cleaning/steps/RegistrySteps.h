#pragma once
// The steps that clear lists of the registry: the addresses typed into the
// browser and the find-files history.
#include "cleaning/steps/Step.h"

// The typed addresses (url1, url2... up to the first gap). The key exists
// after every run, chosen or not (not after a preview, which changes
// nothing).
class TTypedUrlsStep : public TStep {
public:
    explicit TTypedUrlsStep(bool chosen) : chosen_(chosen) {}
    std::string Name() const override;
    void Preview(TStepContext& context) override;
    void Clean(TStepContext& context) override;

private:
    bool chosen_;
};

// The find-files history: the list of what was searched for.
class TFindHistoryStep : public TStep {
public:
    std::string Name() const override;
    void Preview(TStepContext& context) override;
    void Clean(TStepContext& context) override;
};

// How many values each list holds, removed unless `countOnly`.
int ClearTypedUrls(bool countOnly = false);
int ClearFindHistory(bool countOnly = false);

// The registry paths of the lists that the steps clear.
extern const char* const kTypedUrlsKey;
extern const char* const kDocFindKey;
