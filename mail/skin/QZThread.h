#pragma once
#include <cstdint>

namespace QZ {

// Owns one critical section (recursive, as the system's are); derived
// classes enter it around work shared with their thread.
class QZ_Sync {
public:
    QZ_Sync();
    virtual ~QZ_Sync();
    QZ_Sync(const QZ_Sync &) = delete;
    QZ_Sync &operator=(const QZ_Sync &) = delete;

    void enter();
    void leave();

    // Holds the section for one scope.
    class Lock {
    public:
        explicit Lock(QZ_Sync &sync) : sync_(sync) { sync_.enter(); }
        ~Lock() { sync_.leave(); }
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        QZ_Sync &sync_;
    };

private:
    void *section_;
};

// A worker thread whose body is run. The body reads running to know when
// to end; stop clears it and waits for the thread. A thread is started at
// most once at a time; stop is never called from inside run.
class QZ_Thread : public QZ_Sync {
public:
    QZ_Thread();
    // Stops the thread first. A derived class whose body uses its own
    // members stops it in its own destructor, before they go.
    ~QZ_Thread() override;

    // The thread body. An exception it lets out ends the thread (caught at
    // the thread's entry).
    virtual void run() = 0;
    // Creates the system thread, which runs run() and ends with exit code 0.
    virtual void start();
    // When a thread was started: clears running, asks every 50 ms whether
    // the thread has ended, then closes its handle. Otherwise nothing.
    void stop();
    bool isRunning() const;

    volatile bool running;
    void *handle;
    int32_t threadId;
};

} // namespace QZ
