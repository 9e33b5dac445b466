#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

// Qt's file dialog writes sizes and dates in the system's locale, which on a
// machine set to English or C reads "18 Dec 2026" beside Polish headers: this
// view of its model writes them the program's way.
class PolishFileDetails : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;

    // Only the dialog Qt draws itself takes it; a desktop's own dialog speaks the desktop's language.
    static void install(QFileDialog &dialog);
};
