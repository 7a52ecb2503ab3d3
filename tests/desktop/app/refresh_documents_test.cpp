// A change of the number format reaches every open model document, which
// refreshes its graph windows and repaints its slider bar.
#include <gtest/gtest.h>

#include "desktop/app/quorvel_app.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/doc_template.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/temp_profile.h"

namespace {

TEST(RefreshDocuments, EveryModelDocumentRedrawsItsWindows) {
    test_support::TempProfile profile;
    CQuorvelApp app;
    desktop_test::RecordingServices services;
    auto* docs = new ui::DocTemplate(IDR_MODEL_TYPE, [] { return new CQuorvelDoc; });
    app.AddDocTemplate(docs);
    auto* a = static_cast<CQuorvelDoc*>(docs->CreateNewDocument());
    auto* b = static_cast<CQuorvelDoc*>(docs->CreateNewDocument());
    // The documents know their windows only by reference here.
    a->graphWindows = {reinterpret_cast<COutputFrame*>(0x10), reinterpret_cast<COutputFrame*>(0x20)};
    b->sliderBar = reinterpret_cast<SliderBar*>(0x30);
    app.SetNumberFormat();
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"RefreshGraphWindow", "RefreshGraphWindow", "RepaintSliderBar"}));
    a->graphWindows.clear();
}

}  // namespace
