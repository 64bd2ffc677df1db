// The start-up entry in Wine's registry. The "Balayo" values of both Run keys
// are kept and put back around every test.
#include "system/Startup.h"

#include "support/TestSupport.h"
#include "support/SavedRegistryValue.h"
#include "support/ScratchRoot.h"
#include "win/Handle.h"
#include "win/Strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

// Names in failure reports.
static void PrintTo(TStartupOutcome o, std::ostream* os) {
    // The name is picked by the outcome's integer value, so this array's order has to follow the
    // values of the enumerators.
    const char* names[] = {"AllUsers", "CurrentUser", "Failed"};
    *os << names[static_cast<int>(o)];
}

namespace {

// A registry value's type together with its data read as narrow text.
struct RegText {
    DWORD type;
    std::string data;
};

// Opens the key for reading only and gives no value when the key or the value is missing, which
// lets a test check absence with EXPECT_FALSE.
std::optional<RegText> ReadValue(HKEY root, const std::string& key, const std::string& name) {
    win::UniqueKey h;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, h.put()) != ERROR_SUCCESS)
        return std::nullopt;
    // The first query passes no buffer, so it only reports the type and the number of bytes that
    // the data needs.
    DWORD type = 0, size = 0;
    if (::RegQueryValueExA(h.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // One extra zero byte means the text ends in a terminator even when the stored data has none;
    // for example, a size of 5 gives a 6-byte buffer.
    std::vector<char> buf(size + 1, '\0');
    ::RegQueryValueExA(h.get(), name.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(buf.data()), &size);
    // Building the string from buf.data() stops at the first zero byte, so a REG_SZ's own
    // terminator is not part of data.
    return RegText{type, buf.data()};
}

// Names of the key's values, as stored.
std::vector<std::string> ValueNames(HKEY root, const std::string& key) {
    std::vector<std::string> names;
    win::UniqueKey h;
    // A key that cannot be opened gives an empty list rather than a failure.
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, h.put()) != ERROR_SUCCESS) return names;
    // Indices run from 0 until the call fails, which is also how the end of the values shows up.
    for (DWORD i = 0;; ++i) {
        // 16384 characters hold the longest value name the registry allows, plus its terminator.
        char name[16384];
        // len is set again each round because the call overwrites it with the length of the name
        // it wrote.
        DWORD len = sizeof name;
        if (::RegEnumValueA(h.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // The returned length leaves out the terminator, so the name is built from exactly len
        // characters.
        names.emplace_back(name, len);
    }
    return names;
}

// Counts the names that equal lower once lowercased, so "Balayo" and "BALAYO" both count; lower
// itself must already be in lower case.
size_t CountNamed(const std::vector<std::string>& names, const std::string& lower) {
    size_t n = 0;
    for (const std::string& name : names) n += win::LowerCase(name) == lower;
    return n;
}

// How the system splits a command line into the program and its arguments.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    // CommandLineToArgvW exists only in a wide form, so the line goes through the ANSI code page
    // to wide characters and each argument comes back the same way.
    wchar_t wide[2048];
    ::MultiByteToWideChar(CP_ACP, 0, line.c_str(), -1, wide, 2048);
    int argc = 0;
    // The array is one block from the system, released with LocalFree once every argument has been
    // copied out.
    wchar_t** argv = ::CommandLineToArgvW(wide, &argc);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        char buf[2048];
        ::WideCharToMultiByte(CP_ACP, 0, argv[i], -1, buf, sizeof buf, nullptr, nullptr);
        args.push_back(buf);
    }
    ::LocalFree(argv);
    return args;
}

class StartupTest : public ::testing::Test {
protected:
    // The record of shown message boxes is emptied so that each test's check that none came up
    // sees only its own.
    void SetUp() override { test::ShownBoxes().clear(); }

    test::SavedRegistryValue machine_{HKEY_LOCAL_MACHINE, kRunKey, "Balayo"};
    test::SavedRegistryValue user_{HKEY_CURRENT_USER, kRunKey, "Balayo"};
};

TEST_F(StartupTest, EntryHoldsTheQuotedProgramPathAndInv) {
    // Removing the value first means the write has to create it afresh; with writing allowed under
    // the machine root, the outcome is AllUsers.
    machine_.Remove();

    EXPECT_EQ(RunOnStartup("Balayo", StartupCommandLine()), TStartupOutcome::AllUsers);

    std::optional<RegText> entry = ReadValue(HKEY_LOCAL_MACHINE, kRunKey, "Balayo");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, static_cast<DWORD>(REG_SZ));
    // The quotes keep any blanks in the path inside the first argument.
    EXPECT_EQ(entry->data, "\"" + win::ProgramFileName() + "\" inv");
    EXPECT_TRUE(test::ShownBoxes().empty());
}

