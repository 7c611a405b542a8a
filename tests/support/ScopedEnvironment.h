#pragma once
// Sets an environment variable for as long as it lives, and puts back what was there (or unsets it)
// when it goes.
#include <QByteArray>
#include <QtGlobal>

class CScopedEnvironment
{
public:
    CScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~CScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_previous;
};
