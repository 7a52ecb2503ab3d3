// The profile: values round-trip through the file, missing ones give the
// caller's default, reads leave no file, malformed lines are reported and a
// damaged file survives the next write, machine-wide keys hold nothing.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/app_profile.h"
#include "platform/sys/profile_key.h"
#include "platform/sys/profile_store.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using sys::AppProfile;
using sys::ProfileKey;
using sys::ProfileRoot;
using sys::ProfileStore;
using sys::ProfileValue;
using platform_test::ReadWholeFile;

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

const char kCompany[] = "Tarrow & Pendle";
// Company and application form the key prefix Software\Tarrow & Pendle\Quorvel, which the checks
// of the file text below spell out.
const char kApp[] = "Quorvel";

// The profile member is declared before app, so the temporary profile is in place when app is
// built and is destroyed after it.
class Profile : public testing::Test {
 protected:
  test_support::TempProfile profile;
  AppProfile app{kCompany, kApp};
};

TEST_F(Profile, ValuesRoundTripThroughTheFile) {
  // Quote, backslash, newline and tab would each break a line-based quoted format if written raw;
  // \xE9 alone is not valid UTF-8 and \x01 is a control character.
  const std::string awkward = std::string("quote \" back\\slash\nline\ttab \xE9\x01");
  // The length is given because the first byte is a NUL, at which a plain conversion from the
  // literal would stop with an empty string.
  const std::string binary = std::string("\0\x01\xFF\x7Fz", 5);
  ASSERT_TRUE(app.WriteProfileInt("Settings", "AutoRecomp", 1));
  // INT_MIN and INT_MAX are the ends of the range the number parser must accept.
  ASSERT_TRUE(app.WriteProfileInt("Settings\\MainFrame", "Left", INT_MIN));
  ASSERT_TRUE(app.WriteProfileInt("Settings\\MainFrame", "Right", -1));
  ASSERT_TRUE(app.WriteProfileInt("Settings\\MainFrame", "Top", INT_MAX));
  ASSERT_TRUE(app.WriteProfileString("Settings\\DefaultFont", "Name", "Arial"));
  ASSERT_TRUE(app.WriteProfileString("Settings\\DefaultFont", "Pitch&Family \"odd\" = name", awkward));
  ASSERT_TRUE(app.WriteProfileString("Settings", "Empty", ""));
  ASSERT_TRUE(app.WriteProfileBinary("Settings\\Printer", "DevMode", binary));
  ASSERT_TRUE(app.WriteProfileBinary("Settings\\Printer", "DevNames", ""));

  // A store of its own reads what the file holds.
  ProfileStore fresh(profile.path());
  // This store took no part in the writes, so its answers cannot come from values remembered in
  // memory.
  AppProfile reread(kCompany, kApp, fresh);
  EXPECT_EQ(reread.GetProfileInt("Settings", "AutoRecomp", 7), 1);
  EXPECT_EQ(reread.GetProfileInt("Settings\\MainFrame", "Left", 0), INT_MIN);
  EXPECT_EQ(reread.GetProfileInt("Settings\\MainFrame", "Right", 0), -1);
  EXPECT_EQ(reread.GetProfileInt("Settings\\MainFrame", "Top", 0), INT_MAX);
  EXPECT_EQ(reread.GetProfileString("Settings\\DefaultFont", "Name"), "Arial");
  EXPECT_EQ(reread.GetProfileString("Settings\\DefaultFont", "Pitch&Family \"odd\" = name"), awkward);
  // An empty string that was stored counts as present, so the default is not given in its place.
  EXPECT_EQ(reread.GetProfileString("Settings", "Empty", "default"), "");
  std::string data = "untouched";
  EXPECT_TRUE(reread.GetProfileBinary("Settings\\Printer", "DevMode", data));
  EXPECT_EQ(data, binary);
  // Empty binary data is found as well: the call returns true and replaces the earlier bytes with
  // nothing.
  EXPECT_TRUE(reread.GetProfileBinary("Settings\\Printer", "DevNames", data));
  EXPECT_EQ(data, "");

  std::string text = ReadWholeFile(profile.path());
  EXPECT_NE(text.find("[Software\\Tarrow & Pendle\\Quorvel\\Settings]\n\"AutoRecomp\" = int 1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"Name\" = string \"Arial\"\n"), std::string::npos);
  // Each byte is written as two lowercase hex digits, so the five bytes 00 01 ff 7f and 'z' become
  // 0001ff7f7a.
  EXPECT_NE(text.find("\"DevMode\" = binary 0001ff7f7a\n"), std::string::npos);
}

