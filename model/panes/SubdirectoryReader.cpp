#include "model/panes/SubdirectoryReader.h"

#include <QFile>

#include <algorithm>
#include <utility>

#include <sys/stat.h>

namespace {

// QStringView::compare without regard to case, quicker where the texts are ASCII: each ASCII pair is
// folded here (Unicode folds A-Z to a-z and leaves the rest of ASCII), and from the first pair that
// is not, Qt compares the rest (from a surrogate pair's start, which its folding needs).
int CompareFolded(QStringView x, QStringView y)
{
    const qsizetype common = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t a = x[i].unicode();
        char16_t b = y[i].unicode();
        if (a == b)
            continue;
        if (a >= 0x80 || b >= 0x80) {
            const qsizetype from = i > 0 && QChar::isHighSurrogate(x[i - 1].unicode()) ? i - 1 : i;
            return x.mid(from).compare(y.mid(from), Qt::CaseInsensitive);
        }
        a = a >= u'A' && a <= u'Z' ? char16_t(a + 32) : a;
        b = b >= u'A' && b <= u'Z' ? char16_t(b + 32) : b;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool IsAscii(const char* name, std::size_t& length)
{
    bool ascii = true;
    length = 0;
    for (const char* at = name; *at; ++at, ++length)
        ascii = ascii && static_cast<unsigned char>(*at) < 0x80;
    return ascii;
}

} // namespace

bool CSubdirectoryReader::IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool CSubdirectoryReader::IsDirectoryEntry(int descriptor, const dirent& entry)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat facts;
    return ::fstatat(descriptor, entry.d_name, &facts, 0) == 0 && S_ISDIR(facts.st_mode);
}

CSubdirectoryReader::CSubdirectoryReader(const QString& path)
{
    if (path.isEmpty())
        return;
    m_directory = ::opendir(QFile::encodeName(path).constData());
    m_strPrefix = path.endsWith(u'/') ? path : path + u'/';
}

CSubdirectoryReader::~CSubdirectoryReader()
{
    if (m_directory)
        ::closedir(m_directory);
}

bool CSubdirectoryReader::Read(int count)
{
    if (!m_directory)
        return true;
    // Each entry becomes its full path at once: one text an entry.
    const qsizetype prefixLength = m_strPrefix.size();
    const int descriptor = ::dirfd(m_directory);
    for (int read = 0; read < count; ++read) {
        const dirent* entry = ::readdir(m_directory);
        if (!entry) {
            ::closedir(std::exchange(m_directory, nullptr));
            return true;
        }
        const char* name = entry->d_name;
        if (IsDotOrDotDot(name) || !IsDirectoryEntry(descriptor, *entry))
            continue;
        std::size_t length = 0;
        if (IsAscii(name, length)) {
            // Plain ASCII comes back to its bytes through any file names' encoding.
            QString full(prefixLength + qsizetype(length), Qt::Uninitialized);
            QChar* out = full.data();
            std::copy(m_strPrefix.constBegin(), m_strPrefix.constEnd(), out);
            for (std::size_t i = 0; i < length; ++i)
                out[prefixLength + qsizetype(i)] = QLatin1Char(name[i]);
            m_paths.append(std::move(full));
            continue;
        }
        // A name whose bytes do not survive the way through a text (not valid in the file names'
        // encoding) would be shown and kept under a path that names nothing: it is left out.
        const QString decoded = QFile::decodeName(name);
        if (QFile::encodeName(decoded) == QByteArrayView(name))
            m_paths.append(m_strPrefix + decoded);
    }
    return false;
}

QStringList CSubdirectoryReader::Take()
{
    // By the names alone, which follow the shared folder part.
    const qsizetype prefixLength = m_strPrefix.size();
    std::sort(m_paths.begin(), m_paths.end(), [prefixLength](const QString& a, const QString& b) {
        const QStringView x = QStringView(a).mid(prefixLength);
        const QStringView y = QStringView(b).mid(prefixLength);
        const int folded = CompareFolded(x, y);
        return folded != 0 ? folded < 0 : x.compare(y, Qt::CaseSensitive) < 0;
    });
    return std::exchange(m_paths, QStringList());
}
