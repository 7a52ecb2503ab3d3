// BridgeServices: the Java bridge as the model document reaches it, over the
// application's bridge pointer and its StartJava; installs itself for its
// lifetime.
#pragma once

#include <atomic>
#include <functional>

#include "desktop/document/document_services.h"

class Java;

class BridgeServices : public JavaServices {
public:
    // startJava creates the bridge into *bridge (or throws); bridge is where
    // the application keeps it.
    BridgeServices(std::function<void()> startJava, const std::atomic<Java*>* bridge);
    ~BridgeServices() override;

    void StartJava() override;
    GlobalRef CreateNewDocument() override;
    void ShowDocument(const GlobalRef& flowchart) override;
    void CloseDocument(const GlobalRef& flowchart) override;
    bool CheckEquations(const GlobalRef& flowchart) override;
    std::string GetEquations(const GlobalRef& flowchart) override;
    std::string GetModelData(const GlobalRef& flowchart) override;
    std::string GetModelDataText(const GlobalRef& flowchart) override;
    void SetModelData(const GlobalRef& flowchart, const std::string& bytes) override;
    void SelectIconFromEquations(const GlobalRef& flowchart, int position) override;
    void OpenIconFromEquations(const GlobalRef& flowchart, int position) override;
    GlobalRef ShowJythonConsole() override;
    void StartScript(CQuorvelDoc& doc, const std::string& className) override;
    void StartSimpleScript(CQuorvelDoc& doc, const std::string& path) override;
    bool HasBridge() const override { return bridge_->load(std::memory_order_acquire) != nullptr; }
    std::string GetFlowchartVersion() override;
    std::string GetJavaVersion() override;
    void ApplyDiagramPrefs() override;
    void ShowJavaWindow(ui::FrameWindow* frame, bool show) override;
    void SendToJavaWindow(ui::View* view, uint32_t msg, uint64_t wParam, int64_t lParam) override;
    void StartViewer(CQuorvelDoc& doc, const std::string& path) override;
    bool IsFlowchartView(const ui::View* view) override;

    // The installed services' bridge; throws Java::Exception "Java bridge
    // not available" when there is none. Main thread.
    static Java& TheBridge();

private:
    // The bridge; throws Java::Exception when there is none.
    Java& Bridge() const;

    std::function<void()> startJava_;
    const std::atomic<Java*>* bridge_;
};
