/*
 * Tests how the program checks and touches files in its own folder. CheckOwnFile tells what stands
 * at a path, and WriteOwnFile and OpenOwnFileForAppend must refuse links, hard links, devices and
 * folders with a French reason. SameFileOrPlace must match one file or place however its path is
 * spelt. Each case builds a Place of two temporary folders and plants a hostile entry in the
 * program's folder that leads to a canary file, an absent file or a folder outside.
 * ExpectUntouched then checks that nothing outside changed and that no .new file was left.
 */
#include "win/OwnFile.h"

#include "support/Planted.h"
#include "support/TestSupport.h"
#include "win/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using win::TOwnFileKind;

// ExpectUntouched compares the canary's bytes with these, so any write that went through a link
// shows.
const char kCanary[] = "the canary's own bytes";

// The program's folder and, outside it, the files that a planted entry
// leads to.
struct Place {
    test::TempDir own{"own"};
    test::TempDir outside{"outside"};
    std::string canary = outside / "canary.txt";
    std::string absent = outside / "absent.txt";  // what a dangling link points to
    Place() {
        test::WriteAll(canary, kCanary);
        test::MakeFolder(outside / "folder");
    }
    // Plants `kind` at own\name; the target is the canary, the absent file
    // or the outside folder as the kind wants.
    std::string Plant(test::Planted kind, const std::string& name = "file.ini") {
        const std::string path = own / name;
        // A dangling link points at the absent file, a folder link at the outside folder, and
        // every other kind at the canary.
        const std::string target = kind == test::Planted::DanglingLink ? absent
                                   : kind == test::Planted::FolderLink ? outside / "folder"
                                                                       : canary;
        EXPECT_TRUE(test::Plant(kind, path, target)) << test::PlantedName(kind);
        return path;
    }
    // Nothing outside changed, nothing was made where a link points, and no
    // new file was left beside the program's.
    void ExpectUntouched() const {
        EXPECT_EQ(test::ReadAll(canary), kCanary);
        EXPECT_FALSE(test::Exists(absent));
        EXPECT_TRUE(test::Exists(outside / "folder"));
        // A write through the folder link would have made file.ini inside the outside folder.
        EXPECT_FALSE(test::Exists(outside / "folder\\file.ini"));
        WIN32_FIND_DATAA fd;
        // Searches the program's folder for any file ending in .new. fd's name is printed only
        // when one is found.
        HANDLE left = ::FindFirstFileA((own / "*.new").c_str(), &fd);
        EXPECT_EQ(left, INVALID_HANDLE_VALUE) << "left behind: " << fd.cFileName;
        if (left != INVALID_HANDLE_VALUE) ::FindClose(left);
    }
};

// kind is what gets planted, seen is the kind that CheckOwnFile and the writers must report for
// it, and reason is a word the refusal must contain.
struct HostileCase {
    test::Planted kind;
    TOwnFileKind seen;
    const char* reason;  // a word of the French reason
};
// A folder link reports Link just as a file link does, a fifo reports Device, and a hard link
// reports its own kind because it is a second name of the canary.
const HostileCase kHostile[] = {
    {test::Planted::FileLink, TOwnFileKind::Link, "lien"},
    {test::Planted::DanglingLink, TOwnFileKind::DanglingLink, "n'existe pas"},
    {test::Planted::HardLink, TOwnFileKind::HardLink, "autres noms"},
    {test::Planted::FolderLink, TOwnFileKind::Link, "lien"},
    {test::Planted::Fifo, TOwnFileKind::Device, "périphérique"},
    {test::Planted::Folder, TOwnFileKind::Folder, "dossier"},
};

}  // namespace

