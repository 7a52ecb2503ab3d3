// Queued error messages, posted through the installed application object.
#include "desktop/runs/queued_errors.h"

#include <cstdio>

#include "desktop/document/common/app_services.h"
#include "platform/ui/resource_table.h"

void QueueErrorMsg(CQuorvelDoc* doc, const std::string& text) {
    if (AppServices* app = TheApp()) app->QueueErrorMsg(doc, text);
    else std::fprintf(stderr, "[error] %s\n", text.c_str());
}

void QueueErrorMsg(CQuorvelDoc* doc, unsigned stringId) { QueueErrorMsg(doc, ui::LoadString(stringId)); }
