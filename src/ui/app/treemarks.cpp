#include "ui/app/treemarks.h"

#include "core/classfile/classfile.h"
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
    // Measured on the rows in sight: measuring a thousand would judge a
    // thousand students' documents before the tree first shows.
    tree->header()->setResizeContentsPrecision(0);
}

TreeMarks::~TreeMarks() = default;

void TreeMarks::update(const QByteArray &bytes, const EntryIndex &index)
{
    // The marks only show what the class holds: a template that cannot be
    // read is reported where it is used, not on every reading of the list.
    auto schoolTemplate = std::make_unique<SchoolTemplate>(m_env);
    QStringList lines;
    if (linefile::read(schoolTemplate->path(), &lines))
        schoolTemplate->readLines(lines);
    // Entries are judged when their nodes are first shown, from the same
    // bytes: the working copy as it is now.
    m_file.reset();
    m_bytes.clear();
    if (!platform::stampOf(m_env.dataPath(ClassFile::kWorkingCopyName), &m_stamp) || m_stamp.size != bytes.size())
        m_stamp = {};
    m_marks.updateLazily(bytes, index, schoolTemplate.get(), [this] { return workingCopy(); });
    m_template = std::move(schoolTemplate);
}

QByteArray TreeMarks::workingCopy()
{
    if (m_file || m_stamp.size < 0)
        return m_bytes;
    const QString path = m_env.dataPath(ClassFile::kWorkingCopyName);
    platform::FileStamp now;
    auto file = std::make_unique<QFile>(path);
    // Another reading of the class comes with the next update.
    if (!platform::stampOf(path, &now) || !(now == m_stamp) || !file->open(QIODevice::ReadOnly))
        return {};
    if (m_stamp.size > 0) {
        uchar *data = file->map(0, m_stamp.size);
        if (!data)
            return {};
        m_bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), m_stamp.size);
    }
    m_file = std::move(file);
    return m_bytes;
}

namespace {

QString studentText(const QString &label, const StudentFill &fill)
{
    // One pass of arg: a "%2" in a name stays as typed.
    return QStringLiteral("%1 (świadectwa: %2, arkusz: %3)")
        .arg(label, QString::number(fill.certificates()), QString::number(fill.sheetPages()));
}

QString documentTip(const DocumentType &type, bool filled)
{
    return type.caption + (filled ? QStringLiteral(" (wypełnione)") : QStringLiteral(" (puste)"));
}

class MarkedNode : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    void changed() { emitDataChanged(); }
};

class StudentNode : public MarkedNode
{
public:
    StudentNode(const QString &label, const QString &key, const FillMarks &marks)
        : MarkedNode(QStringList{label}), m_key(key), m_marks(marks)
    {
    }
    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == kShownRole || role == Qt::ToolTipRole))
            return studentText(text(0), fill());
        return QTreeWidgetItem::data(column, role);
    }
    StudentFill fill() const
    {
        if (!m_known) {
            m_fill = m_marks.of(m_key);
            m_known = true;
        }
        return m_fill;
    }
    // The marks as the class holds them now; shown nodes are drawn again when they changed.
    void refresh()
    {
        if (!m_known)
            return;
        const StudentFill now = m_marks.of(m_key);
        if (now == m_fill)
            return;
        m_fill = now;
        changed();
        for (int i = 0; i < childCount(); ++i) {
            if (auto *node = dynamic_cast<MarkedNode *>(child(i)))
                node->changed();
        }
    }

private:
    QString m_key;
    const FillMarks &m_marks;
    mutable StudentFill m_fill;
    mutable bool m_known = false;
};

class DocumentNode : public MarkedNode
{
public:
    explicit DocumentNode(const QString &label) : MarkedNode(QStringList{label}), m_type(catalogue::byTreeLabel(label))
    {
    }
    QVariant data(int column, int role) const override
    {
        const auto *student = dynamic_cast<const StudentNode *>(parent());
        if (column != 0 || !m_type || !student || (role != kShownRole && role != Qt::FontRole && role != Qt::ToolTipRole))
            return QTreeWidgetItem::data(column, role);
        const bool filled = student->fill().filled(m_type->id);
        if (role == Qt::ToolTipRole)
            return documentTip(*m_type, filled);
        if (!filled)
            return QTreeWidgetItem::data(column, role);
        if (role == kShownRole)
            return text(0) + kFilledMark;
        QFont bold;
        bold.setBold(true);
        return bold;
    }

private:
    const DocumentType *m_type;
};

}  // namespace

QTreeWidgetItem *TreeMarks::newStudentNode(const QString &label, const QString &key) const
{
    return new StudentNode(label, key, m_marks);
}

QTreeWidgetItem *TreeMarks::newDocumentNode(const QString &label)
{
    return new DocumentNode(label);
}

void TreeMarks::apply(QTreeWidgetItem *student, const QString &key) const
{
    if (auto *node = dynamic_cast<StudentNode *>(student)) {
        node->refresh();
        return;
    }
    const StudentFill fill = m_marks.of(key);
    student->setData(0, kShownRole, studentText(student->text(0), fill));
    // The whole of what the narrow tree may cut off.
    student->setToolTip(0, student->data(0, kShownRole).toString());
    for (int i = 0; i < student->childCount(); ++i) {
        QTreeWidgetItem *node = student->child(i);
        const DocumentType *type = catalogue::byTreeLabel(node->text(0));
        if (type)
            node->setToolTip(0, documentTip(*type, fill.filled(type->id)));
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