TEST_F(Profile, MissingOrMistypedValuesGiveTheDefault) {
  ASSERT_TRUE(app.WriteProfileString("Settings", "Size", "200"));
  ASSERT_TRUE(app.WriteProfileInt("Settings", "Name", 5));
  EXPECT_EQ(app.GetProfileInt("Settings", "Size", 42), 42);  // a string is no int
  EXPECT_EQ(app.GetProfileString("Settings", "Name", "Arial"), "Arial");
  EXPECT_EQ(app.GetProfileInt("Settings", "Missing", -3), -3);
  EXPECT_EQ(app.GetProfileInt("NoSection", "Size", 200), 200);
  EXPECT_EQ(app.GetProfileString("NoSection", "Name", "Arial"), "Arial");
  std::string data = "untouched";
  // This value exists but is a string, while the next one has no section at all; both return false
  // and leave the caller's buffer as it was.
  EXPECT_FALSE(app.GetProfileBinary("Settings", "Size", data));
  EXPECT_FALSE(app.GetProfileBinary("Settings\\Printer", "DevMode", data));
  EXPECT_EQ(data, "untouched");
}

TEST_F(Profile, ReadsAloneLeaveNoFile) {
  std::string nested = profile.dir().file("not/yet/profile");
  // From here the profile path is one whose two parent folders do not exist, in place of the
  // fixture's own.
  test_support::ScopedEnv env("QUORVEL_PROFILE", nested.c_str());
  AppProfile reader(kCompany, kApp);
  EXPECT_EQ(reader.GetProfileInt("Settings\\Margins", "Left", 2540), 2540);
  EXPECT_EQ(reader.GetProfileString("Settings\\DefaultFont", "Name", "Arial"), "Arial");
  std::string data;
  EXPECT_FALSE(reader.GetProfileBinary("Settings\\Printer", "DevMode", data));
  EXPECT_FALSE(reader.OpenSectionKey("Settings").has_value());
  EXPECT_FALSE(ProfileKey::Open(ProfileRoot::CurrentUser, "Software").has_value());
  EXPECT_TRUE(sys::CurrentUserProfile().SubKeyNames("").empty());
  // Deleting what is not there returns false, and like the reads it must not create the file.
  EXPECT_FALSE(reader.DeleteProfileEntry("Settings", "Left"));
  EXPECT_FALSE(reader.DeleteProfileSection("Settings"));
  // The topmost missing folder is checked, so even a partly created path would show.
  EXPECT_FALSE(FileExists(profile.dir().file("not")));

  // The first write creates the folders and the file.
  EXPECT_TRUE(reader.WriteProfileInt("Settings", "NewDoc", 0));
  EXPECT_TRUE(FileExists(nested));
  // The default of 1 differs from the stored 0, so a value that was not found would be noticed.
  EXPECT_EQ(reader.GetProfileInt("Settings", "NewDoc", 1), 0);
}

TEST_F(Profile, KeysAndNamesIgnoreLetterCase) {
  ASSERT_TRUE(app.WriteProfileInt("Settings\\GraphWindows", "DataButtons", 1));
  EXPECT_EQ(app.GetProfileInt("settings\\GRAPHWINDOWS", "databuttons", 0), 1);
  // A different spelling must reach the existing value and not add a second one beside it; the
  // single name listed below shows that.
  ASSERT_TRUE(app.WriteProfileInt("SETTINGS\\graphwindows", "DATABUTTONS", 0));
  EXPECT_EQ(app.GetProfileInt("Settings\\GraphWindows", "DataButtons", 1), 0);
  // The first spelling stays.
  auto key = app.OpenSectionKey("Settings\\GraphWindows");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ValueNames(), std::vector<std::string>{"DataButtons"});
  EXPECT_NE(ReadWholeFile(profile.path()).find("[Software\\Tarrow & Pendle\\Quorvel\\Settings\\GraphWindows]"),
            std::string::npos);
}

