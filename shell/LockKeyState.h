#pragma once
// The state of the Caps Lock, Num Lock and Scroll Lock keys for the status bar's indicators, as the
// kernel's keyboard lights report it (/sys/class/leds/*::capslock and so on). Where no keyboard
// light can be read the indicators stay off.
#include <QString>

enum class LockKey { Caps, Num, Scroll };

class CLockKeyState
{
public:
    // The directory holding the lights; tests give their own.
    explicit CLockKeyState(const QString& ledDirectory = QStringLiteral("/sys/class/leds"));

    // On when any keyboard's light for the key is lit.
    bool IsOn(LockKey key) const;

    // The indicator texts of the status bar.
    static QString IndicatorText(LockKey key);

private:
    QString m_ledDirectory;
};
