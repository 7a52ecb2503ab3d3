// RunDialog: the modeless dialog shown while a document runs; the program
// has one, created hidden at start-up.
#pragma once

#include "platform/ui/dialog.h"

class RunDialog : public ui::Dialog {
public:
    // Creates dialog 138 without an owner; it stays hidden.
    RunDialog();
    // Destroys the dialog.
    ~RunDialog() override;

    // Hides the dialog.
    void Hide();
};
