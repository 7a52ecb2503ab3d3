// The fixture of the natives' tests: a real virtual machine over the
// stand-in front end, a hidden main frame, a model document, the stand-in's
// qz.Model for a document handle, typed calls of its natives that give
// what they threw, and a Java thread served by the main thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/windows/document_windows.h"
#include "desktop/windows/graph/graph_frame.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/desktop/java/frontend_folder.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace java_test {

// A native's result and what it threw.
template <class T>
struct Answer {
    T value;
    std::string thrown;
};

class NativesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FRONT_END();
        java = std::make_unique<Java>(front.ClassPath());
        env = java->Env();
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        doc = new CQuorvelDoc;
        doc->SetTitle("Model1");
        modelClass = java->FindClass("qz/Model");
    }
    void TearDown() override {
        if (!java) return;
        main->DestroyWindow();
        delete doc;
        ui::MessageLoop::Main().Reset();
    }

    // A qz.Model of the document handle.
    GlobalRef Model(std::int32_t handle) {
        return java->NewObject(modelClass, java->GetMethodID(modelClass, "<init>", "(I)V"), handle);
    }
    GlobalRef DocModel() { return Model(doc->javaHandle.get()); }
    jmethodID Method(const char* name, const char* sig) { return java->GetMethodID(modelClass, name, sig); }
    // Compiles the equations into the document's model.
    void Compile(const std::string& equations) {
        doc->equations->text = equations;
        ASSERT_TRUE(doc->Compile(true));
    }
    // A graph window of the compiled document, activated.
    COutputFrame* NewGraphWindow() {
        COutputFrame* frame = COutputFrame::Create(doc, {}, false);
        if (frame) main->MDIActivate(frame);
        return frame;
    }

    // Calls of the model's natives on the calling thread's environment.
    template <class... Args>
    std::string CallVoid(const GlobalRef& model, const char* name, const char* sig, Args... args) {
        return CallVoidOn(env, model, name, sig, args...);
    }
    template <class... Args>
    std::string CallVoidOn(JNIEnv* e, const GlobalRef& model, const char* name, const char* sig, Args... args) {
        jmethodID method = e->GetMethodID(static_cast<jclass>(modelClass.get()), name, sig);
        e->CallVoidMethod(static_cast<jobject>(model.get()), method, args...);
        return Thrown(e);
    }
    template <class... Args>
    Answer<jint> CallInt(const GlobalRef& model, const char* name, const char* sig, Args... args) {
        const jint value = env->CallIntMethod(static_cast<jobject>(model.get()), Method(name, sig), args...);
        return {value, Thrown(env)};
    }
    template <class... Args>
    Answer<jdouble> CallDouble(const GlobalRef& model, const char* name, const char* sig, Args... args) {
        const jdouble value = env->CallDoubleMethod(static_cast<jobject>(model.get()), Method(name, sig), args...);
        return {value, Thrown(env)};
    }
    // A string native: its text ("(null)" for null) and what it threw.
    template <class... Args>
    Answer<std::string> CallString(const GlobalRef& model, const char* name, const char* sig, Args... args) {
        auto text = static_cast<jstring>(
            env->CallObjectMethod(static_cast<jobject>(model.get()), Method(name, sig), args...));
        std::string thrown = Thrown(env);
        std::string value = text ? Java::JStringToString(env, text) : "(null)";
        if (text) env->DeleteLocalRef(text);
        return {value, thrown};
    }

    // Runs body on a thread attached to the machine while the main thread
    // serves sends and runs the queue as its idle passes do.
    void OnJavaThread(const std::function<void(JNIEnv*)>& body) {
        std::atomic<bool> done{false};
        std::thread thread([&] {
            body(Java::AttachThread());
            done = true;
        });
        while (!done) {
            ui::MessageLoop::Main().ServeSends();
            app.RunPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread.join();
        app.RunPosted();
    }

    // Serves the main thread's sends until the queue holds count messages,
    // without running it.
    void ServeUntilPosted(std::size_t count) {
        for (;;) {
            ui::MessageLoop::Main().ServeSends();
            {
                std::lock_guard<std::mutex> hold(app.postLock);
                if (app.posted.size() >= count) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    DocumentWindows windows;
    ui::App uiApp;
    FrontEndFolder front;
    std::unique_ptr<Java> java;
    JNIEnv* env = nullptr;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;
    GlobalRef modelClass;
};

}  // namespace java_test
