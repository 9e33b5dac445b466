/*
 * Keeps a list of class file paths, mirrors it in the settings and shows it as numbered menu
 * entries. load must come first with real settings, as opened and forget do nothing without them.
 * Every change to the list ends in rebuild, which makes all the entries anew.
 */
#include "ui/app/recentmenu.h"

#include "core/classfile/recentclasses.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

RecentClassesMenu::RecentClassesMenu(QMenu &menu, QAction *before, QWidget &window)
    : QObject(&menu), m_menu(menu), m_before(before), m_window(window), m_separator(new QAction(&menu))
{
    m_separator->setSeparator(true);
    m_separator->setVisible(false);
    m_menu.insertAction(m_before, m_separator);
}

void RecentClassesMenu::load(Settings *settings)
{
    m_settings = settings;
    m_files = settings ? recentclasses::load(*settings) : QStringList();
    rebuild();
}

void RecentClassesMenu::opened(const QString &path)
{
    if (!m_settings || path.isEmpty())
        return;
    const QStringList files = recentclasses::withFirst(m_files, QFileInfo(path).absoluteFilePath());
    // Reopening the file already at the top changes nothing, so neither the settings nor the menu
    // is touched.
    if (files == m_files)
        return;
    m_files = files;
    recentclasses::store(*m_settings, m_files);
    rebuild();
}

void RecentClassesMenu::forget(const QString &path)
{
    if (!m_settings)
        return;
    m_files = recentclasses::without(m_files, path);
    recentclasses::store(*m_settings, m_files);
    rebuild();
}

void RecentClassesMenu::rebuild()
{
    // Deleting an action also takes it out of the menu and the window, so no old shortcut stays
    // behind to clash with the new ones.
    qDeleteAll(m_actions);
    m_actions.clear();
    for (int i = 0; i < m_files.size(); ++i) {
        const QString path = m_files[i];
        QString name = QFileInfo(path).fileName();
        // A single & would mark a shortcut letter: "A&B.kdl" has to become "A&&B.kdl" to show as
        // written.
        name.replace(u'&', QStringLiteral("&&"));
        auto *action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), &m_menu);
        action->setObjectName(QStringLiteral("OstatniaKlasa%1").arg(i + 1));
        action->setToolTip(path);
        action->setStatusTip(path);
        // i = 0 gives Alt+1 and i = 7 gives Alt+8; past the ninth entry the key would no longer be
        // a digit.
        action->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, path] {
            if (onChosen)
                onChosen(path);
        });
        m_menu.insertAction(m_before, action);
        // Also when the menu is closed.
        m_window.addAction(action);
        m_actions << action;
    }
    m_menu.setToolTipsVisible(true);
    m_separator->setVisible(!m_files.isEmpty());
}
