// ui::MainThreadLoan: the main thread's part (its windows and documents)
// lent to one other thread at a time while the main thread waits where it
// serves no sends, such as inside a call into a virtual machine that may
// wait for a thread which is itself waiting for the main thread.
#pragma once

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
    class Away;
    class Back;

    // Runs fn as the main thread and gives its exception back here: on the
    // main thread at once (taking the part back), on a borrower at once,
    // from another thread as a call sent to the main thread or, while the
    // main thread is away, on the calling thread holding the part. False
    // when the main thread's loop has ended and fn did not run.
    static bool RunOnMain(const std::function<void()>& fn);

    // Whether the calling thread holds the part lent by the main thread.
    static bool Borrowing();

private:
    // Lends (true) or takes back (false); returns what was in force.
    static bool Set(bool lend);
};

class MainThreadLoan::Away {
public:
    Away();
    ~Away();
    Away(const Away&) = delete;
    Away& operator=(const Away&) = delete;

private:
    bool main_;
    bool before_ = false;
};

class MainThreadLoan::Back {
public:
    Back();
    ~Back();
    Back(const Back&) = delete;
    Back& operator=(const Back&) = delete;

private:
    bool main_;
    bool before_ = false;
};

}  // namespace ui
