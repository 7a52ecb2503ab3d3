// How modal dialogs and file dialogs are answered headless: by the handler
// a test installs (which runs its script), else unattended with Cancel,
// unshown.
#pragma once

#include <functional>

#include "platform/ui/message_box.h"

namespace ui {

class Dialog;
class FileDialog;

// The results of modal dialogs are the ids of the buttons that end them.
constexpr int kIdOk = static_cast<int>(Button::Ok);
constexpr int kIdCancel = static_cast<int>(Button::Cancel);

// Runs a modal dialog's script once the dialog is initialised; the script
// ends it (EndDialog, or by pressing a button). Returns the handler it
// replaces; an empty handler makes dialogs unattended again.
using DialogHandler = std::function<void(Dialog&)>;
DialogHandler SetDialogHandler(DialogHandler handler);
const DialogHandler& GetDialogHandler();

// Answers a file dialog: sets its path and returns kIdOk, or kIdCancel.
using FileDialogHandler = std::function<int(FileDialog&)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
const FileDialogHandler& GetFileDialogHandler();

}  // namespace ui