TEST_F(Profile, KeysOpenCreateListAndDelete) {
  auto created = ProfileKey::Create(ProfileRoot::CurrentUser, "\\Software\\A\\\\B\\");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->path(), "Software\\A\\B");
  // Only the deepest key was asked for; its parents came into being with it.
  EXPECT_TRUE(ProfileKey::Open(ProfileRoot::CurrentUser, "Software\\A").has_value());
  auto c = created->CreateSubKey("C");
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->SetInt("n", 3));
  EXPECT_TRUE(c->SetBinary("b", "xy"));
  EXPECT_EQ(c->QueryInt("n"), 3);
  EXPECT_EQ(c->QueryBinary("b"), "xy");
  EXPECT_FALSE(c->QueryString("n").has_value());
  // Names come back in the order they were first written, not sorted: "n" stands before "b".
  EXPECT_EQ(c->ValueNames(), (std::vector<std::string>{"n", "b"}));
  EXPECT_TRUE(created->CreateSubKey("D").has_value());
  EXPECT_EQ(created->SubKeyNames(), (std::vector<std::string>{"C", "D"}));
  EXPECT_EQ(sys::CurrentUserProfile().SubKeyNames(""), std::vector<std::string>{"Software"});

  EXPECT_TRUE(c->DeleteValue("n"));
  EXPECT_FALSE(c->DeleteValue("n"));
  EXPECT_FALSE(c->Query("n").has_value());
  auto a = ProfileKey::Open(ProfileRoot::CurrentUser, "Software\\A");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->DeleteSubKey("B"));  // with C and D below it
  EXPECT_FALSE(ProfileKey::Open(ProfileRoot::CurrentUser, "Software\\A\\B\\C").has_value());
  EXPECT_TRUE(a->SubKeyNames().empty());
  // The key object outlives the key it names. Writing through it fails and does not bring the
  // deleted key back.
  EXPECT_FALSE(c->SetInt("n", 4));  // its key is gone
  EXPECT_FALSE(a->DeleteSubKey("B"));
}

TEST_F(Profile, AnotherStoreSeesChangesOnDisk) {
  // Two stores on one path, each with its own state in memory, must notice what the other has
  // written.
  ProfileStore other(profile.path());
  AppProfile otherApp(kCompany, kApp, other);
  ASSERT_TRUE(app.WriteProfileInt("Settings", "GridSpacing", 30));
  EXPECT_EQ(otherApp.GetProfileInt("Settings", "GridSpacing", 0), 30);
  ASSERT_TRUE(otherApp.WriteProfileInt("Settings", "OwnerDistance", 10));
  // The other store has added OwnerDistance since this one last wrote. Were the file written from
  // an old state in memory, that value would be lost; the last check reads it back as 10.
  ASSERT_TRUE(app.WriteProfileInt("Settings", "GridSpacing", 40));
  EXPECT_EQ(otherApp.GetProfileInt("Settings", "GridSpacing", 0), 40);
  EXPECT_EQ(app.GetProfileInt("Settings", "OwnerDistance", 0), 10);
}

TEST_F(Profile, ChangesOfTwoProcessesAreNotLost) {
  constexpr int kWrites = 25;
  // The file already exists when the processes split, so both start from the same contents.
  ASSERT_TRUE(app.WriteProfileInt("Settings", "Start", 1));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The prefix keeps the names apart, Parent0 to Parent24 and Child0 to Child24, so a missing
  // value means one process overwrote the other's change.
  const char* who = child == 0 ? "Child" : "Parent";
  ProfileStore own(profile.path());  // a store of each process's own
  AppProfile writer(kCompany, kApp, own);
  bool ok = true;
  // The write stands before "&& ok" so that it still runs after an earlier one has failed.
  for (int i = 0; i < kWrites; ++i) ok = writer.WriteProfileInt("Settings", who + std::to_string(i), i) && ok;
  // The child leaves without running destructors or the rest of the test program, so the fixture
  // is torn down only once, by the parent.
  if (child == 0) ::_exit(ok ? 0 : 1);
  int status = 0;
  // The child must be finished before the values are counted, or its last writes could still be on
  // their way.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ok);
  for (const char* name : {"Parent", "Child"}) {
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(app.GetProfileInt("Settings", name + std::to_string(i), -1), i) << name << i;
    }
  }
}

