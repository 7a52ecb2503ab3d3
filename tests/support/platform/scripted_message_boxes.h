// Scripted answers for message boxes: a test says which texts it expects and
// which button answers each; an unexpected box, an answer the box does not
// offer, or an expectation left unconsumed fails the test.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"

namespace test_support {

class ScriptedMessageBoxes {
 public:
  // Installs itself as the message box handler for its lifetime.
  ScriptedMessageBoxes();
  // Restores the previous handler and fails the test for every expected box
  // that was not shown.
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  // The next box with exactly this text is answered with this button. Boxes
  // of one text are answered in the order expected; boxes of different texts
  // may come in any order.
  void Expect(const std::string& text, ui::Button answer);

  // Every box shown so far, scripted or not, in order.
  std::vector<ui::MessageBoxRequest> Shown() const;
  // Expected boxes not yet shown.
  std::size_t Pending() const;

 private:
  ui::Button Answer(const ui::MessageBoxRequest& request);

  mutable std::mutex mutex_;  // boxes may come from any thread
  std::map<std::string, std::deque<ui::Button>> expected_;
  std::vector<ui::MessageBoxRequest> shown_;
  ui::MessageBoxHandler previous_;
};

}  // namespace test_support
