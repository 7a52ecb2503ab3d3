// Registration of the reaction class through the server library, and the
// registration entry that the library calls.
#include "desktop/app/program_libraries.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ole/class_registry.h"

namespace {

TEST(ReactionServerRegistrationTest, EntryRegistersTheReactionClass) {
  ole::RevokeClass(CLSID_ChemRxn);
  ASSERT_EQ(quorvel_register_reaction_class(), 0);
  EXPECT_TRUE(ole::CreateInstance<IChemRxn>(CLSID_ChemRxn));
  ole::RevokeClass(CLSID_ChemRxn);
}

TEST(ReactionServerRegistrationTest, RegistersThroughTheLibraryAndFailsWithoutIt) {
  ole::RevokeClass(CLSID_ChemRxn);
  ASSERT_FALSE(ole::IsClassRegistered(CLSID_ChemRxn));
  ASSERT_TRUE(RegisterReactionServer(QUORVEL_PROGRAM_DIR));
  // Registered, and still so with the library unloaded.
  EXPECT_TRUE(ole::IsClassRegistered(CLSID_ChemRxn));
  EXPECT_TRUE(ole::CreateInstance<IChemRxn>(CLSID_ChemRxn));
  ole::RevokeClass(CLSID_ChemRxn);

  namespace fs = std::filesystem;
  char pattern[] = "/tmp/chemrxn_test_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  EXPECT_FALSE(RegisterReactionServer(folder.string() + "/"));  // no library
  // A library without the export.
  const char* other = "/lib/x86_64-linux-gnu/libm.so.6";
  if (fs::exists(other)) {
    fs::create_symlink(other, folder / kReactionServerLibrary);
    EXPECT_FALSE(RegisterReactionServer(folder.string() + "/"));
  }
  EXPECT_FALSE(ole::IsClassRegistered(CLSID_ChemRxn));
  EXPECT_STREQ(kReactionServerRegistrationFailed, "Chemical Reaction server registration failed");
  fs::remove_all(folder);
}

TEST(ReactionServerRegistrationTest, LibraryFailsInAProgramWithoutTheRegistrationEntry) {
  const std::string command =
      std::string(CHEMRXN_PROBE) + " " + QUORVEL_PROGRAM_DIR + kReactionServerLibrary;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);  // loaded, export found, call failed
}

}  // namespace
