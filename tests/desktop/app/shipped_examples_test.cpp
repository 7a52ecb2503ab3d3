// The example models laid into the build's program folder: the Help menu
// lists them, and the real program converts copies of every one, leaving
// the copies as they were; the native ones export what a model file holds
// beyond its equations (notes, a changed parameter, sliders, a dataset and
// graph pages).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/app/main_frame.h"
#include "desktop/app/quorvel_app.h"
#include "platform/ui/menu.h"
#include "resources/resource_ids.h"
#include "tests/desktop/app/program_run.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// The shipped models are checked from two sides against one table, kShipped. The first test builds
// the Help menus inside this process and compares titles and paths. The second starts a copy of
// the program once on copies of the models, then reads the log and the exported files from the
// work folder. Paths are joined without a separator after the program folder, so
// QUORVEL_PROGRAM_DIR has to end in a slash.
const std::string kProgramDir = QUORVEL_PROGRAM_DIR;

struct Shipped {
    std::string folder;  // in the program folder
    std::string title;   // the menu item and the file's name without ".qvl"
    bool native;         // written by the example writer, not plain text
};

// The order within a folder matters, since menu items are compared with these entries by position.
// A new model must be placed where the menu lists it.
const std::vector<Shipped> kShipped = {
    {"Examples", "Exponential Decay", false},
    {"Examples", "Heat Rod", false},
    {"Examples", "Logistic Map", false},
    {"Examples", "Predator-Prey", true},
    {"How Do I", "Change a Parameter with a Slider", true},
    {"How Do I", "Compare a Run with Data", true},
};

std::string ShippedPath(const Shipped& example) {
    return kProgramDir + example.folder + "/" + example.title + ".qvl";
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after the last hit, so overlapping matches count too: "aa"
    // is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ShippedExamples, TheHelpMenuListsEveryShippedModelByItsTitle) {
    test_support::TempProfile profile;
    CQuorvelApp app;
    // Must be set before BuildFileMenus, because the menus are filled from the folders below it.
    app.homeDir = kProgramDir;
    ASSERT_TRUE(app.CreateMainFrame());
    app.BuildFileMenus();
    ui::Menu& help = *app.mainFrame->GetMenu()->GetSubMenu(8);
    const struct {
        ui::Menu* menu;
        const char* folder;
        uint32_t firstId;
    } menus[] = {{help.GetSubMenu(2), "Examples", ID_EXAMPLES_FIRST},
                 {help.GetSubMenu(3), "How Do I", ID_HOW_DO_I_FIRST}};
    for (const auto& menu : menus) {
        std::vector<const Shipped*> listed;
        for (const Shipped& example : kShipped)
            if (example.folder == menu.folder) listed.push_back(&example);
        ASSERT_EQ(menu.menu->GetMenuItemCount(), int(listed.size())) << menu.folder;
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(menu.menu->GetMenuString(int(i), ui::kMfByPosition), listed[i]->title);
            // Commands are numbered on from the menu's first identifier in item order, so the
            // third example has firstId + 2.
            EXPECT_EQ(app.GetMenuPath(menu.firstId + uint32_t(i)), ShippedPath(*listed[i]));
        }
    }
    app.mainFrame->DestroyWindow();
}

TEST(ShippedExamples, TheProgramConvertsEveryShippedModelAndLeavesItAsItWas) {
    // Separate folders keep the installed program, the shipped models and the user's own profile
    // out of the run.
    platform_test::ScratchFolder program;
    platform_test::ScratchFolder work;
    platform_test::ScratchFolder profile;
    ASSERT_TRUE(app_test::CopyProgramInto(program.path()));
    std::vector<std::string> words;
    for (const Shipped& example : kShipped) {
        const std::string name = example.title + ".qvl";
        // The program gets copies, so a conversion that wrote to its input would show up below
        // without harming the shipped model.
        ASSERT_TRUE(app_test::CopyFile(ShippedPath(example), work.file(name))) << name;
        words.push_back(name);
    }
    const app_test::ProgramRun run =
        app_test::RunProgram(program.file("quorvel"), words, work.path(), profile.file("profile"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = work.read("log.txt");
    for (const Shipped& example : kShipped) {
        SCOPED_TRACE(example.title);
        EXPECT_NE(log.find("Converted " + example.title + ".out.qvl\n"), std::string::npos) << log;
        EXPECT_EQ(work.read(example.title + ".qvl"), platform_test::ReadWholeFile(ShippedPath(example)));
        const std::string exported = work.read(example.title + ".out.qvl");
        // rfind with position 0 can match only at the very start, so this tests that the export
        // begins with the tag.
        EXPECT_EQ(exported.rfind("<Document>\n", 0), 0u);
        EXPECT_EQ(Count(exported, "<imethod>"), 1u) << "the model compiles";
        if (!example.native) continue;
        EXPECT_EQ(Count(exported, "<NotesEditor>"), 1u);
        EXPECT_GE(Count(exported, "<graph.COutputFrame>"), 1u);
        // The two counts are added because a native model may hold a changed parameter, a slider
        // or both; either one is enough.
        EXPECT_GE(Count(exported, "<Param> ") + Count(exported, "<SliderInfo>"), 1u);
    }
    const std::string predatorPrey = work.read("Predator-Prey.out.qvl");
    // The changed value is exported with six decimals, so 1.1 appears as 1.100000.
    EXPECT_NE(predatorPrey.find("<Param> birth 1.100000 </Param>"), std::string::npos);
    EXPECT_EQ(Count(predatorPrey, "<SliderInfo>"), 2u);
    EXPECT_EQ(Count(predatorPrey, "<dataset>"), 1u);
    EXPECT_NE(predatorPrey.find("<OV_Y1LABELS> Prey, Predator, #counts </OV_Y1LABELS>"), std::string::npos);
    EXPECT_NE(predatorPrey.find("<OV_X1LABELS> Prey </OV_X1LABELS>"), std::string::npos);
    EXPECT_EQ(Count(work.read("Compare a Run with Data.out.qvl"), "<dataset>"), 1u);
}

}  // namespace
