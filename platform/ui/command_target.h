// Command routing: a table from command ids and id ranges to handlers and
// update handlers, and the record an update handler fills in (enable,
// check, text) for a menu item or a tool bar button.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// What an update handler says about one command's user interface. The
// menu or bar that asked applies it.
class CmdUI {
public:
    explicit CmdUI(uint32_t id) : id_(id) {}

    uint32_t id() const { return id_; }
    void Enable(bool on = true) { enabled_ = on; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int state = 1) { check_ = state; }
    void SetRadio(bool on = true) { check_ = on ? 1 : 0; }
    void SetText(const std::string& text) { text_ = text; }

    bool enabled() const { return enabled_; }
    std::optional<int> check() const { return check_; }
    const std::optional<std::string>& text() const { return text_; }

private:
    uint32_t id_;
    bool enabled_ = true;
    std::optional<int> check_;
    std::optional<std::string> text_;
};

// What is asked of a command target: run the command (or a control's
// notification with its code), run its update handler, or only tell
// whether a command handler exists.
struct CmdRequest {
    enum Kind { kExecute, kUpdate, kQuery };

    uint32_t id = 0;
    uint32_t code = 0;  // 0 for commands and button clicks
    Kind kind = kExecute;
    CmdUI* ui = nullptr;  // for kUpdate
};

// An object that handles commands. Handlers are registered in its table by
// the constructors of the class and its bases; a later registration for
// the same id wins, so derived classes override their bases. OnCmdMsg
// tries the table; frames, views and documents override it to route a
// command along their chain.
class CommandTarget {
public:
    CommandTarget() = default;
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;
    virtual ~CommandTarget() = default;

    // Routes the request; true when some handler took it.
    virtual bool OnCmdMsg(const CmdRequest& request);

    // Convenience forms of OnCmdMsg.
    bool ExecuteCommand(uint32_t id) { return OnCmdMsg({id, 0, CmdRequest::kExecute, nullptr}); }
    bool HasCommandHandler(uint32_t id) { return OnCmdMsg({id, 0, CmdRequest::kQuery, nullptr}); }
    // Runs the update handler for ui's command. Without one, a command that
    // has no handler either is disabled when disableIfNoHandler is set.
    // Returns whether an update handler ran.
    bool UpdateCommandUI(CmdUI& ui, bool disableIfNoHandler = true);

protected:
    // Only this object's own table.
    bool HandleOwn(const CmdRequest& request);

    void MapCommand(uint32_t id, std::function<void()> handler);
    void MapCommandRange(uint32_t first, uint32_t last, std::function<void(uint32_t)> handler);
    // A handler that may decline: returning false lets routing go on.
    void MapCommandEx(uint32_t first, uint32_t last, std::function<bool(uint32_t)> handler);
    void MapUpdate(uint32_t id, std::function<void(CmdUI&)> handler);
    void MapUpdateRange(uint32_t first, uint32_t last, std::function<void(CmdUI&)> handler);
    // A control's notification (code other than 0) from control id.
    void MapNotification(uint32_t id, uint32_t code, std::function<void()> handler);

private:
    struct Entry {
        uint32_t first;
        uint32_t last;
        uint32_t code;
        bool update;
        std::function<bool(uint32_t)> command;
        std::function<void(CmdUI&)> updater;
    };
    std::vector<Entry> table_;
};

}  // namespace ui
