#include "model/project/Src.h"

#include "model/project/TimeBase.h"

CSrc::CSrc(const QString& fullPath, const QString& fileName) : m_strName(fileName), m_strPath(fullPath) {}

// No wait for the thumbnail worker: its requests carry a copy of the path and open the file
// themselves, so the worker never holds a pointer to a source and a source can go at any time.
CSrc::~CSrc() = default;

QString CSrc::GetDurationText() const { return FormatTimeTextCompact(m_dDuration); }

QString CSrc::GetUsageText() const { return QString::asprintf("%d", m_nUseCount); }

QString CSrc::GetSizeText() const
{
    if (m_nSize > 1023)
        return QString::asprintf("%u Kb", m_nSize / 1024);
    return QString::asprintf("%u Bytes", m_nSize);
}

QString CSrc::GetKindText() const
{
    const qsizetype dot = m_strName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : m_strName.mid(dot + 1);
    if (ext.isEmpty())
        return QStringLiteral("Unknown format file");
    static const struct
    {
        const char* ext;
        const char* text;
    } kTypes[] = {
        {"avi", "Video Clip"},       {"zip", "WinZip file"},         {"exe", "Application"},
        {"doc", "MS Word Document"}, {"h", "C Header file"},         {"cpp", "C++ Source file"},
        {"txt", "Text Document"},    {"plg", "MS HTML Document"},
    };
    for (const auto& type : kTypes) {
        if (ext == QLatin1String(type.ext))
            return QLatin1String(type.text);
    }
    return ext + QStringLiteral(" file");
}

namespace {

// Characters past the end of a short text count as 0 rather than being read.
int DigitAt(const QString& text, qsizetype index)
{
    if (index >= text.size())
        return 0;
    return text.at(index).unicode() - '0';
}

} // namespace

int CSrc::GetModifiedDay() const { return DigitAt(m_strModified, 0) * 10 + DigitAt(m_strModified, 1); }

int CSrc::GetModifiedMonth() const { return DigitAt(m_strModified, 3) * 10 + DigitAt(m_strModified, 4); }

int CSrc::GetModifiedYear() const
{
    return DigitAt(m_strModified, 6) * 1000 + DigitAt(m_strModified, 7) * 100 + DigitAt(m_strModified, 8) * 10
        + DigitAt(m_strModified, 9);
}
