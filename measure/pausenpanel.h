#pragma once
// The pause notice over the chart: a caption bar and a text, both HTML
// labels, hidden until a series is paused.

#include <QFrame>
#include <QString>

class QLabel;

class TPausenpanel : public QFrame {
    Q_OBJECT
    // The texts as the language files name them.
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    explicit TPausenpanel(QWidget *parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    QString Text() const;
    void SetText(const QString &text);

    QLabel *CaptionLabel = nullptr; // white on the red caption bar
    QLabel *TextLabel = nullptr;
};
