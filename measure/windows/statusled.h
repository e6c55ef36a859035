#pragma once
// The status LED of the main window: a round lamp with a caption beside it.
// Checked, the lamp shows its high colour, else its low colour; a click of
// the left button emits clicked(). Keys are the window's matter.

#include <QColor>
#include <QString>
#include <QWidget>

class TStatusLed : public QWidget {
    Q_OBJECT
public:
    explicit TStatusLed(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    QColor HighColor() const { return m_high; }
    QColor LowColor() const { return m_low; }
    bool Checked() const { return m_checked; }
    // The colour the lamp shows now.
    QColor LampColor() const { return m_checked ? m_high : m_low; }

    // All four at once, so that the LED repaints once.
    void SetLook(const QString &caption, const QColor &high, const QColor &low, bool checked);
    void SetCaption(const QString &caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    QColor m_high = Qt::green;
    QColor m_low = Qt::darkGreen;
    bool m_checked = false;
    bool m_pressed = false;
};
