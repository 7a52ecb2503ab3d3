// ui::FormView: a view made of a dialog template's controls.
#include "platform/ui/form_view.h"

namespace ui {

FormView::FormView(uint32_t templateId) {
    if (!LoadDialogTemplate(templateId, template_)) template_.id = templateId;
}

FormView::FormView(DialogTemplate dialogTemplate) : template_(std::move(dialogTemplate)) {}

FormView::~FormView() {
    // The controls go while this is still a form view.
    for (auto& control : owned_) control->DestroyWindow();
}

int FormView::OnCreate(const CreateStruct& cs) {
    if (View::OnCreate(cs) == -1) return -1;
    owned_ = CreateTemplateControls(*this, template_, bound_);
    return 0;
}

}  // namespace ui
