/*
 * Flushes the newest file handed over on a separate thread and gives out the outcome once. hand()
 * puts a job into the single slot m_next and wakes run(), which syncs it without holding the lock
 * and then records its number in m_finished and its error in m_error. pending(), wait() and
 * takeResult() compare these counters under the same mutex. m_changed serves both directions: new
 * work for the thread, finished work for those who wait.
 */
#include "core/classfile/backgroundflush.h"

#include <cerrno>
#include <utility>

BackgroundFlush::BackgroundFlush(Platform &platform, std::function<void()> onFlushed)
    : m_platform(platform), m_onFlushed(std::move(onFlushed))
{
}

// m_stop is set under the lock so that the thread cannot miss it between testing its condition and
// going to sleep. run() still flushes a waiting job before it returns, so join() may take that
// long.
BackgroundFlush::~BackgroundFlush()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundFlush::hand(platform::HeldFile file, const QString &folderOf, platform::HeldFile replaced)
{
    std::optional<Job> overtaken;
    {
        const std::lock_guard lock(m_mutex);
        Job job{std::move(file), {}, folderOf, ++m_handed};
        // What an overtaken job was to let go of is let go of after this one.
        if (m_next)
            job.replaced = std::move(m_next->replaced);
        if (replaced.isOpen())
            job.replaced.push_back(std::move(replaced));
        // With job 1 under way and job 2 waiting, job 3 takes the slot along with the files job 2
        // was to release, and m_finished goes from 1 straight to 3.
        overtaken = std::exchange(m_next, std::move(job));
        startLocked();
    }
    m_changed.notify_all();
    // The overtaken file, never flushed, is the newer job's replaced one: still held.
}

void BackgroundFlush::letGo(platform::HeldFile file)
{
    if (!file.isOpen())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_letGo.push_back(std::move(file));
        startLocked();
    }
    m_changed.notify_all();
}

void BackgroundFlush::startLocked()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

bool BackgroundFlush::pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_finished < m_handed;
}

std::optional<int> BackgroundFlush::takeResult()
{
    const std::lock_guard lock(m_mutex);
    if (m_handed == 0 || m_finished < m_handed || m_taken == m_handed)
        return std::nullopt;
    m_taken = m_handed;
    return m_error;
}

void BackgroundFlush::wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_finished == m_handed; });
}

void BackgroundFlush::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // What is handed over before the end is flushed too: nothing waits in vain.
        m_changed.wait(lock, [this] { return m_next || !m_letGo.empty() || m_stop; });
        if (!m_letGo.empty()) {
            std::vector<platform::HeldFile> files = std::move(m_letGo);
            m_letGo.clear();
            lock.unlock();
            files.clear();
            lock.lock();
            continue;
        }
        // With nothing to let go of and no job, only m_stop can have ended the wait.
        if (!m_next)
            return;
        Job job = std::move(*m_next);
        m_next.reset();
        lock.unlock();
        platform::clearLastError();
        const bool done = m_platform.syncHeld(job.file) && platform::syncFolderOf(job.folderOf);
        // EIO stands in when a failed flush left no error code, since 0 would count as success.
        const int error = done ? 0 : (platform::lastErrorCode() ? platform::lastErrorCode() : EIO);
        const quint64 number = job.number;
        job = Job();  // the replaced files are freed here
        lock.lock();
        m_finished = number;
        m_error = error;
        lock.unlock();
        m_changed.notify_all();
        // Called without the lock, so that takeResult() can be called in answer without a
        // deadlock.
        if (m_onFlushed)
            m_onFlushed();
        lock.lock();
    }
}
