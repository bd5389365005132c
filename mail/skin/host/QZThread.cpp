// The thread base on the host tree, over the standard library, so that the
// skin framework's portable code builds and runs there too.
#include "mail/skin/QZThread.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace QZ {

QZ_Sync::QZ_Sync() : section_(new std::recursive_mutex) {}
QZ_Sync::~QZ_Sync() { delete static_cast<std::recursive_mutex *>(section_); }
void QZ_Sync::enter() { static_cast<std::recursive_mutex *>(section_)->lock(); }
void QZ_Sync::leave() { static_cast<std::recursive_mutex *>(section_)->unlock(); }

namespace {

struct HostThread {
    std::thread thread;
    std::atomic<bool> ended{false};
};

std::atomic<int32_t> gNextId{1};

} // namespace

QZ_Thread::QZ_Thread() : running(true), handle(nullptr), threadId(-1) {}

QZ_Thread::~QZ_Thread() { stop(); }

void QZ_Thread::start()
{
    auto *t = new HostThread;
    t->thread = std::thread([this, t] {
        try {
            run();
        } catch (...) {
        }
        t->ended = true;
    });
    handle = t;
    threadId = gNextId++;
}

void QZ_Thread::stop()
{
    if (!handle)
        return;
    running = false;
    auto *t = static_cast<HostThread *>(handle);
    while (!t->ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    t->thread.join();
    delete t;
    handle = nullptr;
}

bool QZ_Thread::isRunning() const { return handle && !static_cast<HostThread *>(handle)->ended; }

} // namespace QZ
