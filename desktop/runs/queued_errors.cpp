// Queued messages and error messages, posted through the installed
// application object.
#include "desktop/runs/queued_errors.h"

#include <cstdio>
#include <exception>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/qmsg.h"
#include "platform/ui/resource_table.h"

// Hands messages and error texts to the application object that TheApp returns. Ownership passes
// in either branch, so a caller must not touch the message afterwards.
void PostQueued(QMsg* message) {
    if (AppServices* app = TheApp())
        app->PostMsg(message);
    else
        delete message;
}

void QueueErrorMsg(CQuorvelDoc* doc, const std::string& text) {
    if (AppServices* app = TheApp()) app->QueueErrorMsg(doc, text);
    else std::fprintf(stderr, "[error] %s\n", text.c_str());
}

void QueueErrorMsg(CQuorvelDoc* doc, unsigned stringId) { QueueErrorMsg(doc, ui::LoadString(stringId)); }

void QueueCurrentException(CQuorvelDoc* doc) {
    try {
        // Rethrows the exception in flight to sort it by type; called outside a handler, this
        // would terminate the program.
        throw;
    } catch (const std::exception& e) {
        QueueErrorMsg(doc, e.what());
    } catch (...) {
        QueueErrorMsg(doc, "unknown error");
    }
}
