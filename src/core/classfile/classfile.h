#pragma once

#include "core/documents/catalogue.h"
#include "platform/platform.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppEnv;
class BackgroundFlush;
class DocumentSet;
class QObject;
class StudentRecord;

// Where each student entry of class file bytes starts, in file order: found
// once, so that reading any student costs the same.
class EntryIndex
{
public:
    static EntryIndex of(const QByteArray &bytes);
    QStringList keys() const;
    // Every entry's key as stored and where its lines after the header start, in file order.
    std::vector<std::pair<QString, qsizetype>> entries() const;
    // Where the lines after the first header of the key start; -1 when none.
    qsizetype find(const QString &key) const;
    // The same for many keys at once, in one pass over the entries.
    std::vector<qsizetype> findAll(const QStringList &keys) const;
    // Every entry's mark, in file order: an entry keeps its mark while its
    // bytes up to the next header stay the same, also when a rewrite of the
    // file moves them; a mark never seen before says nothing.
    std::vector<quint64> marks() const;

private:
    friend class ClassFile;
    friend class ClassScan;
    struct Entry
    {
        QByteArray key;       // as stored
        QByteArray upperKey;  // a to z upper-cased
        qsizetype body;
        quint64 mark;
    };
    // The headers of new bytes that stand at offset in the file.
    void appendFound(QByteArrayView bytes, qsizetype offset);
    std::vector<Entry> m_entries;
};

// The class data file and its working copy "data_temp.tmp" in the data folder.
// Every change goes into the working copy at once, always a whole student
// entry; saving copies the working copy over the user's file.
class ClassFile
{
public:
    static const QString kHeader;     // "<DANE SWIADECTW DLA: "
    static const QString kEntryEnd;   // "</KONIEC DANYCH SWIADECTW>"
    static const QString kWorkingCopyName;  // "data_temp.tmp"
    // The working copy as it last was on disk, while a newer one is on its way there.
    static const QString kPreviousCopyName;  // "data_temp.poprzednia"
    // Where a replacement of the working copy is written first.
    static const QString kScratchName;  // "temp.kdl"

    ClassFile(AppEnv &env, StudentRecord &student, DocumentSet &documents);
    ~ClassFile();

    // The user's class file, empty when none is open (the main window's status line).
    std::function<QString()> currentFile;
    std::function<void(const QString &)> setCurrentFile;
    // Receives the keys of a fresh reading of the student list, in file order.
    std::function<void(const QStringList &)> onStudentList;
    // Receives the working copy's bytes and entries just before onStudentList.
    std::function<void(const QByteArray &bytes, const EntryIndex &index)> onEntries;

    // Runs when the working copy is about to become a copy of the class
    // file being opened: true once it is on disk that the copy holds nothing
    // unsaved, so that a crash at any point of the copy loses nothing and the
    // copy need not wait for the disk.
    std::function<bool(const QString &classFile)> recordCleanOpen;

    // Whether the state on disk gives the working copy back after a crash.
    // When set, a replacement of the working copy does not wait for the disk:
    // a copy the state gives back stays on disk under a second name until
    // the new one is there too. Unset, every replacement waits for the disk.
    std::function<bool()> workingCopyVouchedFor;
    // Runs on this thread once the newest working copy is on disk.
    std::function<void()> onWorkingCopyOnDisk;
    // A replacement of the working copy is not yet known to be on disk.
    bool workingCopyPending() const;
    // Waits until it is, and tells as the event loop would have.
    void waitForWorkingCopy();

    QString strFunSciezkaPlikuRoboczego();
    bool bFunUsunAtrybutTylkoDoOdczytu(const QString &path);
    bool bFunUsunPlikRoboczy();

    enum class OpenResult {
        Opened,
        Converted,  // read from another encoding: the class differs from its file
        Refused,    // not a class file (reported): nothing was touched
        Failed,     // reported; the working copy may be gone
    };
    OpenResult open(const QString &path);
    bool bFunOtworzPlikSwiadectw(const QString &path)
    {
        const OpenResult result = open(path);
        return result == OpenResult::Opened || result == OpenResult::Converted;
    }

