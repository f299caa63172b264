// SettingsStore: the per-user settings store of the program, over QSettings.
#pragma once

#include <QString>
#include <memory>

class QSettings;

// Values by group and key in the user's settings of the application (organization and
// application names as the program sets them on QCoreApplication). With
// QStandardPaths::setTestModeEnabled(true) it lies in the test location.
class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool readBool(const QString& group, const QString& key, bool defaultValue = false) const;
    void writeBool(const QString& group, const QString& key, bool value);
    int readInt(const QString& group, const QString& key, int defaultValue = 0) const;
    void writeInt(const QString& group, const QString& key, int value);
    // A text is read whole, also one typed into the file with commas and without quotes, which
    // the file's format would take for a list.
    QString readString(const QString& group, const QString& key, const QString& defaultValue = {}) const;
    void writeString(const QString& group, const QString& key, const QString& value);

    bool contains(const QString& group, const QString& key) const;
    void removeGroup(const QString& group);
    // Writes what was set to permanent storage now.
    void sync();
    // Where the values lie.
    QString fileName() const;

private:
    static QString path(const QString& group, const QString& key);
    std::unique_ptr<QSettings> settings_;
};
