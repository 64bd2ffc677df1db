// The options file is written only as itself.
#include "options/OptionsFile.h"
#include "support/Planted.h"
#include "support/TestSupport.h"
#include "win/Errors.h"

#include <gtest/gtest.h>

#include <string>

// Six kinds of thing are planted where options.ini belongs, each pointing into a separate folder;
// every write must throw win::EOSError and change nothing outside.
TEST(OptionsFile, WhatStandsInItsPlaceIsRefusedAndNeverWrittenThrough) {
    // The canary's exact bytes are compared after each attempt, so a write that went through a
    // link or a shared name into it would show as a difference.
    const std::string kCanary = "[Dossiers]\r\nCache=C:\\canary\r\n";
    struct {
        test::Planted kind;
        const char* told;  // a part of the French reason
    } cases[] = {
        {test::Planted::FileLink, "lien"},   {test::Planted::DanglingLink, "n'existe pas"},
        {test::Planted::HardLink, "noms"},   {test::Planted::FolderLink, "lien"},
        {test::Planted::Folder, "dossier"},  {test::Planted::Fifo, "disque"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::PlantedName(c.kind));
        test::TempDir dir("options"), outside("outside");
        test::WriteAll(outside / "canary.ini", kCanary);
        test::MakeFolder(outside / "folder");
        const std::string path = dir / "options.ini";
        // The target depends on the kind: a dangling link points at absent.ini, which must never
        // come to exist, a folder link at the outside folder, and every other kind at the canary.
        ASSERT_TRUE(test::Plant(c.kind, path,
                                c.kind == test::Planted::DanglingLink ? outside / "absent.ini"
                                : c.kind == test::Planted::FolderLink ? outside / "folder"
                                                                      : outside / "canary.ini"));
        try {
            WriteOptionsFile({"[Dossiers]", "Cache=C:\\new"}, path);
            ADD_FAILURE() << "written";
        } catch (const win::EOSError& e) {
            const std::string told = e.what();
            // rfind from position 0 can only match at the start, so this checks the prefix: the
            // path, then the 0xA0 byte and a colon; the reason comes after.
            EXPECT_EQ(told.rfind("Impossible d'enregistrer " + path + "\xA0: ", 0), 0u) << told;
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        }
        EXPECT_EQ(test::ReadAll(outside / "canary.ini"), kCanary);
        EXPECT_FALSE(test::Exists(outside / "absent.ini"));
        EXPECT_FALSE(test::Exists(outside / "folder\\options.ini"));
        // What was planted is still there (a link to nothing and a pipe have
        // no attributes to show).
        if (c.kind != test::Planted::DanglingLink && c.kind != test::Planted::Fifo) {
            EXPECT_TRUE(test::Exists(path));
        }
    }
}
