// Java: the bridge to the Java front end (flowcharts, scripting, the 3D
// viewer), at most one per process. This build carries no Java runtime, so
// no bridge can be built.
#pragma once

#include <stdexcept>
#include <string>

#include "desktop/document/global_ref.h"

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
};