TEST_F(Profile, WriteReplacesTheFileAtomicallyAndKeepsItsMode) {
  ASSERT_TRUE(app.WriteProfileInt("Settings", "A", 1));
  // The mode is set by hand to 0640 so that the second write, which puts a new file in place of
  // the old, has a particular mode to carry over.
  ASSERT_EQ(::chmod(profile.path().c_str(), 0640), 0);
  ASSERT_TRUE(app.WriteProfileInt("Settings", "B", 2));
  struct stat st;
  ASSERT_EQ(::stat(profile.path().c_str(), &st), 0);
  // The mask leaves the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only the profile is left in its folder: no temporary survives.
  EXPECT_EQ(profile.dir().listing(), "profile");
}

TEST_F(Profile, MalformedLinesAreReportedWithFileAndLineAndSkipped) {
  const std::string damaged =
      "# comment\n"
      "\"Orphan\" = int 1\n"                         // 2: before any key
      "[Software\\Tarrow & Pendle\\Quorvel\\Settings]\n"
      "\"Good\" = int 5\n"
      "\"Letters\" = int 12a\n"                      // 5
      "\"Huge\" = int 99999999999\n"                 // 6
      "\"OddHex\" = binary abc\n"                    // 7
      "\"Open\" = string \"no end\n"                 // 8
      "\"Kind\" = float 1\n"                         // 9
      "Bare = int 1\n"                               // 10
      "[]\n"                                         // 11
      "\"Trailing\" = string \"a\" b\n"              // 12
      "\"\\q\" = int 1\n"                            // 13
      "\"Name\" = string \"Arial\"\r\n"
      "\n"
      "\"Last\" = binary 0aff";
  profile.dir().write("profile", damaged);
  testing::internal::CaptureStderr();
  EXPECT_EQ(app.GetProfileInt("Settings", "Good", 0), 5);
  std::string err = testing::internal::GetCapturedStderr();
  for (int line : {2, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
    std::string expected = profile.path() + ":" + std::to_string(line) + ": malformed profile line skipped";
    EXPECT_NE(err.find(expected), std::string::npos) << expected << "\n" << err;
  }
  EXPECT_EQ(err.find(profile.path() + ":14:"), std::string::npos) << err;
  EXPECT_EQ(app.GetProfileString("Settings", "Name"), "Arial");
  std::string data;
  EXPECT_TRUE(app.GetProfileBinary("Settings", "Last", data));
  EXPECT_EQ(data, "\x0a\xff");
  // "12a" is dropped as a whole and not read as 12, so the default comes back.
  EXPECT_EQ(app.GetProfileInt("Settings", "Letters", -1), -1);
  // Reading wrote nothing.
  EXPECT_EQ(ReadWholeFile(profile.path()), damaged);
  EXPECT_FALSE(FileExists(profile.path() + ".damaged"));
}

TEST_F(Profile, DamagedFileSurvivesTheNextWrite) {
  const std::string damaged = "[Software\\Tarrow & Pendle\\Quorvel\\Settings]\n\"Good\" = int 5\ngarbage\n";
  profile.dir().write("profile", damaged);
  testing::internal::CaptureStderr();
  // Writing leaves malformed lines out of the new file, so the damaged one is first kept under
  // another name, byte for byte.
  ASSERT_TRUE(app.WriteProfileInt("Settings", "New", 6));
  ASSERT_TRUE(app.WriteProfileInt("Settings", "Newer", 7));  // the new file is sound: nothing more kept
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadWholeFile(profile.path() + ".damaged"), damaged);
  EXPECT_FALSE(FileExists(profile.path() + ".damaged.2"));
  EXPECT_NE(err.find("kept as " + profile.path() + ".damaged"), std::string::npos) << err;
  std::string text = ReadWholeFile(profile.path());
  EXPECT_EQ(text.find("garbage"), std::string::npos);
  // The sound values of the damaged file are carried over into the new one.
  EXPECT_EQ(app.GetProfileInt("Settings", "Good", 0), 5);
  EXPECT_EQ(app.GetProfileInt("Settings", "New", 0), 6);

  // A second damage is kept beside the first.
  profile.dir().write("profile", damaged + "more garbage\n");
  testing::internal::CaptureStderr();
  // The name ending in .damaged is taken by now, so this copy gets .damaged.2 and the earlier one
  // stays unchanged.
  ASSERT_TRUE(app.WriteProfileInt("Settings", "Again", 1));
  // Called only to end the capture; the text is not needed here.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadWholeFile(profile.path() + ".damaged"), damaged);
  EXPECT_EQ(ReadWholeFile(profile.path() + ".damaged.2"), damaged + "more garbage\n");
}

