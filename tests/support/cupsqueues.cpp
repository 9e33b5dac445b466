/*
 * Checks that the CUPS test queues can be used, finds the PDFs printed through them, and measures
 * what is on the pages. Nearly everything works by running a command line tool through run() and
 * parsing its text or the image file it leaves. A test first asks unavailable(), prints, gets the
 * path of the PDF from waitForJob() and hands that path to the pdfprobe functions. The output
 * folder is read from the configuration anew on each call, so no state is kept here between calls.
 */
#include "cupsqueues.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

// Blocks for up to 60 seconds. The exit code is -1 when the program cannot be started, takes too
// long or crashes. A program that ends with an error still has its standard output returned, so a
// caller that cares must pass exitCode.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        // The killed process has to be gone before the QProcess object is destroyed.
        p.waitForFinished();
        if (exitCode)
            *exitCode = -1;
        return QString();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the name from the password database by effective user id, so the USER environment variable
// plays no part.
QString userName()
{
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QString homeOf()
{
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath();
}

const QString kConfig = QStringLiteral("/etc/cups/cups-pdf-kordaliva.conf");

// cups-pdf turns a title into a file name by putting "_" for what a file name should not hold.
QString fileStem(const QString &title)
{
    // Each UTF-16 unit gives exactly one character, so the length stays the same. "Łódź 1.a"
    // becomes "__d__1.a".
    QString s;
    for (const QChar c : title)
        s += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'.' ? c : u'_';
    return s;
}

}  // namespace

namespace cupsqueues {

// An empty result means ready; otherwise the text tells what to set up. The scheduler is checked
// first because the queue queries need it running.
QString unavailable()
{
    int code = 0;
    const QString status = run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &code).trimmed();
    if (status != QLatin1String("scheduler is running"))
        return QStringLiteral("cupsd is not running (lpstat -r: \"%1\"); start it and the test queues with "
                              "scripts/cups.sh as root")
            .arg(status);
    for (const QString &q : {kSimplex, kDuplex}) {
        run(QStringLiteral("lpstat"), {QStringLiteral("-p"), q}, &code);
        if (code != 0)
            return QStringLiteral("the print queue %1 is missing; create it with scripts/cups.sh as root").arg(q);
    }
    if (!QFile::exists(kConfig))
        return QStringLiteral("%1 is missing; scripts/cups.sh writes it").arg(kConfig);
    return QString();
}

QString outputFolder()
{
    // The loop does not stop at a match, so the last "Out " line wins. With "Out /tmp/${USER}" and
    // a user named tester the result is "/tmp/tester". An unreadable configuration gives an empty
    // string.
    QFile f(kConfig);
    QString out;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (line.startsWith(QLatin1String("Out ")))
                out = line.mid(4).trimmed();
        }
    }
    out.replace(QLatin1String("${USER}"), userName());
    out.replace(QLatin1String("${HOME}"), homeOf());
    return out;
}

// Looks every 200 ms for a PDF whose name starts with the cleaned job name. A prefix is enough, so
// "job" also matches "job-2.pdf"; tests need names that differ from the start. The time limit is
// checked only between rounds, so a slow pdfinfo can stretch it.
QString waitForJob(const QString &jobName, int timeoutMs, QString *why)
{
    const QString stem = fileStem(jobName);
    const QDir dir(outputFolder());
    QElapsedTimer timer;
    timer.start();
    QString candidate;
    // No file has size -1, so the first look never counts as "no longer grows" and at least two
    // rounds are needed. Sizes 4000, 9000, 9000 finish in the third round if pdfinfo accepts the
    // file then.
    qint64 lastSize = -1;
    while (timer.elapsed() < timeoutMs) {
        for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (fi.fileName().startsWith(stem)) {
                candidate = fi.filePath();
                break;
            }
        }
        if (!candidate.isEmpty()) {
            // Finished when poppler reads it whole and it no longer grows.
            const qint64 size = QFileInfo(candidate).size();
            int code = 0;
            run(QStringLiteral("pdfinfo"), {candidate}, &code);
            if (code == 0 && size == lastSize)
                return candidate;
            lastSize = size;
        }
        QThread::msleep(200);
    }
    // The two messages tell a job that never produced a file from one whose file was not finished
    // in time.
    if (why)
        *why = candidate.isEmpty()
                   ? QStringLiteral("no PDF named %1* in %2 after %3 s").arg(stem, dir.path()).arg(timeoutMs / 1000)
                   : QStringLiteral("%1 is not a finished PDF after %2 s").arg(candidate).arg(timeoutMs / 1000);
    return QString();
}

