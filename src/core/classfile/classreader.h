#pragma once

#include "core/classfile/classfile.h"

#include <QByteArray>

#include <ctime>

#include <sys/types.h>

// A class file read where it lies: one pass in pieces finds its entries and
// what is wrong with it, then each entry is read from its place when it is
// wanted, so that a class of any size is never held whole.
class ClassReader
{
public:
    // Takes over fd, a regular file open for reading. piece is how much one
    // read of the scan asks for, window how much the first read of an entry.
    explicit ClassReader(int fd, qsizetype piece = kPiece, qsizetype window = kWindow);
    ~ClassReader();
    ClassReader(const ClassReader &) = delete;
    ClassReader &operator=(const ClassReader &) = delete;

    static constexpr qsizetype kPiece = 1 << 20;
    // Most entries fit at once; a longer one takes a few more reads.
    static constexpr qsizetype kWindow = 128 * 1024;

    // Changed: the file was written to since the scan began, so what was
    // found in it may no longer be there.
    enum class Result { Read, Failed, Changed };
    // Scans the whole file (a start that refuses it ends the scan there).
    Result scan();
    const ClassScan &scanned() const { return m_scan; }
    // The entry whose lines after the header start at body, up to and with
    // its end line: what ClassFile::entryAt gives from the whole bytes.
    Result entryAt(qint64 body, QByteArray *entry);
    // The system's error code of the last Failed.
    int error() const { return m_error; }

private:
    struct Stamp
    {
        qint64 size = -1;
        timespec modified{};
    };
    Result stamp(Stamp *out);
    Result unchanged();
    // Fills the bytes from offset, all of them; Changed when the file ends first.
    Result readAt(qint64 offset, char *into, qsizetype bytes);
    // One read from offset, tried again when a signal cuts it; -1 (error set) on failure.
    ssize_t readSome(qint64 offset, char *into, qsizetype bytes);

    int m_fd;
    qsizetype m_piece;
    qsizetype m_window;
    ClassScan m_scan;
    Stamp m_stamp;
    int m_error = 0;
};
