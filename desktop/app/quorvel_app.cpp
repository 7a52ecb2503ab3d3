// The application object's construction and destruction.
#include "desktop/app/quorvel_app.h"

CQuorvelApp::CQuorvelApp() : notesFont(DefaultArialFont()) { InstallApp(this); }

CQuorvelApp::~CQuorvelApp() {
    if (TheApp() == this) InstallApp(nullptr);
    // The queue owns what was never executed.
    sys::SectionLock lock(queueLock);
    for (QMsg* message : queue) delete message;
    queue.clear();
}
