// CAboutDlg: Help > About: the program's version and legal notice from its
// version block, the versions of the flowchart front end and of Java once
// the bridge exists, and a button that starts it. VersionInfo reads the
// program's version block, which the build puts into the program.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/drawing_objects.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/static_ctrl.h"
#include "platform/ui/dialog.h"

class VersionInfo {
public:
    // A copy of the program's own version block.
    VersionInfo();
    // A block of the caller's (empty: no version block at all).
    explicit VersionInfo(std::string block) : data(std::move(block)) {}

    // The text of the value "\StringFileInfo\040904b0\<name>" (the string
    // table of U.S. English, code page 1200); empty when the block or the
    // value is missing.
    std::string Query(const std::string& name) const;

    std::string data;  // the whole block
};

// The path under which a block holds the value of that name.
std::string VersionValuePath(const std::string& name);
// A block of the named values: each value's path and then its text, each
// ending in a NUL.
std::string MakeVersionBlock(const std::vector<std::pair<std::string, std::string>>& values);
// The program's block: "FileVersion" is the project's version,
// "LegalCopyright" the string table's legal notice.
std::string ProgramVersionBlock();

class CAboutDlg : public ui::Dialog {
public:
    // The version text comes from the block.
    explicit CAboutDlg(VersionInfo version = VersionInfo());

    bool OnInitDialog() override;
    // Static 1083 shows both versions and Load Java is disabled once the
    // bridge exists; a failure while reading them keeps what was read.
    void ShowJavaVersions();
    // Starts the bridge; its failure is shown and the dialog stays as it was.
    void OnLoadJava();

    gfx::Font systemFont;
    ui::ButtonCtrl loadJavaButton;
    ui::StaticCtrl versionText;
    ui::StaticCtrl productName;

private:
    VersionInfo version_;
};
