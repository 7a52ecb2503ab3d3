// ui::Document: the data behind one or more views: its views, title,
// absolute path, modified flag, and the open, save, close and save-prompt
// steps the framework runs on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/command_target.h"

namespace ui {

class DocTemplate;
class FrameWindow;
class View;

// Documents are created on the heap by their template and delete
// themselves when closed; one still open when its template goes is
// deleted by the template.
class Document : public CommandTarget {
public:
    Document();
    ~Document() override;

    DocTemplate* GetDocTemplate() const { return template_; }

    // --- views, in the order they were added
    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& GetViews() const { return views_; }
    void UpdateAllViews(View* sender, intptr_t hint = 0, void* hintObject = nullptr);
    // Every frame of the views brings its caption up to date.
    void UpdateFrameCounts();
    // No view of the document lies in a frame other than frame.
    bool IsLastFrame(const FrameWindow* frame) const;

    // --- title, path, modified flag
    const std::string& GetTitle() const { return title_; }
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return path_; }
    // Makes the path absolute, titles the document with its file name and,
    // with addToRecent, adds it to the application's recent-file list.
    virtual void SetPathName(const std::string& path, bool addToRecent = true);
    virtual bool IsModified();
    virtual void SetModifiedFlag(bool modified = true);

    // --- life
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    // Destroys every frame of the document's views, then deletes it.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Whether the frame may close: a frame that is not the document's last
    // may; the last one asks SaveModified.
    virtual bool CanCloseFrame(FrameWindow* frame);
    virtual void PreCloseFrame(FrameWindow*) {}
    // When modified, asks "Save changes to %1?" (Yes, No, Cancel): Yes
    // saves, No goes on, Cancel (or a failed save) refuses.
    virtual bool SaveModified();
    // Saves to the path (none: asks for one with the save-file dialog);
    // with replace the document takes the new path.
    virtual bool DoSave(const std::string* path, bool replace = true);
    bool DoFileSave();

private:
    friend class DocTemplate;
    DocTemplate* template_ = nullptr;
    std::vector<View*> views_;
    std::string title_;
    std::string path_;
    bool modified_ = false;
};

}  // namespace ui
