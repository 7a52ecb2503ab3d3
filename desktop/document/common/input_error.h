// InputError: bad input in a dialog, reported by selecting the offending
// text, focusing its control and showing the message; and the reading of
// numbers typed into edit controls as expressions.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace ui {
class Window;
}

// A length that, with start 0, means the control's whole text.
constexpr int32_t kWholeText = 0x7FFFFFFF;

class InputError : public std::exception {
public:
    InputError(std::string message_, ui::Window* control_, int32_t start_ = 0, int32_t length_ = kWholeText)
        : control(control_), message(std::move(message_)), start(start_), length(length_) {}

    const char* what() const noexcept override { return message.c_str(); }

    // Selects `length` characters from `start` in the control (a start
    // beyond the text leaves the caret at its end), scrolls the caret into
    // view, gives the control the focus and shows the message with OK.
    void report() const;

    ui::Window* control;  // the edit control whose text is wrong
    std::string message;
    int32_t start;   // character offset of the offending text
    int32_t length;  // its length
};

// The window's text.
std::string GetWindowString(const ui::Window& window);

// The value of the expression in an edit control. A parse error becomes an
// InputError at its span, any other failure one with its text over the
// whole text, and a value that is not finite "value is not finite".
double GetEditDouble(ui::Window& edit);

// Reads the expression in an edit control into `value`. False on any
// failure; with `report` the whole text is selected, the control focused and
// "Invalid expression." or, for a value that is not finite, "Expression is
// not finite." shown. Never throws.
bool ReadNumber(ui::Window& edit, double& value, bool report);
