#pragma once
// The steps for the browsers that keep their folder in the registry:
// Netscape (cookies, history and cache of every user) and Opera (cookies
// and cache). The options hold "OK" when the browser's folder is to be
// looked up at the run, or a folder itself; the step looks it up for
// itself and keeps what it found.
#include "cleaning/steps/Step.h"

#include <string>
#include <utility>
#include <vector>

class TBrowserFolderStep : public TStep {
public:
    void Preview(TStepContext& context) override { Walk(context); }
    void Clean(TStepContext& context) override { Walk(context); }
    // The browser's folder as the step took it: looked up in the registry
    // for "OK" (empty when the key is missing; a value that is not text
    // raises), the value itself otherwise.
    std::string Folder() const;

protected:
    struct TWalk {
        const char* Under;  // below the browser's folder ("" for itself)
        const char* Pattern;
    };
    TBrowserFolderStep(std::string marker, const char* key, const char* value,
                       std::vector<TWalk> walks);
    // Where the walks start from the folder looked up.
    virtual std::string WalkRoot(const std::string& folder) const { return folder; }

private:
    void Walk(TStepContext& context);
    std::string marker_;
    const char* key_;
    const char* value_;
    std::vector<TWalk> walks_;
};

class TNetscapeStep : public TBrowserFolderStep {
public:
    explicit TNetscapeStep(std::string marker);
    std::string Name() const override;

protected:
    std::string WalkRoot(const std::string& folder) const override;
};

class TOperaStep : public TBrowserFolderStep {
public:
    explicit TOperaStep(std::string marker);
    std::string Name() const override;
};

// Netscape keeps its users' folders beside the program's folder: the install
// directory without its last 13 characters ("\Communicator"), then "\Users".
std::string NetscapeUsersFolder(const std::string& installDirectory);

extern const char* const kNetscapeKey;
extern const char* const kOperaKey;