TEST(OwnFile, WhatStandsAtAPath) {
    Place p;
    test::WriteAll(p.own / "plain.ini", "x");
    struct {
        std::string path;
        TOwnFileKind seen;
    } plain[] = {
        {p.own / "plain.ini", TOwnFileKind::Plain},
        {p.own / "PLAIN.INI", TOwnFileKind::Plain},
        {"\\\\?\\" + p.own / "plain.ini", TOwnFileKind::Plain},
        {p.own / "missing.ini", TOwnFileKind::Missing},
        {p.own / "no folder\\missing.ini", TOwnFileKind::Missing},
        // The system's names of devices, wherever they are written.
        {p.own / "NUL", TOwnFileKind::Device},
        {p.own / "nul.txt", TOwnFileKind::Device},
        {"\\\\.\\NUL", TOwnFileKind::Device},
        {"\\\\.\\COM1", TOwnFileKind::Device},
        {"CON", TOwnFileKind::Device},
        {p.own / "lpt1.log", TOwnFileKind::Device},
        {"\\\\?\\GLOBALROOT\\Device\\Null", TOwnFileKind::Device},
        {p.own.Path(), TOwnFileKind::Folder},
    };
    for (const auto& c : plain) EXPECT_EQ(win::CheckOwnFile(win::Widen(c.path)).Kind, c.seen) << c.path;
    // Looking made nothing.
    EXPECT_FALSE(test::Exists(p.own / "missing.ini"));

    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(test::PlantedName(c.kind));
        // Each entry is named after the number of its kind, so all of them can stand in one
        // folder.
        const std::string name = std::string("planted-") + std::to_string(static_cast<int>(c.kind));
        const std::string path = p.Plant(c.kind, name);
        const win::TOwnFileCheck check = win::CheckOwnFile(win::Widen(path));
        EXPECT_EQ(check.Kind, c.seen);
        // No hostile kind is writable, and OwnFileRefusal gives the reason that must contain the
        // expected word.
        EXPECT_FALSE(check.Writable());
        EXPECT_NE(win::OwnFileRefusal(check).find(c.reason), std::string::npos)
            << win::OwnFileRefusal(check);
        p.ExpectUntouched();
    }
}

TEST(OwnFile, AWholeFileReplacesOnlyAPlainFileOrNothing) {
    {
        Place p;
        const std::string path = p.own / "file.ini";
        // Made new, then replaced whole by a shorter content.
        EXPECT_TRUE(win::WriteOwnFile(win::Widen(path), "first, longer content").Ok());
        EXPECT_EQ(test::ReadAll(path), "first, longer content");
        // r.Kind tells what stood at the path before the write: the file made by the first write
        // is Plain.
        const win::TOwnFileResult r = win::WriteOwnFile(win::Widen(path), "second");
        EXPECT_TRUE(r.Ok()) << r.Message;
        EXPECT_EQ(r.Kind, TOwnFileKind::Plain);
        EXPECT_EQ(test::ReadAll(path), "second");
        p.ExpectUntouched();
    }
    // For every hostile kind the write fails. Its message names the path, has a no-break space
    // before the colon and contains the reason, and the planted entry keeps its kind.
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(test::PlantedName(c.kind));
        Place p;
        const std::string path = p.Plant(c.kind);
        const win::TOwnFileResult r = win::WriteOwnFile(win::Widen(path), "written");
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Kind, c.seen);
        // rfind from position 0 can match only at the start, so 0 means the message begins with
        // this text.
        EXPECT_EQ(r.Message.rfind("Impossible d'enregistrer " + path + "\xA0: ", 0), 0u) << r.Message;
        EXPECT_NE(r.Message.find(c.reason), std::string::npos) << r.Message;
        p.ExpectUntouched();
        // The planted entry itself is still there, as it was.
        EXPECT_EQ(win::CheckOwnFile(win::Widen(path)).Kind, c.seen);
    }
    // com1.txt counts as a device just as NUL does.
    for (const char* device : {"NUL", "com1.txt"}) {
        Place p;
        const std::string path = p.own / device;
        EXPECT_EQ(win::WriteOwnFile(win::Widen(path), "written").Kind, TOwnFileKind::Device) << device;
        p.ExpectUntouched();
    }
    {
        // A name as long as a name may be still leaves room for the new
        // file made beside it.
        Place p;
        // 250 n's plus .txt make a 254-character name. The content is read back through
        // WithLongPrefix because the whole path may be longer than MAX_PATH.
        const std::string path = p.own / (std::string(250, 'n') + ".txt");
        const win::TOwnFileResult r = win::WriteOwnFile(win::Widen(path), "long");
        EXPECT_TRUE(r.Ok()) << r.Message;
        win::UniqueFile f(::CreateFileW(win::WithLongPrefix(win::Widen(path)).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        char buf[16] = {};
        DWORD n = 0;
        ASSERT_TRUE(f && ::ReadFile(f.get(), buf, sizeof buf, &n, nullptr));
        EXPECT_EQ(std::string(buf, n), "long");
        p.ExpectUntouched();
    }
}

// When another program holds the old file open without sharing it, or without sharing its
// deletion, the replacement fails. The result carries a non-zero error and the path, the old
// content stays, and no .new file is left. A target in a missing folder fails too, and its message
// names the path.
TEST(OwnFile, AWholeFileThatCannotBePutInPlaceLeavesTheOldOneAndNoNewFile) {
    struct {
        const char* how;
        DWORD share;  // how another program holds the file open
    } cases[] = {
        {"held without sharing", 0},
        {"held without sharing its deletion", FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Place p;
        const std::string path = p.own / "file.ini";
        test::WriteAll(path, "old");
        HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const win::TOwnFileResult r = win::WriteOwnFile(win::Widen(path), "new");
        ::CloseHandle(held);
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.Error, 0u);
        EXPECT_NE(r.Message.find(path), std::string::npos);
        EXPECT_EQ(test::ReadAll(path), "old");
        p.ExpectUntouched();
    }
    Place p;
    const win::TOwnFileResult r = win::WriteOwnFile(win::Widen(p.own / "no folder\\file.ini"), "new");
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.Message.find("no folder\\file.ini"), std::string::npos) << r.Message;
}

