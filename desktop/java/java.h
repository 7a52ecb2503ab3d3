// Java: the bridge to the Java front end (flowcharts, scripting, the 3D
// viewer), at most one per process. This build carries no Java runtime, so
// no bridge can be built.
#pragma once

#include <stdexcept>
#include <string>

#include "desktop/document/global_ref.h"

class CQuorvelDoc;

class Java {
public:
    // The bridge's failures, with the Java exception's text or the failure's.
    class Exception : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Starts the Java virtual machine on the class path and caches the front
    // end's classes; throws Exception "Java bridge not available" here.
    explicit Java(const std::string& classPath);
    ~Java();
    Java(const Java&) = delete;
    Java& operator=(const Java&) = delete;

    // A new flowchart document of the front end.
    GlobalRef CreateNewDocument();
    // The flowchart's show ()V.
    void ShowDocument(const GlobalRef& flowchart);
    // The front end's closeDocument (Lqz/Document;)V.
    void CloseDocument(const GlobalRef& flowchart);
    // The flowchart's checkEquations, getEquations, getModelData,
    // getModelDataText, setModelData, selectIconFromEquations and
    // openIconFromEquations.
    bool CheckEquations(const GlobalRef& flowchart);
    std::string GetEquations(const GlobalRef& flowchart);
    std::string GetModelData(const GlobalRef& flowchart);
    std::string GetModelDataText(const GlobalRef& flowchart);
    void SetModelData(const GlobalRef& flowchart, const std::string& bytes);
    void SelectIconFromEquations(const GlobalRef& flowchart, int position);
    void OpenIconFromEquations(const GlobalRef& flowchart, int position);
    // The Jython console; script threads for a document (its pointer).
    GlobalRef ShowJythonConsole();
    void StartScript(CQuorvelDoc* doc, const std::string& className);
    void StartSimpleScript(CQuorvelDoc* doc, const std::string& path);
};
