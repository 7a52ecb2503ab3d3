// Scripted modal dialogs and file dialogs: a test says which dialogs it
// expects (by template id) and the script that runs in each; an unexpected
// dialog, a script that leaves its dialog open, or an expectation left
// unconsumed fails the test.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"

namespace test_support {

class ScriptedDialogs {
 public:
  using Script = std::function<void(ui::Dialog&)>;

  // Installs itself as the dialog and file dialog handler for its lifetime.
  ScriptedDialogs();
  // Restores the previous handlers and fails the test for every expected
  // dialog that was not shown.
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The next modal dialog of that template runs the script, which ends it
  // (PressButton, EndDialog). Dialogs of one template run their scripts in
  // the order expected.
  void Expect(uint32_t templateId, Script script);
  // The next file dialog answers with the path (a save dialog when save is
  // set, else an open dialog), or is cancelled.
  void ExpectFile(bool save, const std::string& path);
  void ExpectFileCancel(bool save);

  // Template ids of every modal dialog run so far, in order.
  const std::vector<uint32_t>& Shown() const { return shown_; }
  // Every file dialog asked so far, with its title, extension, filters, flags.
  const std::vector<ui::FileDialog>& FileDialogs() const { return files_; }
  std::size_t Pending() const;

 private:
  void Run(ui::Dialog& dialog);
  int AnswerFile(ui::FileDialog& dialog);

  struct FileAnswer {
    bool save;
    bool cancel;
    std::string path;
  };
  std::map<uint32_t, std::deque<Script>> expected_;
  std::deque<FileAnswer> fileAnswers_;
  std::vector<uint32_t> shown_;
  std::vector<ui::FileDialog> files_;
  ui::DialogHandler previousDialogs_;
  ui::FileDialogHandler previousFiles_;
};

}  // namespace test_support
