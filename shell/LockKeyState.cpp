/*
 * Reads the state of the lock keys from an LED directory. Each subdirectory whose name ends in the
 * key's suffix is a light, and its brightness file holds a number. A key counts as on when any
 * such light reads a positive number. Files that cannot be opened or do not hold a number are
 * passed over.
 */
#include "shell/LockKeyState.h"

#include <QDir>
#include <QFile>

namespace {

QString LedSuffix(LockKey key)
{
    switch (key) {
    case LockKey::Caps: return QStringLiteral("::capslock");
    case LockKey::Num: return QStringLiteral("::numlock");
    default: return QStringLiteral("::scrolllock");
    }
}

} // namespace

CLockKeyState::CLockKeyState(const QString& ledDirectory) : m_ledDirectory(ledDirectory) {}

bool CLockKeyState::IsOn(LockKey key) const
{
    const QDir dir(m_ledDirectory);
    // Example: a light named input3::capslock matches *::capslock for Caps.
    const QStringList lights = dir.entryList({QLatin1Char('*') + LedSuffix(key)}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& light : lights) {
        QFile brightness(dir.filePath(light + QStringLiteral("/brightness")));
        if (!brightness.open(QIODevice::ReadOnly))
            continue;
        // A few digits at most; never read more.
        bool ok = false;
        // trimmed drops the newline after the number, which toInt would otherwise reject.
        const int value = brightness.read(16).trimmed().toInt(&ok);
        if (ok && value > 0)
            return true;
    }
    return false;
}

QString CLockKeyState::IndicatorText(LockKey key)
{
    switch (key) {
    case LockKey::Caps: return QStringLiteral("CAP");
    case LockKey::Num: return QStringLiteral("NUM");
    default: return QStringLiteral("SCRL");
    }
}
