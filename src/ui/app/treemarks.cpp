#include "ui/app/treemarks.h"

#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "core/people/schooltemplate.h"

#include <QFont>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

const QString kFilledMark = QStringLiteral(" •");

// The shown text is kept where screen readers look for it.
constexpr int kShownRole = Qt::AccessibleTextRole;
// The marks a student's node shows now; the key is at Qt::UserRole.
constexpr int kAppliedRole = Qt::UserRole + 1;

class MarkedDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = TreeMarks::shownText(index);
    }
};

}  // namespace

TreeMarks::TreeMarks(AppEnv &env) : m_env(env) {}

void TreeMarks::install(QTreeWidget *tree)
{
    tree->setItemDelegate(new MarkedDelegate(tree));
    // The marks stand at the end of the text: the tree scrolls sideways
    // rather than cut them off.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void TreeMarks::update(const QByteArray &bytes, const EntryIndex &index)
{
    // The marks only show what the class holds: a template that cannot be
    // read is reported where it is used, not on every reading of the list.
    SchoolTemplate schoolTemplate(m_env);
    QStringList lines;
    if (linefile::read(schoolTemplate.path(), &lines))
        schoolTemplate.readLines(lines);
    m_marks.update(bytes, index, &schoolTemplate);
}

void TreeMarks::apply(QTreeWidgetItem *student, const QString &key) const
{
    const StudentFill fill = m_marks.of(key);
    // A node kept across a reading of the class changes only when its marks do.
    const QVariant applied = student->data(0, kAppliedRole);
    const qulonglong bits = fill.documents.to_ullong();
    if (applied.isValid() && applied.toULongLong() == bits)
        return;
    student->setData(0, kAppliedRole, bits);
    // One pass of arg: a "%2" in a name stays as typed.
    student->setData(0, kShownRole,
                     QStringLiteral("%1 (świadectwa: %2, arkusz: %3)")
                         .arg(student->text(0), QString::number(fill.certificates()),
                              QString::number(fill.sheetPages())));
    // The whole of what the narrow tree may cut off.
    student->setToolTip(0, student->data(0, kShownRole).toString());
    for (int i = 0; i < student->childCount(); ++i) {
        QTreeWidgetItem *node = student->child(i);
        const DocumentType *type = catalogue::byTreeLabel(node->text(0));
        if (type)
            node->setToolTip(0, type->caption + (fill.filled(type->id) ? QStringLiteral(" (wypełnione)")
                                                                        : QStringLiteral(" (puste)")));
        if (type && fill.filled(type->id)) {
            QFont bold = node->font(0);
            bold.setBold(true);
            node->setFont(0, bold);
            node->setData(0, kShownRole, node->text(0) + kFilledMark);
        } else if (node->data(0, kShownRole).isValid()) {
            node->setData(0, Qt::FontRole, QVariant());
            node->setData(0, kShownRole, QVariant());
        }
    }
}

QString TreeMarks::shownText(const QTreeWidgetItem *item)
{
    const QVariant shown = item->data(0, kShownRole);
    return shown.isValid() ? shown.toString() : item->text(0);
}

QString TreeMarks::shownText(const QModelIndex &index)
{
    const QVariant shown = index.data(kShownRole);
    return shown.isValid() ? shown.toString() : index.data(Qt::DisplayRole).toString();
}
