// The headless message box: its line on standard error and in the log, its
// answer from the handler or the default-button rule; counted beeps.
#include "platform/ui/message_box.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace ui {

namespace {

// Turns a message box into a line of text and an answer, without drawing anything. The
// AfxMessageBox forms and AfxFileErrorBox all end in MessageBox, which copies the handler and sink
// under gMutex, writes the line, then asks the handler or falls back on DefaultButtonOf. Beeps
// take a separate path: atomic counters, one per icon kind, that need no mutex.
std::mutex gMutex;
MessageBoxHandler gHandler;
MessageBoxLogSink gLogSink;

constexpr int kIconKinds = 5;  // none (default sound) and the four icons
std::atomic<int> gBeeps[kIconKinds];

int IconIndex(MessageBoxStyle kind) {
  // MbIconWarning, 0x030, gives 3; button bits are masked off first. An icon value past the table,
  // such as 0x050, is counted as the default sound.
  unsigned index = (kind & MbIconMask) >> 4;
  return index < kIconKinds ? static_cast<int>(index) : 0;
}

}  // namespace

const char* ButtonName(Button button) {
  switch (button) {
    case Button::Ok: return "OK";
    case Button::Cancel: return "Cancel";
    case Button::Abort: return "Abort";
    case Button::Retry: return "Retry";
    case Button::Ignore: return "Ignore";
    case Button::Yes: return "Yes";
    case Button::No: return "No";
  }
  return "?";
}

std::vector<Button> ButtonsOf(MessageBoxStyle style) {
  switch (style & MbButtonsMask) {
    case MbOkCancel: return {Button::Ok, Button::Cancel};
    case MbAbortRetryIgnore: return {Button::Abort, Button::Retry, Button::Ignore};
    case MbYesNoCancel: return {Button::Yes, Button::No, Button::Cancel};
    case MbYesNo: return {Button::Yes, Button::No};
    case MbRetryCancel: return {Button::Retry, Button::Cancel};
    default: return {Button::Ok};
  }
}

Button DefaultButtonOf(MessageBoxStyle style) {
  std::vector<Button> buttons = ButtonsOf(style);
  // MbYesNo | MbDefButton2 gives index 1, so No. With MbDefButton3 the index is 2, past the two
  // buttons, and the first one, Yes, is taken.
  std::size_t index = (style & MbDefButtonMask) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(gMutex);
  // After the swap the parameter holds the old handler, so a caller can later pass the returned
  // value back to restore it.
  std::swap(gHandler, handler);
  return handler;
}

void SetMessageBoxLogSink(MessageBoxLogSink sink) {
  std::lock_guard<std::mutex> lock(gMutex);
  gLogSink = std::move(sink);
}

Button MessageBox(std::string_view text, std::string_view caption, MessageBoxStyle style,
                  unsigned helpContext) {
  MessageBoxHandler handler;
  MessageBoxLogSink sink;
  {
    // Copies are taken so that the lock is free while sink and handler run: either may open
    // another box or replace the handler without deadlocking on gMutex.
    std::lock_guard<std::mutex> lock(gMutex);
    handler = gHandler;
    sink = gLogSink;
  }
  std::string line = "[message box] ";
  line.append(text);
  line += '\n';
  // Written by length, so percent signs and zero bytes in the text come out as they are. The
  // caption goes only to the handler.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  if (sink) sink(line);
  if (!handler) return DefaultButtonOf(style);
  return handler(MessageBoxRequest{std::string(text), std::string(caption), style, helpContext});
}

Button AfxMessageBox(std::string_view text, MessageBoxStyle style, unsigned helpContext) {
  return MessageBox(text, std::string_view(), style, helpContext);
}

Button AfxMessageBox(ResourceId stringId, MessageBoxStyle style, unsigned helpContext) {
  return MessageBox(FindString(stringId).value_or(std::string_view()), std::string_view(), style,
                    helpContext);
}

Button AfxFileErrorBox(const std::string& path, int err) {
  return AfxMessageBox("Unable to write " + path + ": " + std::strerror(err), MbIconError);
}

void MessageBeep(MessageBoxStyle kind) { ++gBeeps[IconIndex(kind)]; }

int BeepCount() {
  int total = 0;
  // The counters are read one after another, so a beep made meanwhile may or may not be in the
  // total.
  for (const std::atomic<int>& count : gBeeps) total += count;
  return total;
}

int BeepCount(MessageBoxStyle kind) { return gBeeps[IconIndex(kind)]; }

}  // namespace ui
