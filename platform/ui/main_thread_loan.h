// ui::MainThreadLoan: the main thread's part (its windows and documents)
// lent to one other thread at a time while the main thread waits where it
// serves no sends, such as inside a call into a virtual machine that may
// wait for a thread which is itself waiting for the main thread.
#pragma once

#include <chrono>
#include <functional>

namespace ui {

class MainThreadLoan {
public:
    // Main thread: for the scope's length the part is lent (Away) or taken
    // back (Back, for work that the main thread does while away: a call
    // the machine makes back on it). Lending first runs the sends that
    // other threads already decided to make to the main thread; taking
    // back, and the end of a lending scope, wait for a borrower to finish.
    // Scopes nest; on other threads they do nothing.
    template <bool Lend>
    class Scope {
    public:
        Scope() : main_(OnMainThread()) {
            if (!main_) return;
            if (Lend) CountAwayOrWaiting(+1, false);
            before_ = Set(Lend);
        }
        ~Scope() {
            if (!main_) return;
            Set(before_);
            if (Lend) CountAwayOrWaiting(-1, false);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const bool main_;
        bool before_ = false;
    };
    using Away = Scope<true>;
    using Back = Scope<false>;

    // Main thread: for the scope's length the main thread waits for another
    // thread to make a call into the machine for it, serving the sends made
    // to it meanwhile. It keeps its part (nothing is lent), but counts as
    // away for AwaitHome. Scopes nest; on other threads it does nothing.
    class Waiting {
    public:
        Waiting() : main_(OnMainThread()) {
            if (main_) CountAwayOrWaiting(+1, true);
        }
        ~Waiting() {
            if (main_) CountAwayOrWaiting(-1, true);
        }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        const bool main_;
    };

    // Runs fn as the main thread and gives its exception back here: on the
    // main thread at once (taking the part back), on a borrower at once,
    // from another thread as a call sent to the main thread or, while the
    // main thread is away, on the calling thread holding the part. False
    // when the main thread's loop has ended and fn did not run.
    static bool RunOnMain(const std::function<void()>& fn);

    // From a thread other than the main one: runs fn as the main thread
    // when the main thread is away (holding the part, unless another thread
    // holds it) or Waiting (sent to it, which serves it while it waits);
    // false, without running fn, otherwise.
    static bool RunIfAway(const std::function<void()>& fn);

    // From a thread other than the main one: true once the main thread is
    // neither away nor Waiting (at once when it is not), false when it
    // stays so for the whole limit.
    static bool AwaitHome(std::chrono::milliseconds limit);
    // From any thread, without waiting: whether the main thread has been
    // inside Away and Waiting scopes, without a break, for at least the
    // limit. The work it does Back within them makes no break: it does not
    // bring the main thread back to its loop.
    static bool AwayOrWaitingFor(std::chrono::milliseconds limit);

    // Whether the calling thread holds the part lent by the main thread.
    static bool Borrowing();
    // Whether the calling thread does the main thread's work: the main
    // thread itself or its borrower. Such a thread must not wait for the
    // main thread's loop.
    static bool DoesMainWork();

private:
    static bool OnMainThread();
    // Lends (true) or takes back (false); returns what was in force.
    static bool Set(bool lend);
    // Counts an Away (waiting false) or Waiting scope opened or closed.
    static void CountAwayOrWaiting(int change, bool waiting);
};

}  // namespace ui
