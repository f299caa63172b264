// SettingsStore: the per-user settings store of the program, over QSettings.
#include "widgets/settings_store.h"

#include <QCoreApplication>
#include <QSettings>

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QCoreApplication::organizationName(),
                                            QCoreApplication::applicationName())) {}

SettingsStore::~SettingsStore() { settings_->sync(); }

QString SettingsStore::path(const QString& group, const QString& key) {
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

bool SettingsStore::readBool(const QString& group, const QString& key, bool defaultValue) const {
    return settings_->value(path(group, key), defaultValue).toBool();
}

void SettingsStore::writeBool(const QString& group, const QString& key, bool value) {
    settings_->setValue(path(group, key), value);
}

int SettingsStore::readInt(const QString& group, const QString& key, int defaultValue) const {
    bool ok = false;
    const int value = settings_->value(path(group, key), defaultValue).toInt(&ok);
    return ok ? value : defaultValue;
}

void SettingsStore::writeInt(const QString& group, const QString& key, int value) {
    settings_->setValue(path(group, key), value);
}

QString SettingsStore::readString(const QString& group, const QString& key, const QString& defaultValue) const {
    return settings_->value(path(group, key), defaultValue).toString();
}

void SettingsStore::writeString(const QString& group, const QString& key, const QString& value) {
    settings_->setValue(path(group, key), value);
}

bool SettingsStore::contains(const QString& group, const QString& key) const {
    return settings_->contains(path(group, key));
}

void SettingsStore::removeGroup(const QString& group) { settings_->remove(group); }

void SettingsStore::sync() { settings_->sync(); }

QString SettingsStore::fileName() const { return settings_->fileName(); }
