#pragma once
// A throwaway key under HKEY_CURRENT_USER that stands for a registry root
// such as HKEY_LOCAL_MACHINE. When it refuses, its Run key exists and lets
// everybody read it only, so that the system answers "access denied" as
// HKEY_LOCAL_MACHINE does to an ordinary user (Wine's own HKEY_LOCAL_MACHINE
// refuses nothing, but it does apply a key's access list). Its rights are
// given back before the whole key is removed.
#include "system/Startup.h"
#include "win/Handle.h"
#include "win/Win.h"

#include <sddl.h>
#include <shlwapi.h>

#include <string>

namespace test {

class ScratchRoot {
public:
    ScratchRoot(const std::string& name, bool refusing)
        : path_("Software\\BalayoTest-" + std::to_string(::GetCurrentProcessId()) + "-" + name),
          refusing_(refusing) {
        ::RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, key_.put(), nullptr);
        if (refusing_) SetRunKeyRights("D:P(A;;KR;;;WD)");
    }
    ~ScratchRoot() {
        if (refusing_) SetRunKeyRights("D:(A;;KA;;;WD)");
        key_.reset();
        ::SHDeleteKeyA(HKEY_CURRENT_USER, path_.c_str());
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    HKEY get() const { return key_.get(); }

private:
    void SetRunKeyRights(const char* sddl) const {
        win::UniqueKey run;
        ::RegCreateKeyExA(key_.get(), kRunKey, 0, nullptr, 0, WRITE_DAC, nullptr, run.put(),
                          nullptr);
        PSECURITY_DESCRIPTOR sd = nullptr;
        ::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd,
                                                               nullptr);
        ::RegSetKeySecurity(run.get(), DACL_SECURITY_INFORMATION, sd);
        ::LocalFree(sd);
    }

    std::string path_;
    bool refusing_;
    win::UniqueKey key_;
};

}  // namespace test
