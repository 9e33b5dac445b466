#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class Settings;

// The class files opened last, at the foot of the "Plik" menu: "&1 Klasa 2b.kdl"
// with Alt+1 … Alt+8 also when the menu is closed.
class RecentClassesMenu : public QObject
{
public:
    // The entries go into menu before the action given; their shortcuts work in window.
    RecentClassesMenu(QMenu &menu, QAction *before, QWidget &window);

    void load(Settings *settings);
    // Puts the file first once it is open; nothing is kept without settings.
    void opened(const QString &path);
    void forget(const QString &path);
    QStringList files() const { return m_files; }
    QList<QAction *> actions() const { return m_actions; }

    std::function<void(const QString &path)> onChosen;

private:
    void rebuild();

    QMenu &m_menu;
    QAction *m_before;
    QWidget &m_window;
    QAction *m_separator;
    Settings *m_settings = nullptr;
    QStringList m_files;
    QList<QAction *> m_actions;
};
