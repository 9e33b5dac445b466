/*
 * Puts an identity proxy between Qt's file dialog and its file model: data() writes the date and
 * size cells itself in the default locale and passes every other cell and role through unchanged.
 */
#include "ui/app/filedetails.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace {
// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;
}  // namespace

QVariant PolishFileDetails::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    // A default-constructed QLocale takes the application's default locale.
    const QLocale polish;
    if (index.column() == kDateColumn)
        return polish.toString(files->lastModified(source), QLocale::ShortFormat);
    // Folders fall through to the model's own text, as only files get a size here.
    if (index.column() == kSizeColumn && !files->isDir(source))
        return polish.formattedDataSize(files->size(source));
    return QIdentityProxyModel::data(index, role);
}

void PolishFileDetails::install(QFileDialog &dialog)
{
    dialog.setProxyModel(new PolishFileDetails(&dialog));
}