int filesContaining(const QString &token)
{
    // fileStem turns "*", "?" and "[" into "_", so the token cannot act as a wildcard itself.
    // Files of every type count here, not just PDFs.
    return int(QDir(outputFolder()).entryList({QStringLiteral("*") + fileStem(token) + QStringLiteral("*")},
                                              QDir::Files).size());
}

// Asks the server for the jobs of the queue, finished ones included, and returns the sides value
// of the first one with this name, or an empty string if there is none.
QString sidesOf(const QString &queue, const QString &jobName)
{
    QTemporaryDir dir;
    const QString test = dir.filePath(QStringLiteral("jobs.test"));
    QFile f(test);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write("{\n"
            "  NAME \"jobs\"\n"
            "  OPERATION Get-Jobs\n"
            "  GROUP operation-attributes-tag\n"
            "  ATTR charset attributes-charset utf-8\n"
            "  ATTR naturalLanguage attributes-natural-language en\n"
            "  ATTR uri printer-uri $uri\n"
            "  ATTR name requesting-user-name $user\n"
            "  ATTR keyword which-jobs all\n"
            "  ATTR keyword requested-attributes job-name,sides\n"
            "  DISPLAY job-name\n"
            "  DISPLAY sides\n"
            "}\n");
    // Closing flushes the text to disk, which must happen before ipptool opens the file.
    f.close();
    const QString csv = run(QStringLiteral("ipptool"),
                            {QStringLiteral("-c"), QStringLiteral("ipp://localhost/printers/") + queue, test});
    for (const QString &line : csv.split(u'\n')) {
        // Splits at the last comma because a job name may hold commas itself: "a,b,one-sided"
        // gives the name "a,b" and the value "one-sided".
        const qsizetype comma = line.lastIndexOf(u',');
        if (comma > 0 && line.left(comma) == jobName)
            return line.mid(comma + 1).trimmed();
    }
    return QString();
}

}  // namespace cupsqueues

namespace pdfprobe {

// Returns -1 when pdfinfo prints no page count, as for a file it cannot read.
int pageCount(const QString &pdf)
{
    static const QRegularExpression re(QStringLiteral(R"(^Pages:\s+(\d+))"), QRegularExpression::MultilineOption);
    const auto m = re.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pageSizeMm(const QString &pdf, int page)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                         QStringLiteral("-l"), QString::number(page), pdf});
    static const QRegularExpression size(QStringLiteral(R"(size:\s+([\d.]+) x ([\d.]+) pts)"));
    static const QRegularExpression rot(QStringLiteral(R"(rot:\s+(\d+))"));
    const auto s = size.match(info);
    if (!s.hasMatch())
        return QSizeF();
    // A point is 1/72 inch, so a width of 595.28 pts becomes 210 mm.
    QSizeF mm(s.captured(1).toDouble() * 25.4 / 72, s.captured(2).toDouble() * 25.4 / 72);
    const auto r = rot.match(info);
    // The size is given before rotation. Turns of 90 and 270 degrees both leave 90 here and swap
    // width and height; 0 and 180 keep them.
    if (r.hasMatch() && r.captured(1).toInt() % 180 == 90)
        mm.transpose();
    return mm;
}

