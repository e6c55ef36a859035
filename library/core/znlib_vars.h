#pragma once
// The variable registry and the folder variables.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TVarObject {
public:
    QVariant Value;
    bool Flag = false;
    quint16 Tag = 0;
};

// The registry: one entry per name, sorted by name ignoring case.
class TVariableList {
public:
    struct Entry {
        QString name;
        std::unique_ptr<TVarObject> object;
    };
    int Count() const { return int(m_entries.size()); }
    const Entry &at(int i) const { return m_entries[size_t(i)]; }
    // Index of the name (ignoring case), or -1.
    int IndexOf(const QString &name) const;
    TVarObject *Find(const QString &name) const;
    void Set(const QString &name, const QVariant &value, bool flag, quint16 tag);
    void Clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
    // Position of the first entry not less than the name (ignoring case).
    size_t lowerBound(const QString &name) const;
};

extern std::unique_ptr<TVariableList> VariableList; // created by the first registration

struct TPersonal {
    QString Name;
    QString Fullname;
    QString Profil;
    QStringList Extras;
};
extern TPersonal Personal;

// Folder globals.
extern QString AppPath, Configpath, ZNSOFTPath;
extern QString Datapath, Exportpath, CommonfilePath, CommonAppPath, Helppath, Reportspath,
    Scriptspath, Temppath, Defaultspath, Resourcepath, Ramdiskpath, Archivpath;

void SetVariable(const QString &name, const QVariant &value, bool flag, quint16 tag);
void RegisterSettingVariable(const QString &section, const QString &key, const QVariant &value, quint16 tag);
bool ExpandVariables(QString &s);
QString ExpandPath(const QString &s);
void InitPathSetting(QString &target, const QString &key, const QString &def);

// Registers the USER variables from Personal (Profil "STANDARD"); the settings
// store's own start-up step.
void InitVariables();
// Releases Personal's list and every variable.
void ReleaseVariables();

// The thirty "SystemPath." names in their order and the folder of each on this platform.
struct TSystemPath {
    QString name;
    QString folder;
};
std::vector<TSystemPath> SystemPaths();

// True for a path that names a network share: it begins with two separators.
bool IsNetworkPath(const QString &path);
// Creates the folder with all missing parents unless it is a network path or
// holds no separator; a failure is not reported.
void CreateFolderIfLocal(const QString &path);
