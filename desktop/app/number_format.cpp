// The application's number format: the decimal point and list separator of
// all number text, by default '.' and ',', on request the user's regional
// ones; and the redraw of open documents that follows every change.

#include "desktop/app/quorvel_app.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/doc_template.h"
#include "platform/sys/locale_info.h"

namespace {

// The longest regional separator read, in bytes (a buffer of four with its
// terminator).
constexpr size_t kMaxSeparatorBytes = 3;

}  // namespace

bool TakeRegionalSeparator(const std::string& text, char& separator) {
    if (text.empty() || text.size() > kMaxSeparatorBytes) return false;
    if (static_cast<unsigned char>(text[0]) >= 0x80) return false;
    separator = text[0];
    return true;
}

void CQuorvelApp::SetNumberFormat() {
    locale = tokenizer::locale{'.', ','};
    if (prefs.useRegional) {
        const sys::LocaleInfo user = sys::LocaleInfo::UserDefault();
        char decimalPoint = 0;
        char listSeparator = 0;
        if (TakeRegionalSeparator(user.DecimalSeparator(), decimalPoint) &&
            TakeRegionalSeparator(user.ListSeparator(), listSeparator))
            locale = tokenizer::locale{decimalPoint, listSeparator};
    }
    RefreshDocuments();
}

void CQuorvelApp::RefreshDocuments() {
    for (const auto& docTemplate : GetDocTemplates())
        for (ui::Document* doc : docTemplate->GetDocuments())
            if (auto* model = dynamic_cast<CQuorvelDoc*>(doc)) model->RefreshNumbers();
}