    // What is wrong with class file bytes, as the program tells the user.
    struct Inspection
    {
        enum class Kind { Ok, Empty, NotAClassFile, Utf8, DamagedLastEntry } kind = Kind::Ok;
        QString lastKey;  // with DamagedLastEntry
        // An empty file is a class without students, as saving one leaves it.
        bool refused() const { return kind == Kind::NotAClassFile || kind == Kind::Utf8; }
    };
    static Inspection inspect(const QByteArray &bytes);
    static QString inspectionText(const Inspection &inspection, const QString &path);
    // The text of UTF-8 class file bytes in the file's own code page; ok is
    // false (badChar set) when a character has no place there.
    static QByteArray fromUtf8(const QByteArray &bytes, bool *ok, QChar *badChar);

    // A save that wrote the user's file in place and was cut short left the
    // file's previous content in the data folder: offered back (asked).
    void offerInterruptedSave();
    static const QString kSaveBackupName;  // "kopia_przed_zapisem.kdl"
    static const QString kSaveBackupInfo;  // "kopia_przed_zapisem.stan"
    // True (and reported) when path is the working copy itself, which
    // cannot be opened: the class stays as it is.
    bool isWorkingCopy(const QString &path);
    // The entries of the working copy's bytes, found again only when the
    // file changed; null when bytes are not what the working copy holds.
    const EntryIndex *workingCopyIndex(const QByteArray &bytes);
    bool bFunWczytajListeUczniow();
    bool bFunWczytajDaneUcznia(const QString &key);
    bool bFunDopiszUcznia(const QString &key);
    // A new entry for each student, every document empty, in one replacement
    // of the working copy: all are added or none is.
    bool bFunDopiszUczniow(const std::vector<StudentRecord> &students);
    bool bFunUsunUcznia(const QString &key);
    // False (reported) when the working copy still holds the old entry.
    bool vFunZastapUcznia(const QString &previousKey);
    // Each key's first entry replaced in place by its new bytes (a whole
    // entry, header to end line) and any later entry of the key dropped;
    // a key without an entry is appended. One replacement of the working
    // copy: all are written or none is. False (reported) on failure.
    bool replaceEntries(const std::vector<std::pair<QString, QByteArray>> &entries);
    // The same on class file bytes.
    static QByteArray withEntriesReplaced(const QByteArray &bytes,
                                          const std::vector<std::pair<QString, QByteArray>> &entries);
    // The bytes of the entry whose lines after the header start at body, up
    // to and with its end line: what tells that an entry has changed.
    static QByteArrayView entryAt(const QByteArray &bytes, qsizetype body);
    bool bFunSprawdzCzyInstnieje(const QString &key);
    bool bFunZapiszIstniejacyPlikSwiadectw();
    bool vFunZapiszNowyPlikSwiadectw();

    // Keys are the same when they differ only in the case of a to z.
    static bool sameKey(const QString &a, const QString &b);
    // The student keys of class file bytes, in file order.
    static QStringList keysOf(const QByteArray &bytes);
    // The order of the tree: a-z upper-cased, Polish letters as their base
    // letter, compared as unsigned bytes; equal keys keep their file order.
    static QStringList treeOrder(const QStringList &keys);
    static QByteArray sortKey(const QString &key);

    // Reads the first entry of the key out of class file bytes into the
    // record and the documents; false when there is none.
    bool readStudent(const QByteArray &bytes, const QString &key);
    // Reads the entry whose lines after the header start at body.
    void readEntryAt(const QByteArray &bytes, qsizetype body);
    // The same with only one document read (the others left empty), for
    // drawing that one document of many students.
    void readEntryAt(const QByteArray &bytes, qsizetype body, DocId only);

    // The lines of the current student's entry as it would be written.
    QStringList entryLines(const QString &key) const;
    // The entries of new students under their keys, every document empty.
    // ok is false (and badChar set) when a value cannot be stored.
    static QByteArray newEntries(const std::vector<StudentRecord> &students, bool *ok, QChar *badChar);
    // The same bytes handed to write entry by entry, so that no class of any
    // size lies in memory whole. False when write gave up or a value cannot
    // be stored (ok false and badChar set then; nothing more is written).
    static bool writeNewEntries(const std::vector<StudentRecord> &students, const platform::WritePiece &write,
                                bool *ok, QChar *badChar);

