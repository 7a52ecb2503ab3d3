// The About box and the reader of the program's version block.
#include "desktop/app/about_box.h"

#include <exception>

#include "desktop/app/program_version.h"
#include "desktop/app/quorvel_app.h"
#include "desktop/document/document_services.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_font.h"
#include "resources/resource_ids.h"

namespace {

// The string table the program's values are in: U.S. English, code page
// 1200.
constexpr char kStringTable[] = "\\StringFileInfo\\040904b0\\";
constexpr char kFileVersion[] = "FileVersion";
constexpr char kLegalCopyright[] = "LegalCopyright";

}  // namespace

std::string VersionValuePath(const std::string& name) { return kStringTable + name; }

// Neither a path nor a text may contain a NUL itself, since Query finds the pairs by counting NULs
// alone.
std::string MakeVersionBlock(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string block;
    for (const auto& [name, text] : values) {
        block += VersionValuePath(name);
        block += '\0';
        block += text;
        block += '\0';
    }
    return block;
}

// The version is fixed at build time, while the notice is loaded from the string table on each
// call.
std::string ProgramVersionBlock() {
    return MakeVersionBlock({{kFileVersion, QUORVEL_FILE_VERSION}, {kLegalCopyright, ui::LoadString(IDS_LEGAL_COPYRIGHT)}});
}

VersionInfo::VersionInfo() : data(ProgramVersionBlock()) {}

// Walks the block pair by pair. With "FileVersion" first and the text "1.2", the path fills 0 to
// 35, pathEnd is 36, the text is 37 to 39, textEnd is 40, and the next pair starts at 41.
std::string VersionInfo::Query(const std::string& name) const {
    const std::string path = VersionValuePath(name);
    size_t at = 0;
    while (at < data.size()) {
        const size_t pathEnd = data.find('\0', at);
        // A path with no NUL after it has no text, so the search ends there.
        if (pathEnd == std::string::npos) break;
        const size_t textEnd = data.find('\0', pathEnd + 1);
        // The last text may lack its NUL; it then runs to the end of the block, and the step past
        // it ends the loop.
        const size_t end = textEnd == std::string::npos ? data.size() : textEnd;
        // The whole path must match, case included, so a name that is only the start of another
        // finds nothing; of duplicates the first wins.
        if (data.compare(at, pathEnd - at, path) == 0) return data.substr(pathEnd + 1, end - pathEnd - 1);
        at = end + 1;
    }
    return {};
}

// --- the dialog

void CQuorvelApp::OnAppAbout() {
    CAboutDlg about;
    about.DoModal();
}

CAboutDlg::CAboutDlg(VersionInfo version) : ui::Dialog(IDD_ABOUT), version_(std::move(version)) {
    BindControl(IDC_LOAD_JAVA, loadJavaButton);
    BindControl(IDC_VERSION_TEXT, versionText);
    BindControl(IDC_PRODUCT_NAME, productName);
    MapCommand(IDC_LOAD_JAVA, [this] { OnLoadJava(); });
}

bool CAboutDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    systemFont = gfx::Font::Stock(gfx::SYSTEM_FONT);
    // A missing value leaves its part of the text blank.
    versionText.SetWindowText("Version " + version_.Query(kFileVersion) + "\n" + version_.Query(kLegalCopyright));
    ui::SetWindowFont(productName, systemFont.logFont);
    // The bridge may already exist when the dialog opens.
    ShowJavaVersions();
    return true;
}

void CAboutDlg::ShowJavaVersions() {
    JavaServices& java = TheJava();
    // Without a bridge the button stays as it is, so that the user can start one.
    if (!java.HasBridge()) return;
    // Declared outside the try so that the flowchart version survives when reading Java's fails.
    std::string flowchart, runtime;
    try {
        flowchart = java.GetFlowchartVersion();
        runtime = java.GetJavaVersion();
    } catch (const std::exception&) {
        // What was read is shown.
    }
    if (ui::Window* versions = GetDlgItem(IDC_JAVA_VERSIONS))
        versions->SetWindowText(ui::FormatResource(IDS_JAVA_VERSIONS, flowchart.c_str(), runtime.c_str()));
    // Also reached after a failed read, because the bridge exists by then.
    loadJavaButton.EnableWindow(false);
}

void CAboutDlg::OnLoadJava() {
    ui::WaitCursor wait;
    try {
        TheJava().StartJava();
        // Skipped when StartJava throws, which leaves the button usable for another attempt.
        ShowJavaVersions();
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}
