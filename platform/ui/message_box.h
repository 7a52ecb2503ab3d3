// Message boxes and beeps, headless. A box writes "[message box] TEXT" to
// standard error and to the log sink the application registers, then
// answers: with the installed handler's answer (tests script them), else
// with its default button, so that an unattended program never blocks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/resource_table.h"

namespace ui {

// Buttons, icon and default button of a box, combined with |.
enum MessageBoxStyle : unsigned {
  MbOk = 0x000,
  MbOkCancel = 0x001,
  MbAbortRetryIgnore = 0x002,
  MbYesNoCancel = 0x003,
  MbYesNo = 0x004,
  MbRetryCancel = 0x005,
  MbButtonsMask = 0x00F,

  MbIconError = 0x010,
  MbIconQuestion = 0x020,
  MbIconWarning = 0x030,
  MbIconInformation = 0x040,
  MbIconMask = 0x0F0,

  MbDefButton1 = 0x000,
  MbDefButton2 = 0x100,
  MbDefButton3 = 0x200,
  MbDefButtonMask = 0xF00,
};

constexpr MessageBoxStyle operator|(MessageBoxStyle a, MessageBoxStyle b) {
  return static_cast<MessageBoxStyle>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The button that closed a box; the numbers are the dialog command ids.
enum class Button : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

const char* ButtonName(Button button);

// The style's buttons, left to right.
std::vector<Button> ButtonsOf(MessageBoxStyle style);
// The style's default button: the first one unless the second or third is
// named (and exists).
Button DefaultButtonOf(MessageBoxStyle style);

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  MessageBoxStyle style;
  unsigned helpContext;
};

// Answers boxes in place of the default button (test scripts). An empty
// handler restores the default. Returns the handler it replaces.
using MessageBoxHandler = std::function<Button(const MessageBoxRequest&)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Receives every box's line, "[message box] TEXT\n", while registered (the
// application's start-up log). An empty sink unregisters.
using MessageBoxLogSink = std::function<void(std::string_view line)>;
void SetMessageBoxLogSink(MessageBoxLogSink sink);

Button MessageBox(std::string_view text, std::string_view caption, MessageBoxStyle style,
                  unsigned helpContext = 0);
// The framework's shapes: a text, or the string of an id (empty when missing).
Button AfxMessageBox(std::string_view text, MessageBoxStyle style = MbOk, unsigned helpContext = 0);
Button AfxMessageBox(ResourceId stringId, MessageBoxStyle style = MbOk, unsigned helpContext = 0);
// The framework's file-error box for a file that could not be written:
// "Unable to write PATH: REASON" (the errno's text) with the error icon.
Button AfxFileErrorBox(const std::string& path, int err);

// A beep of a box's kind: MbOk for the default sound, or one of the icons.
// Nothing sounds; beeps are counted.
void MessageBeep(MessageBoxStyle kind = MbOk);
// Beeps so far, all kinds or one kind.
int BeepCount();
int BeepCount(MessageBoxStyle kind);

}  // namespace ui
