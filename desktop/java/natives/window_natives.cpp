// The natives for windows and the clipboard that scripts and the flowchart
// front end call: the clipboard image, the Notes window, the active graph
// window's title, X label and Lock switch; and postError, which only queues
// a message and returns at once. What touches documents, windows or the clipboard runs on the
// main thread; JNI calls stay on the calling thread.
#include <cstring>
#include <stdexcept>
#include <string>

#include "desktop/document/common/app_services.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/model_messages.h"
#include "desktop/java/natives/native_frame.h"
#include "desktop/java/natives/native_table.h"
#include "desktop/java/sync_messages.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "platform/gfx/dib.h"
#include "platform/ole/clipboard.h"
#include "platform/sys/global_memory.h"

namespace natives {
namespace {

constexpr const char* kCopyPixels = "copyPixels";
constexpr uint16_t kPixelBits = 32;

// The clipboard's DIB of the pixels, rows stored bottom-up; none when
// memory runs out. width * height == the array's length, checked before.
sys::HGlobal PackPixels(JNIEnv* env, jintArray pixels, jint width, jint height) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    sys::HGlobal block = sys::GlobalAlloc(sys::kGlobalMoveable | sys::kGlobalZeroInit,
                                          gfx::kInfoHeaderSize + count * sizeof(jint));
    if (!block) return block;
    sys::GlobalLocked bytes(block);
    gfx::BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = kPixelBits;
    header.compression = gfx::BI_RGB;
    static_assert(sizeof(header) == gfx::kInfoHeaderSize, "the info header is packed");
    std::memcpy(bytes.bytes(), &header, sizeof(header));
    auto* out = reinterpret_cast<jint*>(bytes.bytes() + gfx::kInfoHeaderSize);
    for (jint row = height - 1; row >= 0; --row, out += width)
        env->GetIntArrayRegion(pixels, row * width, width, out);
    return block;
}

// Hands the block to the clipboard; frees it when the clipboard does not
// take it.
void PutOnClipboard(sys::HGlobal block) {
    bool taken = false;
    if (ole::OpenClipboard(0)) {
        ole::EmptyClipboard();
        taken = ole::SetClipboardData(ole::CF_DIB, block);
        ole::CloseClipboard();
    }
    if (!taken) sys::GlobalFree(block);
}

// Runs fn on the main thread with the current page of the active graph
// window of the receiver's document.
void OnActivePage(JNIEnv* env, jobject model, const std::function<void(COutputFrame&, COutputView*)>& fn) {
    OnDocument(env, model, [&](CQuorvelDoc& doc) {
        COutputFrame& frame = Java::ActiveGraphOf(doc);
        fn(frame, frame.tab.GetCurrentPage());
    });
}

}  // namespace

void JNICALL CopyPixels(JNIEnv* env, jclass, jintArray pixels, jint width, jint height) {
    if (!pixels) return ThrowJava(env, "java/lang/NullPointerException", kCopyPixels);
    const jlong length = env->GetArrayLength(pixels);
    if (width < 0 || height < 0 || static_cast<jlong>(width) * height != length)
        return ThrowJava(env, "java/lang/IllegalArgumentException", kCopyPixels);
    Guarded<int>(env, [&] {
        sys::HGlobal block = PackPixels(env, pixels, width, height);
        if (!block) throw std::runtime_error("copyPixels: out of memory");
        OnMainThread([block] { PutOnClipboard(block); });
        return 0;
    });
}

void JNICALL UpdateMenus(JNIEnv*, jclass) {}

void JNICALL PostError(JNIEnv* env, jobject model, jstring text) {
    Guarded<int>(env, [&] {
        const std::string message = Java::JStringToString(env, text);
        const std::int32_t handle = Java::DocHandleOf(env, model);
        // Told here, without waiting for the main thread (the handle table
        // answers any thread); the message looks the document up again.
        Java::DocumentOf(handle);
        AppServices* app = TheApp();
        if (!app) throw std::runtime_error("no application");
        app->PostMsg(new QMScriptError(handle, message));
        Java::WakeMainThread();
        return 0;
    });
}

void JNICALL ViewNotes(JNIEnv* env, jobject model) {
    Guarded<int>(env, [&] {
        Java::SendSync(Java::DocHandleOf(env, model), [](CQuorvelDoc& doc) { return new QMViewNotes(&doc); });
        return 0;
    });
}

jstring JNICALL GetGraphWindowTitle(JNIEnv* env, jobject model) {
    return Guarded<jstring>(env, [&] {
        std::string title;
        OnActivePage(env, model, [&](COutputFrame&, COutputView* page) {
            if (page) title = page->GetFrameTitle();
        });
        return Java::StringToJString(env, title);
    });
}

void JNICALL SetGraphTitle(JNIEnv* env, jobject model, jstring text) {
    Guarded<int>(env, [&] {
        const std::string label = Java::JStringToString(env, text);
        OnActivePage(env, model, [&](COutputFrame&, COutputView* page) {
            if (!page) return;
            page->SetAxisLabel(COutputView::kX, label);
            page->Update(COutputView::kUpdateLayout);
        });
        return 0;
    });
}

void JNICALL LockWindow(JNIEnv* env, jobject model, jboolean lock) {
    Guarded<int>(env, [&] {
        OnActivePage(env, model, [&](COutputFrame& frame, COutputView*) {
            frame.locked = lock == 1;
            frame.tab.SyncLockButton();
        });
        return 0;
    });
}

}  // namespace natives
