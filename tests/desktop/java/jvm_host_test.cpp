// The runtime search, creation failures and home URLs of the virtual
// machine host; none of these starts a machine.
#include "desktop/java/jvm_host.h"

#include <gtest/gtest.h>

#include "desktop/java/bridge.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

const char kJdk17[] = "/usr/lib/jvm/java-17-openjdk-amd64/lib/server/libjvm.so";

// The private runtime's path joins straight onto a program folder that ends in '/', while the Java
// home comes without one: "/opt/jdk" gives "/opt/jdk/lib/server/libjvm.so".
TEST(RuntimeSearch, PrivateRuntimeThenJavaHomeThenInstalledJdk17) {
    const std::vector<std::string> withHome = jvm_host::RuntimeCandidates("/opt/q/", "/opt/jdk");
    // Stops the test on a short list, since the checks below index up to 2.
    ASSERT_GE(withHome.size(), 3u);
    EXPECT_EQ(withHome[0], "/opt/q/jre/lib/server/libjvm.so");
    EXPECT_EQ(withHome[1], "/opt/jdk/lib/server/libjvm.so");
    EXPECT_EQ(withHome[2], kJdk17);

    const std::vector<std::string> noHome = jvm_host::RuntimeCandidates("/opt/q/", "");
    // An empty Java home drops its own entry instead of leaving a bare "/lib/server/libjvm.so", so
    // the JDK moves up from index 2 to 1.
    EXPECT_EQ(noHome.size(), withHome.size() - 1);
    EXPECT_EQ(noHome[1], kJdk17);
}

// Gives the message of a Java::Exception, or "created" when nothing is thrown, so an unexpected
// success fails the comparison.
std::string CreationFailure(const std::vector<std::string>& candidates) {
    try {
        jvm_host::Create(candidates, "qz.jar");
    } catch (const Java::Exception& e) {
        return e.what();
    }
    return "created";
}

TEST(RuntimeSearch, CreationFailuresNameWhatStoppedThem) {
    const std::string noEntry = FAKE_jvm_no_entry;
    const std::string refuses = FAKE_jvm_refuses;
    // In the third case the search ends at the first library that loads: its lack of entry points
    // is reported and the second candidate is not tried.
    const struct {
        std::vector<std::string> candidates;
        std::string message;
    } cases[] = {
        {{}, "Please install Java Runtime Environment 17 from jdk.java.net."},
        {{"/nonexistent/libjvm.so"}, "Please install Java Runtime Environment 17 from jdk.java.net."},
        {{noEntry, refuses}, "JNI entry points not found in " + noEntry},
        // A candidate that does not load is skipped like a missing one.
        {{"/nonexistent/libjvm.so", refuses}, "Error -3 creating Java Virtual Machine"},
    };
    for (const auto& c : cases) EXPECT_EQ(CreationFailure(c.candidates), c.message);
}

TEST(HomeUrl, ExistingFileIsCutToItsFolderOtherClassPathsKeptWhole) {
    platform_test::ScratchFolder folder;
    folder.write("qz.jar", "jar");
    const std::string dir = folder.path();  // ends in '/'
    const std::string noSlash = dir.substr(0, dir.size() - 1);
    const struct {
        std::string classPath, url;
    } cases[] = {
        {dir + "qz.jar", "file://" + noSlash + "/"},
        {noSlash, "file://" + noSlash + "/"},
        {dir, "file://" + dir + "/"},
        {dir + "qz.jar:" + dir + "Java", "file://" + dir + "qz.jar:" + dir + "Java/"},
        {dir + "missing.jar", "file://" + dir + "missing.jar/"},
    };
    for (const auto& c : cases) EXPECT_EQ(jvm_host::HomeUrl(c.classPath), c.url) << c.classPath;
}

}  // namespace
