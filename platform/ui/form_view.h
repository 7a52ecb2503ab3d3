// ui::FormView: a view whose controls come from a dialog template; their
// notifications route as the view's commands (view, then document).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/view.h"

namespace ui {

class FormView : public View {
public:
    explicit FormView(uint32_t templateId) {
        if (!LoadDialogTemplate(templateId, template_)) template_.id = templateId;
    }
    explicit FormView(DialogTemplate dialogTemplate) : template_(std::move(dialogTemplate)) {}
    ~FormView() override {
        // The controls go while this is still a form view.
        for (auto& control : owned_) control->DestroyWindow();
    }

    const DialogTemplate& GetTemplate() const { return template_; }
    // Before creation: the template's control id is made as this object.
    void BindControl(uint32_t id, Window& control) { bound_[id] = &control; }
    template <class T>
    T* GetControl(uint32_t id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }

protected:
    int OnCreate(const CreateStruct& cs) override {
        if (View::OnCreate(cs) == -1) return -1;
        owned_ = CreateTemplateControls(*this, template_, bound_);
        return 0;
    }

private:
    DialogTemplate template_;
    std::map<uint32_t, Window*> bound_;
    std::vector<std::unique_ptr<Window>> owned_;
};

}  // namespace ui
