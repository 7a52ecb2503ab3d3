// The run progress dialog: started and hidden by the running state on the
// main thread, fed by the worker through atomics, refreshed by its timer.
#include "desktop/runs/progress_dialog.h"

#include <string>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/format_number.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/worker.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/display.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint32_t kRefreshTimer = 1;
constexpr uint32_t kRefreshMs = 100;
// Equals the full scale of Process::PublishProgress, so OnTimer passes the position to the bar
// without scaling it.
constexpr int kProgressRange = 1000;
constexpr int kValueDigits = 6;
constexpr const char* kStopText = "Stop";
constexpr const char* kDoneText = "Done";

}  // namespace

RunDialog::RunDialog(Thread& worker) : ui::Dialog(IDD_RUN_PROGRESS), worker_(worker) {
    // The controls are bound before the window is created, because OnInitDialog already sets the
    // range of the progress bar.
    BindControl(IDC_RUN_VALUE, valueText);
    BindControl(IDC_RUN_STATUS, statusText);
    BindControl(IDC_RUN_PROGRESS, progress);
    CreateModeless();
    worker_.dialog = this;
}

RunDialog::~RunDialog() {
    // Another dialog may have registered with the worker since; its pointer must survive.
    if (worker_.dialog == this) worker_.dialog = nullptr;
    Hide();
    DestroyWindow();
}

bool RunDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    const ui::Rect screen = ui::ScreenRect();
    const ui::Rect own = GetWindowRect();
    // Centres the dialog on the screen: 400 wide on a screen of 1920, it gets left = 760 and a
    // right edge of 1160.
    const int32_t left = (screen.Width() - own.Width()) / 2;
    const int32_t top = (screen.Height() - own.Height()) / 2;
    MoveWindow({left, top, left + own.Width(), top + own.Height()}, false);
    progress.SetRange(0, kProgressRange);
    return true;
}

void RunDialog::SetItemText(uint32_t id, const std::string& text) {
    if (ui::Window* item = GetDlgItem(id)) item->SetWindowText(text);
}

void RunDialog::ShowItem(ui::Window& item, bool show) { item.ShowWindow(show ? ui::kSwShow : ui::kSwHide); }

void RunDialog::Start(CQuorvelDoc* doc, Mode mode_) {
    mode = mode_;
    // A flag left over from an earlier job would otherwise be taken by the first tick. The label
    // below shows 1 while the count is 0, since the first NextRun raises the count to 1.
    counterChanged = false;
    runCounter = 0;
    doneRequested = false;
    SetItemText(IDC_RUN_COUNTER, "1");
    SetItemText(IDC_RUN_STOP, kStopText);
    const bool status = mode == kStatusMode;
    ShowItem(progress, !status);
    ShowItem(statusText, status);
    ShowItem(valueText, status);
    if (status) {
        statusText.SetWindowText("");
        valueText.SetWindowText("");
        statusChanged = false;
        valueChanged = false;
    } else {
        progress.SetPos(0);
    }
    if (!doc) return;
    timerId = SetTimer(kRefreshTimer, kRefreshMs);
    std::string caption;
    ui::AfxFormatString1(caption, IDS_RUNNING_DOCUMENT, doc->GetTitle());
    SetWindowText(caption);
    ShowWindow(ui::kSwShow);
}

void RunDialog::Hide() {
    ShowWindow(ui::kSwHide);
    if (timerId) KillTimer(timerId);
    // WindowProc and IsTimerRunning read 0 as "not running", and a second Hide then kills no
    // timer.
    timerId = 0;
}

void RunDialog::NextRun() {
    // Count first, then publish: a tick that takes the flag then shows the
    // new count, never an old one that no later flag would correct.
    ++runCounter;
    counterChanged = true;
}

void RunDialog::SetStatus(unsigned stringId) {
    // The same order as in NextRun: the id is stored before its flag is raised.
    statusId = stringId;
    statusChanged = true;
}

void RunDialog::SetValue(double value_) {
    value = value_;
    valueChanged = true;
}

void RunDialog::WaitDone() {
    // Set before the wait, because the worker blocks in the next call and it is the main thread's
    // tick that relabels the button.
    doneRequested = true;
    worker_.WaitForStop();
}

void RunDialog::OnTimer(uint32_t id) {
    if (id != kRefreshTimer) return;
    if (mode == kStatusMode) {
        // The exchange clears the flag before the text is read, so a status set in between raises
        // it again and the next tick shows it. The other flags are taken the same way.
        if (statusChanged.exchange(false)) statusText.SetWindowText(ui::LoadString(statusId));
        if (valueChanged.exchange(false)) valueText.SetWindowText(FormatNumber(value, kValueDigits));
    } else {
        int position = 0;
        // When the query fails, the bar keeps its last position.
        if (worker_.QueryProgress(position)) progress.SetPos(position);
    }
    if (doneRequested.exchange(false)) SetItemText(IDC_RUN_STOP, kDoneText);
    if (counterChanged.exchange(false)) {
        SetItemText(IDC_RUN_COUNTER, std::to_string(runCounter.load()));
        // A new count means that the member run before it is over. Running the queue here lets the
        // runs it posted reach the document and its graphs while the job goes on.
        if (AppServices* app = TheApp()) app->DispatchMsgs();
    }
}

// Only asks the worker to stop; the dialog stays visible until Hide.
void RunDialog::OnCancel() { worker_.Stop(); }

bool RunDialog::OnCommand(uint32_t id, uint32_t code) {
    if (id == IDC_RUN_STOP && code == ui::kBnClicked) {
        worker_.Stop();
        return true;
    }
    return ui::Dialog::OnCommand(id, code);
}

intptr_t RunDialog::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    // The show in Start is not caught by this test, because Start sets the timer before it calls
    // ShowWindow.
    if (msg == ui::kMsgShowWindow && wParam && lParam == ui::kSwParentOpening && timerId == 0) return 0;
    return ui::Dialog::WindowProc(msg, wParam, lParam);
}
