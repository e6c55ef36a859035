#pragma once
// The number fields of the program and the library. What the user types is
// read by ParseTypedNumber (a point or a comma as the decimal mark, never a
// thousands separator), whatever the desktop's locale; the number shows with
// the program's decimal character. A typed number beyond a limit is taken and
// moved to the nearer limit when the typing ends; a typed number with more
// decimals than the field keeps is rounded to them, ties to even.

#include <QDoubleSpinBox>
#include <QSpinBox>

class TNumberEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &input) const override;
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
};

// The same for fields of whole numbers held as integers.
class TWholeNumberEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TWholeNumberEdit(QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &input) const override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
};