    // The lines of an entry under the key, as it is written.
    static QStringList entryLinesOf(const QString &key, const StudentRecord &student, const DocumentSet &documents);

private:
    // Copies the working copy over target; false when reported.
    bool saveTo(const QString &target, const std::function<void(const QString &why)> &report);
    bool keepBackupBeforeInPlaceWrite(const QString &target);
    void dropSaveBackup();
    // The user's file as this program last read or wrote it.
    void rememberStamp(const QString &path);
    bool changedByAnotherProgram(const QString &path);
    enum class Rewrite { Done, ScratchFailed, ReplaceFailed, GaveUp };
    // The working copy (work: its path, found before anything can change the
    // error code) again with what entries writes after its last line.
    Rewrite appendToWorkingCopy(const QString &work,
                                const std::function<bool(const platform::WritePiece &write)> &entries);
    // The failure of the append just tried, with the system's error code.
    void reportAppendFailure(const QString &work);
    // The parts are spans of old (the working copy's bytes) and new bytes;
    // the entries of the result are found from the old ones and the new bytes.
    Rewrite replaceWorkingCopy(const std::vector<QByteArrayView> &parts, const QString &scratch,
                               const QByteArray &old = QByteArray());
    // The same with the parts handed over one by one; a produce that gives
    // up by itself (GaveUp) leaves the working copy as it was.
    Rewrite rewriteWorkingCopy(const std::function<bool(const platform::WritePiece &write)> &produce,
                               const QString &scratch, const QByteArray &old);
    // The scratch file takes the working copy's place; false when it could not.
    bool putInPlace(const QString &scratch, const QString &work);
    bool keepPrevious(const QString &work);
    void dropPrevious();
    // Removes the file; its content is freed on the flushing thread.
    void removeOffThisThread(const QString &path);
    BackgroundFlush &flusher();
    void settleWorkingCopy();
    // The entry's bytes; false (reported) when a value cannot be stored.
    bool encodeEntry(const QString &key, QByteArray *entry);
    void makeWritableOrWarn(const QString &path, const QString &functionLine);
    void readEntry(const QByteArray &bytes, qsizetype body, std::optional<DocId> only);

    AppEnv &m_env;
    StudentRecord &m_student;
    DocumentSet &m_documents;
    QString m_lastSaveName;
    QString m_stampPath;
    platform::FileStamp m_stamp;
    struct CachedIndex;
    std::unique_ptr<CachedIndex> m_index;
    bool m_previousKept = false;
    std::unique_ptr<QObject> m_flushContext;  // what the flushing thread wakes
    // Declared after what it wakes, so that its thread ends first.
    std::unique_ptr<BackgroundFlush> m_flush;
};

// Class file bytes handed over piece by piece as they are read, cut
// anywhere: the entries and the inspection the whole bytes would give, with
// no more held than the line being read.
class ClassScan
{
public:
    void feed(QByteArrayView piece);
    // After the last piece: its unfinished last line is scanned too.
    void finish();
    const EntryIndex &index() const { return m_index; }
    ClassFile::Inspection inspection() const;
    // Whether the start already refuses the file, whatever follows.
    bool refused() const;
    qint64 size() const { return m_size; }

private:
    // Whole lines (only the file's last may lack its end) at m_scanned.
    void scanLines(QByteArrayView lines);
    void findStart(QByteArrayView lines);

    EntryIndex m_index;
    QByteArray m_partial;  // the line not yet ended
    qint64 m_size = 0;
    qint64 m_scanned = 0;
    bool m_bom = false;
    bool m_started = false;  // the first character that is not white space seen
    bool m_startsWithHeader = false;
    bool m_beyondAscii = false;
    bool m_validUtf8 = true;
    // The header the file starts with when no line opens with one.
    QByteArray m_firstKey;
    qint64 m_firstBody = -1;
    qint64 m_lastEntryEnd = -1;  // the last line that opens with the end line
};
