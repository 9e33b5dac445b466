#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QSplitter;
class QWidget;
class Settings;

// Where the main window was left, kept in the settings file as base64 of
// QWidget::saveGeometry(): plain ASCII, so the code page cannot harm it.
namespace windowgeometry {

inline const QString kKey = QStringLiteral("<POLOZENIE OKNA GLOWNEGO>");

// Shows the window as it was left; maximised when nothing usable is stored.
void show(QWidget &window, Settings &settings);
void store(const QWidget &window, Settings &settings);

// Where the tree's edge was left; the splitter keeps its own sizes when nothing usable is stored.
inline const QString kSplitterKey = QStringLiteral("<POLOZENIE DRZEWA>");
void restoreSplitter(QSplitter &splitter, Settings &settings);
void storeSplitter(const QSplitter &splitter, Settings &settings);

QString encode(const QByteArray &geometry);
// Nothing for a text that is not base64 through and through.
std::optional<QByteArray> decode(const QString &text);

}  // namespace windowgeometry
