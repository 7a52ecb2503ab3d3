// The Help menu's Examples and How Do I items, the commands that open their
// files and make new documents, and the start of the Java bridge.
#include <algorithm>
#include <stdexcept>

#include "desktop/app/main_frame.h"
#include "desktop/app/quorvel_app.h"
#include "desktop/app/quorvel_doc_template.h"
#include "platform/sys/program_paths.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kHelpMenu = 8;
constexpr char kExamplesPopup[] = "Examples";
constexpr char kHowDoIPopup[] = "How Do I";
// Both patterns are relative to homeDir, which is joined to them without a separator and therefore
// has to end in '/'. The folder part also goes into the stored menu paths.
constexpr char kExamplesPattern[] = "Examples/*.qvl";
constexpr char kHowDoIPattern[] = "How Do I/*.qvl";
constexpr char kFrontEndArchive[] = "qz.jar";
constexpr char kJavaFolder[] = "Java";
constexpr char kJavaArchives[] = "Java/*.jar";
constexpr char kClassPathSeparator = ':';

// A menu text without its '&' marks.
std::string PlainText(std::string text) {
    // "E&xamples" becomes "Examples", so finding a popup by its title does not depend on which
    // letter carries the mark.
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

// A file name without the text from its last '.'.
std::string WithoutExtension(const std::string& name) { return name.substr(0, name.rfind('.')); }

}  // namespace

void CQuorvelApp::MapAppCommands() {
    MapCommandEx(ID_FILE_NEW_MODEL, ID_FILE_NEW_MODEL, [this](uint32_t id) { return OnFileNew(id); });
    MapCommandEx(ID_FILE_NEW_FLOWCHART, ID_FILE_NEW_FLOWCHART, [this](uint32_t id) { return OnFileNew(id); });
    // One handler serves both ranges and finds the file by id alone in menuPaths, so the two
    // ranges must not overlap.
    MapCommandRange(ID_EXAMPLES_FIRST, ID_EXAMPLES_LAST, [this](uint32_t id) { OnFileMenu(id); });
    MapCommandRange(ID_HOW_DO_I_FIRST, ID_HOW_DO_I_LAST, [this](uint32_t id) { OnFileMenu(id); });
    MapCommand(ID_HELP_EQUATION_HELP, [this] { OnEquationHelp(); });
    MapCommand(ID_FILE_PAGE_SETUP, [this] { OnFilePageSetup(); });
    MapCommand(ID_EDIT_PREFERENCES, [this] { OnPreferences(); });
    MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    MapUpdate(ID_EDIT_COPY, [](ui::CmdUI& ui) { ui.SetText(ui::LoadString(IDS_COPY)); });
    MapUpdate(ID_FILE_PRINT, [](ui::CmdUI& ui) { ui.SetText(ui::LoadString(IDS_PRINT)); });
    MapUpdate(ID_FILE_SAVE_WINDOW_AS, [](ui::CmdUI& ui) { ui.SetText(ui::LoadString(IDS_SAVE_WINDOW_AS)); });
}

ui::Menu* CQuorvelApp::HelpPopup(const std::string& title) const {
    ui::Menu* help = MenuPopup({kHelpMenu});
    if (!help) return nullptr;
    for (int pos = 0; pos < help->GetMenuItemCount(); ++pos) {
        const ui::Menu::Item* item = help->GetItem(pos);
        // Testing popup first passes over plain items, whose popup pointer is null. The returned
        // pointer is still owned by its menu item.
        if (item->popup && PlainText(item->text) == title) return item->popup.get();
    }
    return nullptr;
}

// A popup missing from the menu is skipped. Both calls pass false for scriptFilter, so building
// the menus does not start the Java bridge.
void CQuorvelApp::BuildFileMenus() {
    if (ui::Menu* examples = HelpPopup(kExamplesPopup))
        FillFileMenu(*examples, kExamplesPattern, ID_EXAMPLES_FIRST, ID_EXAMPLES_LAST, false);
    if (ui::Menu* howDoI = HelpPopup(kHowDoIPopup))
        FillFileMenu(*howDoI, kHowDoIPattern, ID_HOW_DO_I_FIRST, ID_HOW_DO_I_LAST, false);
}

void CQuorvelApp::FillFileMenu(ui::Menu& popup, const std::string& pattern, uint32_t firstId, uint32_t lastId,
                               bool scriptFilter) {
    const std::vector<std::string> files = sys::ListFiles(homeDir + pattern);
    // With no matching files the popup keeps the items it came with.
    if (files.empty()) return;
    // The first item gives way to the file entries. This suits one fill per popup: a second would
    // delete a real entry, and emplace would keep the old path of each id already present.
    popup.DeleteMenu(0, ui::kMfByPosition);
    const std::string folder = sys::FolderOf(pattern);
    try {
        uint32_t id = firstId;
        // Files beyond the id range are left out: a range of three ids shows the first three of
        // five files.
        for (auto file = files.begin(); file != files.end() && id <= lastId; ++file) {
            if (scriptFilter) {
                // StartJava returns at once when the bridge exists, so calling it for each file is
                // cheap. It has to come before IsScriptClass, which uses the bridge pointer
                // without a null check.
                StartJava();
                // Skipping here leaves id unchanged, so the ids in the menu stay consecutive.
                if (!IsScriptClass(WithoutExtension(*file))) continue;
            }
            menuPaths.emplace(id, folder + *file);
            popup.AppendMenu(ui::kMfString, id, WithoutExtension(*file));
            ++id;
        }
    } catch (const std::exception& e) {
        // A failure, such as StartJava not finding its archive, ends the filling; entries added
        // before it stay.
        ui::AfxMessageBox(e.what());
    }
}

std::string CQuorvelApp::GetMenuPath(uint32_t id) const {
    auto it = menuPaths.find(id);
    // An id without an entry gives an empty path, which OnFileMenu takes as nothing to open.
    return it == menuPaths.end() ? std::string() : homeDir + it->second;
}

void CQuorvelApp::OnFileMenu(uint32_t id) {
    const std::string path = GetMenuPath(id);
    if (!path.empty() && docTemplate) docTemplate->NewDocument(&path, false);
}

bool CQuorvelApp::OnFileNew(uint32_t id) {
    if (docTemplate) docTemplate->NewDocument(nullptr, id == ID_FILE_NEW_FLOWCHART);
    return true;
}

void CQuorvelApp::StartJava() {
    // This acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the finished bridge object.
    if (java.load(std::memory_order_acquire)) return;
    const std::string archive = homeDir + kFrontEndArchive;
    // Throwing before anything is stored leaves java null, so a later call tries again.
    if (!sys::FileExists(archive)) throw std::runtime_error("qz.jar not found");
    // With homeDir "/q/" and one archive a.jar the result is "/q/qz.jar:/q/Java:/q/Java/a.jar".
    // The archives are named one by one because a plain folder entry covers only loose class
    // files.
    std::string classPath = archive + kClassPathSeparator + homeDir + kJavaFolder;
    for (const std::string& name : sys::ListFiles(homeDir + kJavaArchives))
        classPath += kClassPathSeparator + homeDir + kJavaFolder + "/" + name;
    java.store(CreateBridge(classPath), std::memory_order_release);
}