TEST_F(Profile, UnreadableProfileIsNotOverwritten) {
  // A folder cannot be read as a file even by root, whom permission bits would not stop.
  ASSERT_EQ(::mkdir(profile.path().c_str(), 0700), 0);  // a folder where the file should be
  testing::internal::CaptureStderr();
  EXPECT_EQ(app.GetProfileInt("Settings", "A", 9), 9);
  // The contents are unknown, so a write could destroy them; it is refused, and the folder must
  // still be there at the end.
  EXPECT_FALSE(app.WriteProfileInt("Settings", "A", 1));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(profile.path() + ": cannot be read"), std::string::npos) << err;
  struct stat st;
  ASSERT_EQ(::stat(profile.path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(Profile, MachineWideKeysHoldNothing) {
  ASSERT_TRUE(app.WriteProfileInt("Settings", "A", 1));
  const std::string before = ReadWholeFile(profile.path());
  for (ProfileRoot root : {ProfileRoot::LocalMachine, ProfileRoot::ClassesRoot}) {
    // The same path exists under the current user from the write above, which shows that the roots
    // are kept apart.
    EXPECT_FALSE(ProfileKey::Open(root, app.SectionPath("Settings")).has_value());
    auto key = ProfileKey::Create(root, ".qvl\\shell\\open\\command");
    ASSERT_TRUE(key);
    // The write reports success although nothing is stored, so for these roots a true result does
    // not mean the value can be read back. The empty name is accepted as a value name too.
    EXPECT_TRUE(key->SetString("", "quorvel \"%1\""));
    EXPECT_FALSE(key->QueryString("").has_value());
    EXPECT_TRUE(key->ValueNames().empty());
    auto sub = key->CreateSubKey("ddeexec");
    ASSERT_TRUE(sub);
    EXPECT_FALSE(key->OpenSubKey("ddeexec").has_value());
  }
  // Comparing the whole file shows that nothing meant for the machine-wide roots ended up in the
  // user's profile.
  EXPECT_EQ(ReadWholeFile(profile.path()), before);
}

TEST(ProfilePath, FromTheEnvironment) {
  struct Case {
    const char* profile;
    const char* config;
    const char* home;
    const char* expected;
  };
  // A non-empty QUORVEL_PROFILE is taken as the full path. Next comes XDG_CONFIG_HOME, but only if
  // absolute, so "relative" is passed over; last comes .config under HOME. An empty
  // QUORVEL_PROFILE counts as unset.
  const Case cases[] = {
      {"/t/p", "/cfg", "/home/u", "/t/p"},
      {"", "/cfg", "/home/u", "/cfg/quorvel/profile"},
      {nullptr, "/cfg", "/home/u", "/cfg/quorvel/profile"},
      {nullptr, "relative", "/home/u", "/home/u/.config/quorvel/profile"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/quorvel/profile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    test_support::ScopedEnv profile("QUORVEL_PROFILE", c.profile);
    test_support::ScopedEnv config("XDG_CONFIG_HOME", c.config);
    test_support::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(sys::DefaultProfilePath(), c.expected);
  }
}

TEST(ProfilePath, CurrentUserProfileFollowsTheEnvironment) {
  test_support::TempProfile first;
  // The address is kept to compare at the end, not only the path.
  ProfileStore* a = &sys::CurrentUserProfile();
  EXPECT_EQ(a->path(), first.path());
  {
    test_support::TempProfile second;
    EXPECT_EQ(sys::CurrentUserProfile().path(), second.path());
  }
  // Once the second profile is gone the path is the first one again, and the very same store
  // object must be returned, so references taken earlier still name the current store.
  EXPECT_EQ(&sys::CurrentUserProfile(), a);
}

}  // namespace
