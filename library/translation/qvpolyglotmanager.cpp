/*
 * Forwards the manager's settings and reads to the single translation engine, with which each
 * manager registers itself when the engine already exists at construction. Only registered
 * managers are reached by the engine's language changes. Translators and managers are linked
 * through SetManager, which keeps the manager's translator list in step with each translator's
 * pointer. TranslateAll runs every linked translator, and each translator picks the engine's form,
 * frame or data-module call from the kind of its parent.
 */
#include "qvpolyglotmanager.h"

#include "qvpolyglotun.h"

#include <QMetaMethod>
#include <QWidget>

namespace {

const char *const NoCoreRead = "Core polyglot is not assigned.";
const char *const NoCoreWrite = "Core multi lang is not assigned";

// Getters use this so that a missing engine is an error rather than an empty value; setters and
// translate calls check the engine themselves.
TqvCorePolyglot &CoreForRead()
{
    TqvCorePolyglot *core = TqvCorePolyglot::GetCorePolyglot();
    if (!core)
        throw EqvPolyglotError(NoCoreRead);
    return *core;
}

} // namespace

TqvPolyglotManager::TqvPolyglotManager(QObject *owner)
    : QObject(owner)
{
    if (TqvCorePolyglot *core = TqvCorePolyglot::GetCorePolyglot())
        core->RegisterManager(this);
}

TqvPolyglotManager::~TqvPolyglotManager()
{
    // Each SetManager(nullptr) removes the last translator from the list, so the loop ends; the
    // translators survive with no manager.
    while (!m_translators.isEmpty())
        m_translators.last()->SetManager(nullptr);
    if (TqvCorePolyglot *core = TqvCorePolyglot::GetCorePolyglot())
        core->UnregisterManager(this);
}

QString TqvPolyglotManager::LangsDir() const { return CoreForRead().LangsDir(); }
QString TqvPolyglotManager::CurrentLang() const { return CoreForRead().CurrentLang(); }
bool TqvPolyglotManager::TranslateResourceStrings() const { return CoreForRead().TranslateResourceStrings(); }
int TqvPolyglotManager::LanguageCount() const { return CoreForRead().LanguageCount(); }
QString TqvPolyglotManager::LanguageName(int index) const { return CoreForRead().LanguageName(index); }

QString TqvPolyglotManager::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return CoreForRead().ReadString(section, key, def);
}

QString TqvPolyglotManager::WriteString(const QString &section, const QString &key, const QString &value)
{
    return CoreForRead().WriteString(section, key, value);
}

void TqvPolyglotManager::SetCurrentLang(const QString &value)
{
    // Checked first because CurrentLang throws without an engine, so with no handler connected the
    // missing engine is reported by the setter's own message.
    if (isSignalConnected(QMetaMethod::fromSignal(&TqvPolyglotManager::CurrentLangChanging))) {
        bool cancel = false;
        emit CurrentLangChanging(CurrentLang(), value, cancel);
        if (cancel)
            return;
    }
    TqvCorePolyglot *core = TqvCorePolyglot::GetCorePolyglot();
    if (!core)
        throw EqvPolyglotError(NoCoreWrite);
    core->SetCurrentLang(value);
}

void TqvPolyglotManager::SetLangsDir(const QString &value)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&TqvPolyglotManager::LangsDirChanging))) {
        bool cancel = false;
        emit LangsDirChanging(LangsDir(), value, cancel);
        if (cancel)
            return;
    }
    TqvCorePolyglot *core = TqvCorePolyglot::GetCorePolyglot();
    if (!core)
        throw EqvPolyglotError(NoCoreWrite);
    core->SetLangsDir(value);
}

void TqvPolyglotManager::SetTranslateResourceStrings(bool value)
{
    // Without an engine this setter does nothing instead of throwing.
    if (TqvCorePolyglot *core = TqvCorePolyglot::GetCorePolyglot())
        core->SetTranslateResourceStrings(value);
}

void TqvPolyglotManager::TranslateForm(QObject *owner)
{
    if (TqvCorePolyglot *core = TqvCorePolyglot::GetCorePolyglot())
        core->TranslateForm(owner);
}

void TqvPolyglotManager::TranslateDataModule(QObject *owner)
{
    if (TqvCorePolyglot *core = TqvCorePolyglot::GetCorePolyglot())
        core->TranslateDataModule(owner);
}

void TqvPolyglotManager::TranslateFrame(QObject *owner)
{
    if (TqvCorePolyglot *core = TqvCorePolyglot::GetCorePolyglot())
        core->TranslateFrame(owner);
}

void TqvPolyglotManager::TranslateAll()
{
    emit BeforeAllTranslate();
    // The size is read on every pass because a translation may add or remove translators.
    for (qsizetype i = 0; i < m_translators.size(); ++i)
        m_translators[i]->Translate();
    emit AfterAllTranslate();
}

void TqvPolyglotManager::AddTranslator(TqvPolyglotTranslator *translator)
{
    if (!m_translators.contains(translator))
        m_translators.append(translator);
}

void TqvPolyglotManager::RemoveTranslator(TqvPolyglotTranslator *translator)
{
    m_translators.removeAll(translator);
}

TqvPolyglotTranslator::TqvPolyglotTranslator(QObject *owner)
    : QObject(owner)
{
}

TqvPolyglotTranslator::~TqvPolyglotTranslator()
{
    if (m_manager)
        m_manager->RemoveTranslator(this);
}

void TqvPolyglotTranslator::SetManager(TqvPolyglotManager *manager)
{
    // Keeps the translator's place in the list instead of moving it to the end by removing and
    // adding it again.
    if (manager == m_manager)
        return;
    if (m_manager)
        m_manager->RemoveTranslator(this);
    m_manager = manager;
    if (m_manager)
        m_manager->AddTranslator(this);
}

void TqvPolyglotTranslator::Loaded()
{
    Translate();
}

void TqvPolyglotTranslator::Translate()
{
    // Both signals are emitted even when there is no owner or manager.
    emit BeforeTranslate();
    QObject *owner = parent();
    if (owner && m_manager) {
        // The cast below relies on this widget-type test.
        if (!owner->isWidgetType())
            m_manager->TranslateDataModule(owner);
        else if (static_cast<QWidget *>(owner)->isWindow())
            m_manager->TranslateForm(owner);
        else
            m_manager->TranslateFrame(owner);
    }
    emit AfterTranslate();
}
