#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

class AppEnv;
struct DocumentLayout;
struct LayoutFont;
struct LayoutObject;

// One page of a document as its editor shows it: the picture of the blank
// with the form's captions, dotted lines and frames drawn from the layout.
// The fields lie over it as child widgets.
class EditorPage : public QWidget
{
public:
    EditorPage(const DocumentLayout &layout, int page, const QString &picture, QWidget *parent = nullptr);

    // The font of a layout object at the editor's scale, never too small to
    // read at 100 %; zoom scales that font as it scales the page.
    static QFont screenFont(const LayoutFont &font, double scale, double zoom = 1.0);
    double scale() const;

    // A field over the page, where its layout object lies and in its font;
    // the page moves and sizes it again at every zoom.
    void place(QWidget *field, const LayoutObject &object);
    // Where a field lies at the page's zoom: its layout object's place, made
    // as tall as the field's font needs.
    QRect fieldRect(const QWidget *field, const LayoutObject &object) const;
    // The height in which a field shows whole letters of its font: the
    // font's line and the style's frame around it.
    static int textHeight(const QWidget *field);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBlank(QPainter &painter) const;

    const DocumentLayout &m_layout;
    int m_page;
    QString m_picture;
    QPixmap m_blank;  // painted once a zoom: the layout never changes
    double m_zoom = 1.0;
    struct Placed
    {
        QWidget *field;
        const LayoutObject *object;  // in m_layout, which outlives the page
    };
    std::vector<Placed> m_fields;
};
