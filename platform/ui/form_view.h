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
    explicit FormView(uint32_t templateId);
    explicit FormView(DialogTemplate dialogTemplate);
    ~FormView() override;

    const DialogTemplate& GetTemplate() const { return template_; }
    // Before creation: the template's control id is made as this object.
    void BindControl(uint32_t id, Window& control) { bound_[id] = &control; }
    template <class T>
    T* GetControl(uint32_t id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }

protected:
    int OnCreate(const CreateStruct& cs) override;

private:
    DialogTemplate template_;
    std::map<uint32_t, Window*> bound_;
    std::vector<std::unique_ptr<Window>> owned_;
};

}  // namespace ui
