// Scripted message box answers checked against the test's expectations.
#include "tests/support/platform/scripted_message_boxes.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace test_support {

ScriptedMessageBoxes::ScriptedMessageBoxes()
    : previous_(ui::SetMessageBoxHandler([this](const ui::MessageBoxRequest& r) { return Answer(r); })) {}

// The previous handler goes back first; then each answer still queued gives a failure of its own,
// so a text expected twice and never shown is reported twice.
ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  ui::SetMessageBoxHandler(previous_);
  for (const auto& [text, answers] : expected_) {
    for (ui::Button answer : answers) {
      ADD_FAILURE() << "expected message box not shown: \"" << text << "\" (to answer "
                    << ui::ButtonName(answer) << ")";
    }
  }
}

void ScriptedMessageBoxes::Expect(const std::string& text, ui::Button answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  expected_[text].push_back(answer);
}

std::vector<ui::MessageBoxRequest> ScriptedMessageBoxes::Shown() const {
  // The result is a copy made under the lock, so the caller can walk it while other threads show
  // further boxes.
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

std::size_t ScriptedMessageBoxes::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t count = 0;
  for (const auto& entry : expected_) count += entry.second.size();
  return count;
}

ui::Button ScriptedMessageBoxes::Answer(const ui::MessageBoxRequest& request) {
  // Held for the whole match, so boxes from several threads are recorded and answered one at a
  // time and no two take the same answer.
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back(request);
  ui::Button fallback = ui::DefaultButtonOf(request.style);
  auto found = expected_.find(request.text);
  if (found == expected_.end() || found->second.empty()) {
    ADD_FAILURE() << "unexpected message box: \"" << request.text << "\"";
    return fallback;
  }
  ui::Button answer = found->second.front();
  found->second.pop_front();
  // The answer was copied out above, as erasing destroys the queue and invalidates the iterator.
  if (found->second.empty()) expected_.erase(found);
  std::vector<ui::Button> offered = ui::ButtonsOf(request.style);
  // By now the answer is consumed, so one the box does not offer fails here once and is not
  // reported again as not shown.
  if (std::find(offered.begin(), offered.end(), answer) == offered.end()) {
    ADD_FAILURE() << "message box \"" << request.text << "\" has no " << ui::ButtonName(answer)
                  << " button";
    return fallback;
  }
  return answer;
}

}  // namespace test_support
