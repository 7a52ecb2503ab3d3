// The command table of a command target and its lookup.
#include "platform/ui/command_target.h"

namespace ui {

// Each object keeps one list of handler entries, which the Map functions append to and HandleOwn
// searches from the newest end. Update entries answer only update requests; the others serve
// commands, notifications and queries. UpdateCommandUI goes through the virtual OnCmdMsg, so an
// override's routing applies to it too.
bool CommandTarget::OnCmdMsg(const CmdRequest& request) { return HandleOwn(request); }

bool CommandTarget::HandleOwn(const CmdRequest& request) {
    const bool wantUpdate = request.kind == CmdRequest::kUpdate;
    for (auto it = table_.rbegin(); it != table_.rend(); ++it) {
        if (request.id < it->first || request.id > it->last || it->update != wantUpdate) continue;
        // Only non-update entries compare codes: a notification mapped for id 5 with code 7 is not
        // run by ExecuteCommand(5), which asks with code 0.
        if (!wantUpdate && it->code != request.code) continue;
        switch (request.kind) {
        case CmdRequest::kQuery:
            return true;
        case CmdRequest::kUpdate:
            it->updater(*request.ui);
            return true;
        case CmdRequest::kExecute:
            // A handler that returns false does not end the search; older entries for the same id
            // still get their turn.
            if (it->command(request.id)) return true;
            break;
        }
    }
    return false;
}

bool CommandTarget::UpdateCommandUI(CmdUI& ui, bool disableIfNoHandler) {
    if (OnCmdMsg({ui.id(), 0, CmdRequest::kUpdate, &ui})) return true;
    // Sets the state both ways, and the result stays false because no update handler ran.
    if (disableIfNoHandler) ui.Enable(HasCommandHandler(ui.id()));
    return false;
}

void CommandTarget::MapCommand(uint32_t id, std::function<void()> handler) {
    // The wrapper reports true, so a handler without a result always ends the search.
    table_.push_back({id, id, 0, false, [h = std::move(handler)](uint32_t) { h(); return true; }, {}});
}

void CommandTarget::MapCommandRange(uint32_t first, uint32_t last, std::function<void(uint32_t)> handler) {
    table_.push_back({first, last, 0, false, [h = std::move(handler)](uint32_t id) { h(id); return true; }, {}});
}

void CommandTarget::MapCommandEx(uint32_t first, uint32_t last, std::function<bool(uint32_t)> handler) {
    table_.push_back({first, last, 0, false, std::move(handler), {}});
}

void CommandTarget::MapUpdate(uint32_t id, std::function<void(CmdUI&)> handler) {
    table_.push_back({id, id, 0, true, {}, std::move(handler)});
}

void CommandTarget::MapUpdateRange(uint32_t first, uint32_t last, std::function<void(CmdUI&)> handler) {
    table_.push_back({first, last, 0, true, {}, std::move(handler)});
}

void CommandTarget::MapNotification(uint32_t id, uint32_t code, std::function<void()> handler) {
    table_.push_back({id, id, code, false, [h = std::move(handler)](uint32_t) { h(); return true; }, {}});
}

}  // namespace ui
