// The Insert Object dialog: its template, the two choices and the making of
// the object in the caller's storage.
#include "platform/ui/insert_object_dialog.h"

#include <cstdio>
#include <exception>
#include <sys/stat.h>

#include "platform/ole/ole_persist.h"
#include "platform/sys/shared_file.h"
#include "platform/sys/stdio_buf.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"

namespace ui {

namespace {

const char kNoType[] = "Choose the type of object to insert.";
const char kCannotCreate[] = "An object of the type \"%s\" could not be created.";
const char kNoFile[] = "Type the name of the file to insert.";
const char kNameTooLong[] = "The file name is too long.";
const char kCannotRead[] = "The file \"%s\" cannot be read.";
const char kNotAnObject[] = "The file \"%s\" holds no object that can be inserted.";

// The object may be created in any of the contexts a class serves.
constexpr uint32_t kContexts = ole::CLSCTX_ALL;

DialogTemplate InsertObjectTemplate() {
    DialogTemplate t;
    t.id = kInsertObjectTemplate;
    t.caption = "Insert Object";
    t.rect = {0, 0, 290, 140};
    t.style = kWsPopup | kWsCaption | kWsSysMenu;
    t.AddControl(ControlKind::kButton, kIdcCreateNew, "Create &New", {6, 10, 76, 22},
                 kBsAutoRadioButton | kWsGroup | kWsTabStop);
    t.AddControl(ControlKind::kButton, kIdcCreateFromFile, "Create from &File", {6, 30, 76, 42}, kBsAutoRadioButton);
    t.AddControl(ControlKind::kListBox, kIdcObjectTypes, "", {84, 10, 220, 100},
                 kLbsNotify | kLbsSort | kLbsHasStrings | kWsVScroll | kWsBorder | kWsTabStop | kWsGroup);
    t.AddControl(ControlKind::kEdit, kIdcObjectFile, "", {84, 106, 220, 118}, kWsBorder | kWsTabStop);
    t.AddControl(ControlKind::kButton, static_cast<uint32_t>(kIdOk), "OK", {230, 10, 280, 24},
                 kBsDefPushButton | kWsTabStop | kWsGroup);
    t.AddControl(ControlKind::kButton, static_cast<uint32_t>(kIdCancel), "Cancel", {230, 30, 280, 44},
                 kBsPushButton | kWsTabStop);
    return t;
}

// The whole file, opened as a model file is: only a regular file is read,
// and nothing waits on a FIFO or a device. False when it cannot be opened,
// is larger than the dialog takes (told by the open file, before reading)
// or a read fails; memory running out throws std::bad_alloc.
bool ReadFile(const std::string& path, std::string& bytes) {
    const sys::SharedFile file = sys::SharedFile::OpenForReading(path, sys::ShareMode::DenyNone);
    if (!file) return false;
    struct stat st;
    if (fstat(file.fd(), &st) != 0 || st.st_size > kInsertObjectMaxFileSize) return false;
    bytes = sys::ReadWholeStream(file.get());
    return !std::ferror(file.get());
}

}  // namespace

InsertObjectDialog::InsertObjectDialog(uint32_t flags, const ole::Guid& iid, ole::IOleClientSite* site,
                                       ole::IStorage* storage, Window* parent)
    : Dialog(InsertObjectTemplate(), parent), flags_(flags), iid_(iid), site_(site), storage_(storage) {}

bool InsertObjectDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    classes_ = ole::InsertableClasses();
    if (auto* types = GetControl<ListBoxCtrl>(kIdcObjectTypes)) {
        // The classes come sorted as the list sorts, so an index is a class.
        for (const ole::InsertableClass& c : classes_) types->InsertString(-1, c.name);
        if (!classes_.empty()) types->SetCurSel(0);
    }
    auto* createNew = GetControl<ButtonCtrl>(kIdcCreateNew);
    auto* fromFile = GetControl<ButtonCtrl>(kIdcCreateFromFile);
    const bool startFromFile = (flags_ & kIofSelectCreateFromFile) && (flags_ & kIofCreateFileObject);
    if (createNew) {
        createNew->EnableWindow((flags_ & kIofCreateNewObject) != 0);
        createNew->SetCheck(startFromFile ? kBstUnchecked : kBstChecked);
    }
    if (fromFile) {
        fromFile->EnableWindow((flags_ & kIofCreateFileObject) != 0);
        fromFile->SetCheck(startFromFile ? kBstChecked : kBstUnchecked);
    }
    return true;
}

