// RunDialog: the one modeless run progress dialog of the program, shown while
// a document runs: the member-run counter, a progress bar or a solver's
// status line and best value, and the Stop button.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ui/controls/progress_ctrl.h"
#include "platform/ui/controls/static_ctrl.h"
#include "platform/ui/dialog.h"

class CQuorvelDoc;
class Thread;

class RunDialog : public ui::Dialog {
public:
    enum Mode : uint8_t { kProgressMode = 0, kStatusMode = 1 };

    // Creates dialog 138 without an owner, hidden. Stop and Escape stop the
    // worker.
    explicit RunDialog(Thread& worker);
    ~RunDialog() override;

    // --- main thread
    // Resets the counter (showing 1) and the button ("Stop") and shows the
    // mode's controls; with a document also starts the 100 ms timer, sets
    // the caption "Running <title>..." and shows the dialog. Without one
    // the timer, caption and visibility stay.
    void Start(CQuorvelDoc* doc, Mode mode);
    // Hides the dialog and kills its timer.
    void Hide();
    bool IsTimerRunning() const { return timerId != 0; }

    // --- worker thread (values the next tick shows)
    // Counts the member run about to start.
    void NextRun();
    void SetStatus(unsigned stringId);
    void SetValue(double value);
    // A finished job that pauses: the button reads "Done" from the next
    // tick, and the call returns once the user pressed it (the worker's stop
    // flag is set).
    void WaitDone();

    bool OnInitDialog() override;
    void OnCancel() override;
    bool OnCommand(uint32_t id, uint32_t code) override;
    // A show because the parent is being restored is ignored while no timer
    // runs, so that the hidden dialog stays hidden between runs.
    intptr_t WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

    // Fields, in order; those the worker writes are atomics.
    uint32_t timerId = 0;  // 0 while no timer runs
    std::atomic<int> runCounter{0};
    std::atomic<unsigned> statusId{0};
    std::atomic<double> value{0};
    Mode mode = kProgressMode;
    std::atomic<bool> counterChanged{false};
    std::atomic<bool> statusChanged{false};
    std::atomic<bool> valueChanged{false};
    std::atomic<bool> doneRequested{false};
    ui::StaticCtrl valueText;   // 1025
    ui::StaticCtrl statusText;  // 1024
    ui::ProgressCtrl progress;  // 1021

protected:
    // Every 100 ms: the changed status and value, the progress, and when
    // the counter moved, the counter and a run of the application's queue.
    void OnTimer(uint32_t id) override;

private:
    void SetItemText(uint32_t id, const std::string& text);
    void ShowItem(ui::Window& item, bool show);

    Thread& worker_;
};
