#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class AppEnv;
struct DocumentLayout;
struct LayoutFont;

// One page of a document as its editor shows it: the picture of the blank
// with the form's captions, dotted lines and frames drawn from the layout.
// The fields lie over it as child widgets.
class EditorPage : public QWidget
{
public:
    EditorPage(const DocumentLayout &layout, int page, const QString &picture, QWidget *parent = nullptr);

    // The font of a layout object at the editor's scale, never too small to read.
    static QFont screenFont(const LayoutFont &font, double scale);
    double scale() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBlank(QPainter &painter) const;

    const DocumentLayout &m_layout;
    int m_page;
    QString m_picture;
    QPixmap m_blank;  // painted once: the layout never changes
};
