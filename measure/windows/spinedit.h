#pragma once
// A spin edit bound to a value of the window state: the value keeps the
// clamping rules (within the limits when they differ, whole numbers rounded),
// the edit shows it and hands the user's changes to it, key by key. The
// value's changed() signal is the edit's change event, also for changes made
// by code; a change that the edit already holds leaves its text as typed.

#include <QDoubleSpinBox>

class TSpinValue;

class TSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    TSpinEdit(TSpinValue &value, int decimals, QWidget *parent = nullptr);

    TSpinValue &Bound() const { return m_value; }
    // Takes the value's limits again (after a change of its maximum).
    void SyncLimits();

protected:
    // A typed number beyond a limit is taken and moved to the nearer limit
    // when the typing ends, as the edits of the bench program do.
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &input) const override;
    // The number shows with the program's decimal character, whatever the
    // locale's, and is typed with it.
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;

private:
    void ShowValue();
    void Edited(double value);
    QString LocaleText(QString text) const;

    TSpinValue &m_value;
};
