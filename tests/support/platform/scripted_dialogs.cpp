// Scripted modal dialogs and file dialogs checked against the test's
// expectations.
#include "tests/support/platform/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace test_support {

// Both handlers capture this, so the object must stay at one address while they are installed.
// Each Set call hands back the handler it displaced, kept for the destructor. Nested instances
// must therefore go in reverse order of creation, or an outer handler is lost.
ScriptedDialogs::ScriptedDialogs()
    : previousDialogs_(ui::SetDialogHandler([this](ui::Dialog& d) { Run(d); })),
      previousFiles_(ui::SetFileDialogHandler([this](ui::FileDialog& d) { return AnswerFile(d); })) {}

ScriptedDialogs::~ScriptedDialogs() {
  ui::SetDialogHandler(previousDialogs_);
  ui::SetFileDialogHandler(previousFiles_);
  // Run leaves a used-up queue in the map, so an entry with no scripts means that every dialog
  // expected for that id came.
  for (const auto& [id, scripts] : expected_) {
    if (!scripts.empty()) ADD_FAILURE() << scripts.size() << " expected dialog(s) " << id << " not shown";
  }
  for (const FileAnswer& a : fileAnswers_) {
    ADD_FAILURE() << "expected " << (a.save ? "save" : "open") << " file dialog not shown";
  }
}

void ScriptedDialogs::Expect(uint32_t templateId, Script script) { expected_[templateId].push_back(std::move(script)); }

void ScriptedDialogs::ExpectFile(bool save, const std::string& path) { fileAnswers_.push_back({save, false, path}); }

void ScriptedDialogs::ExpectFileCancel(bool save) { fileAnswers_.push_back({save, true, ""}); }

std::size_t ScriptedDialogs::Pending() const {
  std::size_t count = fileAnswers_.size();
  for (const auto& entry : expected_) count += entry.second.size();
  return count;
}

void ScriptedDialogs::Run(ui::Dialog& dialog) {
  // Recorded before any matching, so Shown() lists unexpected dialogs too.
  shown_.push_back(dialog.GetTemplateId());
  auto found = expected_.find(dialog.GetTemplateId());
  if (found == expected_.end() || found->second.empty()) {
    ADD_FAILURE() << "unexpected dialog " << dialog.GetTemplateId() << " \"" << dialog.GetWindowText() << "\"";
    dialog.EndDialog(ui::kIdCancel);
    return;
  }
  // The script leaves the queue before it runs. If it opens another dialog of the same template,
  // the nested Run takes the next script instead of this one again.
  Script script = std::move(found->second.front());
  found->second.pop_front();
  script(dialog);
  if (!dialog.HasEnded()) {
    ADD_FAILURE() << "the script of dialog " << dialog.GetTemplateId() << " left it open";
    dialog.EndDialog(ui::kIdCancel);
  }
}

int ScriptedDialogs::AnswerFile(ui::FileDialog& dialog) {
  // The copy is taken before SetPathName below, so FileDialogs() holds each request as it was
  // asked, without the scripted path.
  files_.push_back(dialog);
  const bool save = !dialog.IsOpenDialog();
  if (fileAnswers_.empty()) {
    ADD_FAILURE() << "unexpected " << (save ? "save" : "open") << " file dialog \"" << dialog.GetTitle() << "\"";
    return ui::kIdCancel;
  }
  // The answer is used up even when the kind turns out wrong. With a save and then an open
  // expected, an early open dialog fails and consumes the save answer, and the next dialog is
  // checked against the open one.
  FileAnswer answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  if (answer.save != save) {
    ADD_FAILURE() << "a " << (save ? "save" : "open") << " file dialog came where the test expected the other kind";
    return ui::kIdCancel;
  }
  if (answer.cancel) return ui::kIdCancel;
  dialog.SetPathName(answer.path);
  return ui::kIdOk;
}

}  // namespace test_support