std::vector<Page> words(const QString &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Page> pages;
    for (const QString &chunk : html.split(QStringLiteral("<page "))) {
        // The text before the first page tag holds no closing page tag and is dropped. Later
        // pieces are kept even without words, so index 0 stays page 1 and a blank page does not
        // shift the rest.
        if (pages.empty() && !chunk.contains(QLatin1String("</page>")))
            continue;
        Page page;
        for (auto it = word.globalMatch(chunk); it.hasNext();) {
            const auto m = it.next();
            page.words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                                  m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

QStringList pageTexts(const QString &pdf)
{
    QStringList out;
    for (const Page &p : words(pdf)) {
        QStringList w;
        for (const Word &word : p.words)
            w << word.text;
        out << w.join(u' ');
    }
    return out;
}

std::optional<QRectF> darkBox(const QString &pdf, int page, double xMm, double yMm)
{
    // The searched square is 4 mm wide, 188 pixels at 1200 dpi, so a mark's edges are found to
    // about 0.02 mm.
    constexpr double half = 2.0;  // mm around the point
    return darkBox(pdf, page, QRectF(xMm - half, yMm - half, 2 * half, 2 * half), 1200);
}

std::optional<QRectF> darkBox(const QString &pdf, int page, const QRectF &regionMm, int dpi)
{
    // Millimetres become whole pixels, rounded down: 10 mm at 1200 dpi is 472. A start beyond the
    // left or top edge is moved to 0.
    const int x0 = qMax(0, int(regionMm.left() * dpi / 25.4));
    const int y0 = qMax(0, int(regionMm.top() * dpi / 25.4));
    const int width = int(regionMm.width() * dpi / 25.4);
    const int height = int(regionMm.height() * dpi / 25.4);
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("mark"));
    // Renders just the wanted part of the page in grey. With -singlefile the tool adds no page
    // number to the name, which the path opened next relies on.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), QStringLiteral("-x"), QString::number(x0), QStringLiteral("-y"),
         QString::number(y0), QStringLiteral("-W"), QString::number(width), QStringLiteral("-H"),
         QString::number(height), QStringLiteral("-singlefile"), pdf, prefix});
    QFile f(prefix + QStringLiteral(".pgm"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = f.readAll();
    // P5 header: magic, width, height, maximum, each followed by white space.
    QList<QByteArray> fields;
    qsizetype pos = 0;
    while (fields.size() < 4 && pos < data.size()) {
        while (pos < data.size() && QChar::isSpace(uchar(data[pos])))
            ++pos;
        const qsizetype start = pos;
        while (pos < data.size() && !QChar::isSpace(uchar(data[pos])))
            ++pos;
        fields << data.mid(start, pos - start);
    }
    // Exactly one white space byte ends the header. Skipping more could swallow pixels, since a
    // dark pixel may have the same value as a space or line break.
    ++pos;
    if (fields.size() < 4 || fields[0] != "P5")
        return std::nullopt;
    const int w = fields[1].toInt(), h = fields[2].toInt();
    // Widening before the multiplication keeps a large image from overflowing int. Data too short
    // for its stated size is refused, so the loops below stay inside the buffer.
    if (data.size() - pos < qsizetype(w) * h)
        return std::nullopt;
    const uchar *pixels = reinterpret_cast<const uchar *>(data.constData() + pos);
    // The box starts inside out, so the first dark pixel sets all four sides, and right stays -1
    // if there is none.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uchar *row = pixels + qsizetype(y) * w;
        for (int x = 0; x < w; ++x)
            if (row[x] < 128) {
                left = qMin(left, x);
                top = qMin(top, y);
                // Right and bottom lie one past the pixel, so a single dark pixel at x = 5 spans 5
                // to 6 and has a width.
                right = qMax(right, x + 1);
                bottom = qMax(bottom, y + 1);
            }
    }
    if (right < 0)
        return std::nullopt;
    auto mm = [dpi](int px) { return px * 25.4 / dpi; };
    // Adding the crop's start turns image pixels back into page positions: x0 = 472 and left = 10
    // give 482 pixels, or 10.20 mm at 1200 dpi.
    return QRectF(QPointF(mm(x0 + left), mm(y0 + top)), QPointF(mm(x0 + right), mm(y0 + bottom)));
}

}  // namespace pdfprobe