// The start-up run looks for "inv" as the first argument: it must be there
// whatever blanks the program's path holds.
TEST_F(StartupTest, InvIsTheFirstArgumentOfTheEntry) {
    // Paths with no blank, with single blanks, and with doubled blanks and accented letters.
    for (const char* path : {"C:\\balayo.exe", "C:\\Program Files\\Balayo 2001\\balayo.exe",
                             "C:\\Mes outils\\  deux  blancs\\é t é.exe"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(SplitCommandLine(StartupCommandLine(path)),
                  (std::vector<std::string>{path, "inv"}));
    }
}

TEST_F(StartupTest, WrittenTwiceGivesOneValue) {
    // The second write must replace the first one's different command, not add a value beside it;
    // the count ignores case, so a second value differing only in case would also show up.
    RunOnStartup("Balayo", "\"C:\\a b\\balayo.exe\" inv");
    RunOnStartup("Balayo", StartupCommandLine());

    EXPECT_EQ(CountNamed(ValueNames(HKEY_LOCAL_MACHINE, kRunKey), "balayo"), 1u);
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kRunKey, "Balayo")->data, StartupCommandLine());
}

TEST_F(StartupTest, RemovalOfAnEntryNeverWrittenIsSilent) {
    machine_.Remove();
    user_.Remove();
    std::vector<std::string> machineBefore = ValueNames(HKEY_LOCAL_MACHINE, kRunKey);
    std::vector<std::string> userBefore = ValueNames(HKEY_CURRENT_USER, kRunKey);

    // Both values were removed first, so this checks that removing what is absent throws nothing,
    // leaves every other value name in place and shows no message.
    EXPECT_NO_THROW(RemoveFromStartup());

    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kRunKey), machineBefore);
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, kRunKey), userBefore);
    EXPECT_TRUE(test::ShownBoxes().empty());
}

TEST_F(StartupTest, RemovalTakesBalayoOutOfBothRootsAndNothingElse) {
    // The neighbour's name begins with "Balayo", so a removal that matched by prefix would take it
    // too; being a SavedRegistryValue, it is put back when the test ends.
    test::SavedRegistryValue neighbour(HKEY_LOCAL_MACHINE, kRunKey, "BalayoVoisin");
    neighbour.Set("voisin.exe");
    machine_.Set(StartupCommandLine());
    user_.Set(StartupCommandLine());

    RemoveFromStartup();

    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kRunKey, "Balayo"));
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kRunKey, "Balayo"));
    EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kRunKey, "BalayoVoisin"));
    EXPECT_TRUE(test::ShownBoxes().empty());
}

// Uses scratch roots in place of the real hives so that a root refusing the write can be set per
// case: the machine root wins when it accepts, and any older user entry ends up gone; the user
// root is used only when the machine root refuses; Failed when both refuse.
TEST(StartupRoots, EntryGoesWhereItIsAllowedAndTheMessageSaysSo) {
    const std::string done = "C'est fait\xA0: Balayo sera lancé au démarrage.";
    struct {
        bool machineRefuses, userRefuses, userHadEntry;
        TStartupOutcome expected;
        bool inMachine, inUser;
    } cases[] = {
        {false, false, false, TStartupOutcome::AllUsers, true, false},
        {false, false, true, TStartupOutcome::AllUsers, true, false},
        {true, false, false, TStartupOutcome::CurrentUser, false, true},
        {true, true, false, TStartupOutcome::Failed, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "machine refuses " << c.machineRefuses
                                        << ", user refuses " << c.userRefuses
                                        << ", user entry before " << c.userHadEntry);
        test::ScratchRoot machine("machine", c.machineRefuses);
        test::ScratchRoot user("user", c.userRefuses);
        if (c.userHadEntry) {
            win::UniqueKey run;
            ::RegCreateKeyExA(user.get(), kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              run.put(), nullptr);
            ::RegSetValueExA(run.get(), "Balayo", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>("old"), 4);
        }

        // "cmd" is the command written.
        TStartupOutcome outcome = RunOnStartupUnder(machine.get(), user.get(), "Balayo", "cmd");

        EXPECT_EQ(outcome, c.expected);
        EXPECT_EQ(ReadValue(machine.get(), kRunKey, "Balayo").has_value(), c.inMachine);
        EXPECT_EQ(ReadValue(user.get(), kRunKey, "Balayo").has_value(), c.inUser);
        // rfind(done, 0) == 0 is a starts-with test: the AllUsers message is exactly done, the
        // CurrentUser one begins with it and adds more, and the Failed one does not begin with it.
        std::string message = StartupMessage(outcome);
        if (c.expected == TStartupOutcome::AllUsers)
            EXPECT_EQ(message, done);
        else
            EXPECT_EQ(message.rfind(done, 0) == 0, c.expected == TStartupOutcome::CurrentUser)
                << message;

        // Removal is checked under the same pair of roots before they go out of scope at the end
        // of the round.
        RemoveFromStartupUnder(machine.get(), user.get());
        EXPECT_FALSE(ReadValue(machine.get(), kRunKey, "Balayo"));
        EXPECT_FALSE(ReadValue(user.get(), kRunKey, "Balayo"));
    }
}

}  // namespace
