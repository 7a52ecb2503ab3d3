// ui::InsertObjectDialog: the system's Insert Object dialog, headless. It
// offers a new object of one of the insertable classes (by their user type
// names) or an object read from a file that holds a saved storage of a
// registered class, and makes the object in the caller's storage. Like every
// modal dialog a test's script answers it; unattended it is cancelled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ole/class_registry.h"
#include "platform/ole/ole_object.h"
#include "platform/ole/storage.h"
#include "platform/ui/dialog.h"

namespace ui {

enum InsertObjectFlag : uint32_t {
    kIofSelectCreateNew = 0x00000001,
    kIofSelectCreateFromFile = 0x00000002,
    kIofDisableLink = 0x00000080,
    kIofCreateNewObject = 0x00000400,
    kIofCreateFileObject = 0x00000800,
    kIofDisableDisplayAsIcon = 0x00004000,
};

// The dialog's template id and its controls.
enum InsertObjectControl : uint32_t {
    kInsertObjectTemplate = 1548,
    kIdcCreateNew = 2100,
    kIdcCreateFromFile = 2101,
    kIdcObjectTypes = 2102,
    kIdcObjectFile = 2103,
};

// The longest file name the dialog takes, terminator included.
constexpr int kInsertObjectMaxPath = 260;
// The largest file Create from File reads: making the object holds the file
// about three times over, so a larger one is refused before it is read.
constexpr long long kInsertObjectMaxFileSize = 64LL * 1024 * 1024;

class InsertObjectDialog : public Dialog {
public:
    // The object is made in storage with site as its client site and handed
    // out as iid. Without kIofCreateNewObject (or kIofCreateFileObject) that
    // choice is disabled.
    InsertObjectDialog(uint32_t flags, const ole::Guid& iid, ole::IOleClientSite* site, ole::IStorage* storage,
                       Window* parent = nullptr);

    bool OnInitDialog() override;
    // Makes the object of the choice; a failure or a file that holds no
    // insertable object is told in a message box and the dialog stays open.
    void OnOK() override;

    // The classes the list shows, in its order.
    const std::vector<ole::InsertableClass>& Classes() const { return classes_; }
    // What OK made: the object (one reference, as iid) and its class.
    ole::ComPtr<ole::IUnknown> object;
    ole::Guid clsid{};
    std::string fileName;  // the file of a Create from File

private:
    bool CreateNew();
    bool CreateFromFile();
    // Makes the object saved in the file; empty, or the refusal to show.
    std::string MakeFromFile(const std::string& path);
    // The object made in storage_ becomes the result.
    bool Take(ole::IUnknown* made);
    void Refuse(const std::string& message);

    uint32_t flags_;
    ole::Guid iid_;
    ole::IOleClientSite* site_;
    ole::IStorage* storage_;
    std::vector<ole::InsertableClass> classes_;
};

}  // namespace ui
