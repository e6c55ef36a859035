#pragma once
// The components of the translation engine (declared with it in qvpolyglotun.h):
// the manager that exposes the engine's settings and collects translators,
// and the translator that sits on a window.

#include <QList>
#include <QObject>
#include <QString>

#include <stdexcept>

// Misuse of the translation library; the messages are English.
class EqvPolyglotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TqvPolyglotTranslator;

class TqvPolyglotManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString LangsDir READ LangsDir WRITE SetLangsDir)
    Q_PROPERTY(QString CurrentLang READ CurrentLang WRITE SetCurrentLang)
    Q_PROPERTY(bool TranslateResourceStrings READ TranslateResourceStrings WRITE SetTranslateResourceStrings)

public:
    explicit TqvPolyglotManager(QObject *owner = nullptr);
    ~TqvPolyglotManager() override;

    // Reads throw EqvPolyglotError "Core polyglot is not assigned." without an engine.
    QString LangsDir() const;
    QString CurrentLang() const;
    bool TranslateResourceStrings() const;
    int LanguageCount() const;
    QString LanguageName(int index) const;
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    QString WriteString(const QString &section, const QString &key, const QString &value);

    // Emit the changing signal first (a handler may cancel), then pass the
    // value to the engine; without one, throw "Core multi lang is not assigned".
    void SetCurrentLang(const QString &value);
    void SetLangsDir(const QString &value);
    void SetTranslateResourceStrings(bool value);

    void TranslateForm(QObject *owner);
    void TranslateDataModule(QObject *owner);
    void TranslateFrame(QObject *owner);
    void TranslateAll();

    void AddTranslator(TqvPolyglotTranslator *translator);
    void RemoveTranslator(TqvPolyglotTranslator *translator);
    QList<TqvPolyglotTranslator *> Translators() const { return m_translators; }

signals:
    // Direct connections only: a handler sets cancel to keep the old value.
    void CurrentLangChanging(const QString &oldLanguage, const QString &newLanguage, bool &cancel);
    void LangsDirChanging(const QString &oldFolder, const QString &newFolder, bool &cancel);
    void BeforeAllTranslate();
    void AfterAllTranslate();

private:
    QList<TqvPolyglotTranslator *> m_translators;
};

// Sits on a window (its parent) and translates it: a window as a form, a
// widget inside another as a frame, any other object as a data module.
class TqvPolyglotTranslator : public QObject {
    Q_OBJECT
    Q_PROPERTY(TqvPolyglotManager *Manager READ Manager WRITE SetManager)

public:
    explicit TqvPolyglotTranslator(QObject *owner = nullptr);
    ~TqvPolyglotTranslator() override;

    TqvPolyglotManager *Manager() const { return m_manager; }
    void SetManager(TqvPolyglotManager *manager);

    // The owner has been built: translate it. Call at the end of the owner's
    // constructor, after Manager is set, so that the class name is the window's own.
    void Loaded();
    void Translate();

signals:
    void BeforeTranslate();
    void AfterTranslate();

private:
    TqvPolyglotManager *m_manager = nullptr;
};