void InsertObjectDialog::OnOK() {
    const auto* fromFile = GetControl<ButtonCtrl>(kIdcCreateFromFile);
    const bool file = fromFile && fromFile->GetCheck() == kBstChecked;
    if (file ? CreateFromFile() : CreateNew()) Dialog::OnOK();
}

void InsertObjectDialog::Refuse(const std::string& message) { AfxMessageBox(message, MbOk | MbIconError); }

bool InsertObjectDialog::Take(ole::IUnknown* made) {
    void* out = nullptr;
    if (!made || ole::Failed(made->QueryInterface(iid_, &out)) || !out) return false;
    object = ole::ComPtr<ole::IUnknown>::Adopt(static_cast<ole::IUnknown*>(out));
    return true;
}

bool InsertObjectDialog::CreateNew() {
    const auto* types = GetControl<ListBoxCtrl>(kIdcObjectTypes);
    const int index = types ? types->GetCurSel() : -1;
    if (!(flags_ & kIofCreateNewObject) || index < 0 || index >= static_cast<int>(classes_.size())) {
        Refuse(kNoType);
        return false;
    }
    const ole::InsertableClass& type = classes_[index];
    auto persist = ole::CreateInstance<ole::IPersistStorage>(type.clsid, kContexts);
    bool made = persist && storage_ && ole::Succeeded(storage_->SetClass(type.clsid)) &&
                ole::Succeeded(persist->InitNew(storage_));
    if (made && site_)
        if (auto ole = ole::Query<ole::IOleObject>(persist)) ole->SetClientSite(site_);
    if (!made || !Take(persist.Get())) {
        Refuse(FormatPrintf(kCannotCreate, type.name.c_str()));
        return false;
    }
    clsid = type.clsid;
    return true;
}

bool InsertObjectDialog::CreateFromFile() {
    const Window* edit = GetDlgItem(kIdcObjectFile);
    const std::string path = edit ? edit->GetWindowText() : std::string();
    if (!(flags_ & kIofCreateFileObject) || path.empty()) {
        Refuse(kNoFile);
        return false;
    }
    if (static_cast<int>(path.size()) >= kInsertObjectMaxPath) {
        Refuse(kNameTooLong);
        return false;
    }
    // Memory running out on the way (a file too large to hold) is a file
    // that cannot be read: nothing escapes the dialog.
    std::string refusal;
    try {
        refusal = MakeFromFile(path);
    } catch (const std::exception&) {
        refusal = FormatPrintf(kCannotRead, path.c_str());
    }
    if (!refusal.empty()) {
        Refuse(refusal);
        return false;
    }
    fileName = path;
    return true;
}

std::string InsertObjectDialog::MakeFromFile(const std::string& path) {
    std::string bytes;
    if (!ReadFile(path, bytes)) return FormatPrintf(kCannotRead, path.c_str());
    // Only a saved storage of a class registered here becomes an object;
    // anything else would load as an opaque stand-in the user cannot use.
    ole::ComPtr<ole::IStorage> saved = ole::StorageFromImage(bytes);
    ole::Guid type{};
    ole::ComPtr<ole::IUnknown> loaded;
    if (saved && storage_ && saved->IsForeign() != ole::S_OK && ole::Succeeded(saved->GetClass(&type)) &&
        ole::IsClassRegistered(type) && ole::Succeeded(storage_->CopyFrom(saved.Get())))
        ole::OleLoad(storage_, ole::IUnknown::kIid, site_, loaded.PutVoid());
    if (!loaded || ole::IsOpaqueObject(loaded.Get()) || !Take(loaded.Get()))
        return FormatPrintf(kNotAnObject, path.c_str());
    clsid = type;
    return std::string();
}

}  // namespace ui
