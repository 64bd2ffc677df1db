/*
 * Tests how LockStateOf classifies a profile's lock file as free, held or unknown, and how InUse
 * turns those states into a yes or no. A lock counts as held only while some program keeps a
 * handle open on it. A missing file, or one left behind after its holder closed, reads as free.
 * Anything that cannot be looked at reads as unknown, which still counts as in use. The last test
 * ties this to FindBrowsers, where each Firefox profile has its own lock and one Chromium lock
 * covers all its profiles.
 */
#include "browsers/Lock.h"
#include "browsers/Profiles.h"

#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Handle.h"

#include <gtest/gtest.h>

using browsers::LockStateOf;
using browsers::TLockState;

namespace {

// Maps each state to a fixed word so EXPECT_STREQ failures print a readable name; a value outside
// the three cases gives "?".
const char* StateName(TLockState s) {
    switch (s) {
    case TLockState::Free: return "libre";
    case TLockState::Held: return "tenu";
    case TLockState::Unknown: return "inconnu";
    }
    return "?";
}

}  // namespace

TEST(BrowserLock, HeldWhileAProgramHoldsItWithoutSharing) {
    test::TempDir dir("verrou");
    const std::string lock = dir / "parent.lock";
    const std::wstring wlock = win::Widen(lock);
    EXPECT_STREQ(StateName(LockStateOf(wlock)), "libre");  // no such file: not running
    test::WriteAll(lock, "");
    EXPECT_STREQ(StateName(LockStateOf(wlock)), "libre");  // left by a crash
    // Held as the browsers hold it: sharing nothing, or letting others read
    // only; each with and without its removal on closing.
    const struct {
        // Passed unchanged to CreateFileW, one row for each way a browser may hold its lock.
        DWORD access, share, flags;
    } holds[] = {
        {GENERIC_READ | GENERIC_WRITE, 0, 0},
        {GENERIC_READ | GENERIC_WRITE, 0, FILE_FLAG_DELETE_ON_CLOSE},
        {GENERIC_WRITE, FILE_SHARE_READ, 0},
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_FLAG_DELETE_ON_CLOSE},
        {GENERIC_READ, FILE_SHARE_READ, 0},
    };
    for (const auto& h : holds) {
        // Rewritten every round because the delete-on-close holds remove the file when their
        // handle closes.
        test::WriteAll(lock, "");
        {
            // The inner scope closes this handle at its end, so the check after it sees the lock
            // released.
            win::UniqueFile held(::CreateFileW(wlock.c_str(), h.access, h.share, nullptr, OPEN_ALWAYS,
                                               h.flags, nullptr));
            ASSERT_TRUE(held);
            // The access and share values are streamed on failure to tell which hold misbehaved.
            EXPECT_STREQ(StateName(LockStateOf(wlock)), "tenu") << h.access << " " << h.share;
            EXPECT_TRUE(browsers::InUse(LockStateOf(wlock)));
        }
        EXPECT_STREQ(StateName(LockStateOf(wlock)), "libre") << h.access << " " << h.share;
        EXPECT_FALSE(browsers::InUse(LockStateOf(wlock)));
    }
    // The look holds nothing afterwards: the browser can start.
    win::UniqueFile after(::CreateFileW(wlock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
    // An open that shares nothing fails while any other handle on the file is open, so this checks
    // that looking at the lock left no handle behind.
    EXPECT_TRUE(after);
}

TEST(BrowserLock, WhatCannotBeLookedAtCountsAsInUse) {
    test::TempDir dir("verrou");
    // A folder under the lock's name cannot be opened as the lock file.
    test::MakeFolder(dir / "parent.lock");
    const TLockState state = LockStateOf(win::Widen(dir / "parent.lock"));
    EXPECT_STREQ(StateName(state), "inconnu");
    EXPECT_TRUE(browsers::InUse(state));
}

TEST(BrowserLock, AProfileInUseIsToldByItsOwnLock) {
    // Two Firefox profiles, one of them open; a Chromium browser, whose one
    // lock covers all its profiles.
    test::TempDir dir("verrou");
    browsers::TBrowserRoots roots{win::Widen(dir / "Roaming"), win::Widen(dir / "Local")};
    test::MakeFile(dir / "Roaming\\Mozilla\\Firefox\\Profiles\\a\\prefs.js");
    test::MakeFile(dir / "Roaming\\Mozilla\\Firefox\\Profiles\\b\\prefs.js");
    test::MakeFile(dir / "Local\\Chromium\\User Data\\Default\\Preferences");
    test::MakeFile(dir / "Local\\Chromium\\User Data\\Profile 1\\Preferences");
    // Profile b is held by its own parent.lock, created new and deleted when the handle closes.
    win::UniqueFile firefox(::CreateFileA((dir / "Roaming\\Mozilla\\Firefox\\Profiles\\b\\parent.lock").c_str(),
                                          GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    ASSERT_TRUE(firefox);
    // One lockfile in User Data, opened for writing and shared for reading, as a Chromium browser
    // holds it.
    win::UniqueFile chromium(::CreateFileA((dir / "Local\\Chromium\\User Data\\lockfile").c_str(),
                                           GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                           FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    ASSERT_TRUE(chromium);
    std::string states;
    // Builds "display name:state;" for each profile in FindBrowsers order; both Chromium profiles
    // must read held through the single lockfile.
    for (const browsers::TBrowserFound& b : browsers::FindBrowsers(roots))
        for (const browsers::TProfile& p : b.Profiles)
            states += win::NarrowUtf8(p.DisplayName()) + ":" + StateName(LockStateOf(p.LockFile)) + ";";
    EXPECT_EQ(states, "Firefox \xE2\x80\x94 a:libre;Firefox \xE2\x80\x94 b:tenu;"
                      "Chromium \xE2\x80\x94 Default:tenu;Chromium \xE2\x80\x94 Profile 1:tenu;");
    // Closing both handles deletes both lock files, so every profile must read free again.
    chromium.reset();
    firefox.reset();
    states.clear();
    for (const browsers::TBrowserFound& b : browsers::FindBrowsers(roots))
        for (const browsers::TProfile& p : b.Profiles) states += StateName(LockStateOf(p.LockFile)) + std::string(";");
    EXPECT_EQ(states, "libre;libre;libre;libre;");
}
