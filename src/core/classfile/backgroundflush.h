#pragma once

#include "platform/platform.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Waits for the disk on a thread of its own: a file handed over is flushed
// there, with the names in its folder, while the program goes on. Only the
// newest file handed over counts; one overtaken before its turn is skipped.
class BackgroundFlush
{
public:
    // onFlushed runs on the flushing thread after each flush: it may only
    // wake the thread that handed the file over.
    BackgroundFlush(Platform &platform, std::function<void()> onFlushed);
    // Waits for the flush under way.
    ~BackgroundFlush();
    BackgroundFlush(const BackgroundFlush &) = delete;
    BackgroundFlush &operator=(const BackgroundFlush &) = delete;

    // file goes to disk with the names of folderOf's folder; replaced (the
    // file it took the place of) is let go after that, off this thread,
    // since freeing a large file's cached pages takes a while.
    void hand(platform::HeldFile file, const QString &folderOf, platform::HeldFile replaced = {});
    // file is closed on the flushing thread: the last holder of a removed
    // file frees it, which takes a while for a large one.
    void letGo(platform::HeldFile file);
    // The newest file handed over is not yet known to be on disk.
    bool pending() const;
    // Once the newest file's flush has ended, and only once for it: 0 when
    // it is on disk, else the error code of the failing flush.
    std::optional<int> takeResult();
    void wait();

private:
    // The thread, started with the first work; called holding the lock.
    void startLocked();
    void run();

    Platform &m_platform;
    const std::function<void()> m_onFlushed;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    struct Job
    {
        platform::HeldFile file;
        std::vector<platform::HeldFile> replaced;
        QString folderOf;
        quint64 number = 0;
    };
    std::optional<Job> m_next;
    std::vector<platform::HeldFile> m_letGo;
    quint64 m_handed = 0, m_finished = 0, m_taken = 0;
    int m_error = 0;  // of the flush numbered m_finished
    bool m_stop = false;
    std::thread m_thread;
};
