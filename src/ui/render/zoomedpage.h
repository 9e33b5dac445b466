#pragma once

#include <QPixmap>
#include <QWidget>

// A page picture shown at a scale of its own size. At 100 % it paints the
// picture's pixels as they are; other scales stretch that same picture.
class ZoomedPage : public QWidget
{
public:
    explicit ZoomedPage(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    const QPixmap &pixmap() const { return m_pixmap; }
    void setScale(double scale);
    double scale() const { return m_scale; }
    // The picture's size at the scale.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    // Shrunk once with filtering: drawn smaller on the fly, thin lines of the blank would vanish.
    QPixmap m_shrunk;
    double m_scale = 1.0;
};