// The first open makes the file, with Kind Missing and size 0. The second sees Plain and size 5,
// the bytes of "one\r\n", and the two lines end up in order.
TEST(OwnFile, AppendingOpensOnlyThePlainFileItselfAndNeverMakesALinksTarget) {
    {
        Place p;
        const std::string path = p.own / "file.log";
        win::TOwnFileResult r;
        int64_t size = -1;
        {
            win::UniqueFile f = win::OpenOwnFileForAppend(win::Widen(path), r, &size);
            ASSERT_TRUE(f) << r.Message;
            EXPECT_EQ(r.Kind, TOwnFileKind::Missing);
            EXPECT_EQ(size, 0);
            DWORD n = 0;
            ::WriteFile(f.get(), "one\r\n", 5, &n, nullptr);
        }
        {
            win::UniqueFile f = win::OpenOwnFileForAppend(win::Widen(path), r, &size);
            ASSERT_TRUE(f) << r.Message;
            EXPECT_EQ(r.Kind, TOwnFileKind::Plain);
            EXPECT_EQ(size, 5);
            DWORD n = 0;
            ::WriteFile(f.get(), "two\r\n", 5, &n, nullptr);
        }
        EXPECT_EQ(test::ReadAll(path), "one\r\ntwo\r\n");
    }
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(test::PlantedName(c.kind));
        Place p;
        const std::string path = p.Plant(c.kind, "file.log");
        win::TOwnFileResult r;
        // No size pointer is passed here. The open must fail, leaving f empty, with the message
        // naming the path and Reason holding the word.
        win::UniqueFile f = win::OpenOwnFileForAppend(win::Widen(path), r);
        EXPECT_FALSE(f);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Kind, c.seen);
        EXPECT_NE(r.Message.find(path), std::string::npos) << r.Message;
        EXPECT_NE(r.Reason.find(c.reason), std::string::npos) << r.Reason;
        f.reset();
        p.ExpectUntouched();
    }
    for (const char* device : {"NUL", "nul.txt"}) {
        Place p;
        win::TOwnFileResult r;
        EXPECT_FALSE(win::OpenOwnFileForAppend(win::Widen(p.own / device), r)) << device;
        EXPECT_EQ(r.Kind, TOwnFileKind::Device) << device;
    }
}

TEST(OwnFile, SameFileOrPlaceHoweverThePathIsSpelt) {
    Place p;
    const std::string file = p.own / "options.ini";
    test::WriteAll(file, "x");
    test::WriteAll(p.own / "other.ini", "x");
    test::MakeFolder(p.own / "sub");
    // to-own, in the outside folder, links back to the program's folder, so to-own\options.ini
    // reaches options.ini itself.
    ASSERT_TRUE(test::Plant(test::Planted::FolderLink, p.outside / "to-own", p.own.Path()));
    ASSERT_TRUE(test::Plant(test::Planted::FileLink, p.outside / "link.ini", file));
    ASSERT_TRUE(test::Plant(test::Planted::HardLink, p.outside / "hard.ini", file));
    struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {file, file, true},
        {file, p.own / "OPTIONS.INI", true},
        {file, p.own / "sub\\..\\.\\options.ini", true},
        {file, "\\\\?\\" + file, true},
        {file, p.outside / "to-own\\options.ini", true},  // through a linked folder
        {file, p.outside / "link.ini", true},             // a link to it
        {file, p.outside / "hard.ini", true},             // a second name of it
        {file, p.own / "other.ini", false},
        {file, p.canary, false},
        {file, p.own / "sub", false},
        // Not there (yet): the same place all the same.
        {p.own / "balayo.log", p.own / "BALAYO.LOG", true},
        {p.own / "balayo.log", p.outside / "to-own\\balayo.log", true},
        {p.own / "balayo.log", p.own / "balayo.1.log", false},
        {p.own / "balayo.log", p.outside / "balayo.log", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win::SameFileOrPlace(win::Widen(c.a), win::Widen(c.b)), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(win::SameFileOrPlace(win::Widen(c.b), win::Widen(c.a)), c.same) << c.b << " / " << c.a;
    }
}
