#pragma once
// A header bar with a vertical colour gradient in steps and a centred caption.

#include <QColor>
#include <QWidget>

class TGradientHeaderPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit TGradientHeaderPanel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The gradient runs from the start colour at the top to the end colour at the bottom.
    void SetGradient(const QColor &startColor, const QColor &endColor);
    QColor StartColor() const { return m_startColor; }
    QColor EndColor() const { return m_endColor; }
    int Steps() const { return m_steps; }
    void SetSteps(int steps);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_startColor = Qt::white;
    QColor m_endColor = Qt::white;
    int m_steps = 15;
};
