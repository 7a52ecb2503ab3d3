// The installed application object, and the number locale read through it.
#include "desktop/document/common/app_services.h"

#include <atomic>

namespace {

std::atomic<AppServices*> installed{nullptr};

const tokenizer::locale kDefaultLocale{'.', ','};

}  // namespace

AppServices* TheApp() { return installed.load(std::memory_order_acquire); }

void InstallApp(AppServices* app) { installed.store(app, std::memory_order_release); }

const tokenizer::locale& CurrentNumberLocale() {
    AppServices* app = TheApp();
    return app ? app->NumberLocale() : kDefaultLocale;
}
