#pragma once
// A read-only number field: right-aligned, showing its value by a display
// format picture ("0.000 A") or, without one, with its number of decimals.

#include <QLineEdit>

class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget *parent = nullptr);

    double Value() const { return m_value; }
    void SetValue(double value);
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals);
    QString DisplayFormat() const { return m_format; }
    void SetDisplayFormat(const QString &picture);

private:
    void ShowValue();

    double m_value = 0;
    int m_decimals = 3;
    QString m_format;
};
