#pragma once
// The raw-value window "XY-Zeit": the last shot's three channels over time.
// Created once by the program block, hidden until the user asks for it.

#include <QPointer>
#include <QWidget>

class TChart;
class TSchuss;
class TqvPolyglotTranslator;

class TFoOriginal : public QWidget {
    Q_OBJECT
public:
    explicit TFoOriginal(QWidget *parent = nullptr);

    TChart *UrwertChart = nullptr;
    TqvPolyglotTranslator *qvPolyglotTranslator = nullptr;

    // Fills the window from the shot.
    void UpdateFromShot(const TSchuss &Shot);
};

extern QPointer<TFoOriginal> FoOriginal;
