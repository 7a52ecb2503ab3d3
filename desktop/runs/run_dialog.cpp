// The run progress dialog's creation and hiding.
#include "desktop/runs/run_dialog.h"

#include "resources/resource_ids.h"

RunDialog::RunDialog() : ui::Dialog(IDD_RUN_PROGRESS) { CreateModeless(); }

RunDialog::~RunDialog() { DestroyWindow(); }

void RunDialog::Hide() { ShowWindow(ui::kSwHide); }
