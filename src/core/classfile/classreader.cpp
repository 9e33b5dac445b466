#include "core/classfile/classreader.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

ClassReader::ClassReader(int fd, qsizetype piece, qsizetype window)
    : m_fd(fd), m_piece(std::max<qsizetype>(piece, 1)), m_window(std::max<qsizetype>(window, 1))
{
}

ClassReader::~ClassReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ClassReader::Result ClassReader::stamp(Stamp *out)
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        m_error = errno;
        return Result::Failed;
    }
    *out = {qint64(st.st_size), st.st_mtim};
    return Result::Read;
}

// A write in place shows in the size or the modification time. Not the
// change time: a save that renames a new file over the path changes that
// of the one open, which stays whole and is read to the end.
ClassReader::Result ClassReader::unchanged()
{
    Stamp now;
    if (const Result r = stamp(&now); r != Result::Read)
        return r;
    return now.size == m_stamp.size && now.modified.tv_sec == m_stamp.modified.tv_sec &&
                   now.modified.tv_nsec == m_stamp.modified.tv_nsec
               ? Result::Read
               : Result::Changed;
}

ssize_t ClassReader::readSome(qint64 offset, char *into, qsizetype bytes)
{
    for (;;) {
        const ssize_t got = ::pread(m_fd, into, size_t(bytes), off_t(offset));
        if (got >= 0 || errno != EINTR) {
            if (got < 0)
                m_error = errno;
            return got;
        }
    }
}

ClassReader::Result ClassReader::readAt(qint64 offset, char *into, qsizetype bytes)
{
    while (bytes > 0) {
        const ssize_t got = readSome(offset, into, bytes);
        if (got < 0)
            return Result::Failed;
        if (got == 0)
            return Result::Changed;
        into += got;
        offset += got;
        bytes -= got;
    }
    return Result::Read;
}

ClassReader::Result ClassReader::scan()
{
    if (const Result r = stamp(&m_stamp); r != Result::Read)
        return r;
    QByteArray piece(m_piece, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = readSome(m_scan.size(), piece.data(), piece.size());
        if (got < 0)
            return Result::Failed;
        if (got == 0)
            break;
        m_scan.feed(QByteArrayView(piece.constData(), got));
        if (m_scan.refused())
            return Result::Read;
    }
    m_scan.finish();
    if (const Result r = unchanged(); r != Result::Read)
        return r;
    return m_scan.size() == m_stamp.size ? Result::Read : Result::Changed;
}

ClassReader::Result ClassReader::entryAt(qint64 body, QByteArray *entry)
{
    entry->clear();
    if (const Result r = unchanged(); r != Result::Read)
        return r;
    if (body < 0 || body > m_stamp.size)
        return Result::Changed;
    const qint64 rest = m_stamp.size - body;
    qsizetype window = qsizetype(std::min<qint64>(rest, m_window));
    for (;;) {
        const qsizetype had = entry->size();
        entry->resize(window);
        if (const Result r = readAt(body + had, entry->data() + had, window - had); r != Result::Read)
            return r;
        const qsizetype end = ClassFile::entryAt(*entry, 0).size();
        // An end at the window's edge may be a line cut short there.
        if (end < window || window == rest) {
            entry->truncate(end);
            break;
        }
        window = qsizetype(std::min<qint64>(rest, qint64(window) * 2));
    }
    // Bytes read while the file changed may mix two versions.
    return unchanged();
}
