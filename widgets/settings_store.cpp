// SettingsStore: the per-user settings store of the program, over QSettings.
#include "widgets/settings_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace {

// A value as the settings file writes it, unescaped as the file format reads it (quotes around
// parts, backslash escapes, a line continued after a backslash) but with its commas kept in
// place, where the format would split the value into a list.
QString unescapedWhole(const QByteArray& raw) {
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'},
                                      {'t', '\t'}, {'v', '\v'}, {'"', '"'},   {'?', '?'},   {'\'', '\''},
                                      {'\\', '\\'}};
    const auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); };
    QString text;
    qsizetype i = 0;
    const qsizetype n = raw.size();
    while (i < n) {
        const char c = raw[i];
        if (c == '"') {
            ++i;
            continue;
        }
        if (c != '\\') {
            qsizetype j = i + 1;
            while (j < n && raw[j] != '\\' && raw[j] != '"') ++j;
            text += QString::fromUtf8(raw.constData() + i, j - i);
            i = j;
            continue;
        }
        if (++i >= n) break;
        const char e = raw[i++];
        bool known = false;
        for (const auto& pair : escapes)
            if (e == pair[0]) {
                text += QLatin1Char(pair[1]);
                known = true;
            }
        if (known) continue;
        if (e == 'x' || (e >= '0' && e <= '7')) {
            const int base = e == 'x' ? 16 : 8;
            char32_t code = e == 'x' ? 0 : static_cast<char32_t>(e - '0');
            while (i < n && (base == 16 ? isHex(raw[i]) : raw[i] >= '0' && raw[i] <= '7'))
                code = code * base + static_cast<char32_t>(hex(raw[i++]));
            text += QChar(static_cast<char16_t>(code));
        } else if ((e == '\n' || e == '\r') && i < n && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e) {
            ++i;   // a line continued: the break of two characters goes
        }
        // Any other character after a backslash goes, as the format has it.
    }
    return text;
}

// The value of `key` in the section `group` of the settings file at `fileName`, read whole
// (see unescapedWhole); nothing where the file has no such line.
std::optional<QString> wholeValue(const QString& fileName, const QString& group, const QString& key) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.readAll();
    const QByteArray wantedSection = group.isEmpty() ? QByteArrayLiteral("General") : group.toUtf8();
    const QByteArray wantedKey = key.toUtf8();
    QByteArray section = QByteArrayLiteral("General");
    std::optional<QString> value;
    qsizetype i = 0;
    while (i < data.size()) {
        // One line of the format: up to a line break outside quotes that no backslash escapes.
        const qsizetype start = i;
        bool quoted = false;
        while (i < data.size()) {
            const char c = data[i];
            if (c == '\\') {
                i += 2;
                continue;
            }
            if (c == '"') quoted = !quoted;
            if ((c == '\n' || c == '\r') && !quoted) break;
            ++i;
        }
        const QByteArray line = data.mid(start, std::min(i, data.size()) - start).trimmed();
        ++i;
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[')) {
            section = line.mid(1, line.indexOf(']') - 1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && section == wantedSection && line.left(equals).trimmed() == wantedKey)
            value = unescapedWhole(line.mid(equals + 1).trimmed());
    }
    return value;
}

}  // namespace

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
    const QVariant value = settings_->value(path(group, key));
    if (!value.isValid()) return defaultValue;
    // A text with a comma that was typed into the file without quotes reads as a list in the
    // file's format; a text is read whole, as it stands in the file. (A text this store writes
    // is quoted where it holds a comma, and reads back as it was.)
    if (value.userType() == QMetaType::QStringList) {
        if (const auto whole = wholeValue(settings_->fileName(), group, key)) return *whole;
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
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
