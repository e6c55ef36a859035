#pragma once
// The pause notice over the chart: a caption bar and a text, both HTML
// labels, hidden until a series is paused. Place() centres it over its
// parent, sized so that both texts show whole, wrapped where needed; a new
// text (another language) places it again.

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

    // Sizes the panel for its parent and centres it there: as wide as the
    // parent allows up to PreferredWidth, the text in the largest font up to
    // LargePoints with which every word fits a line and every line the height.
    void Place();

    QLabel *CaptionLabel = nullptr; // white on the red caption bar
    QLabel *TextLabel = nullptr;

    static constexpr int PreferredWidth = 520;
    static constexpr int LargePoints = 18;
    static constexpr int SmallestPoints = 6;

private:
    bool FitsInto(const QSize &room) const;
};
