#include "model/file/RegularFiles.h"
#include "model/panes/FileTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text of a file's time as std::filesystem's file clock gives it, rounded down to whole
// milliseconds: what the file dates were always made from.
QString FileClockText(const QString& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(QFile::encodeName(path).toStdString(), error);
    if (error)
        return QStringLiteral("99/99/99 99:99:99");
    const auto since = std::chrono::floor<std::chrono::milliseconds>(std::chrono::file_clock::to_sys(written));
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(qint64(since.time_since_epoch().count()), Qt::UTC);
    return utc.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + utc.toString(QStringLiteral("HH:mm:ss"));
}

TEST(RegularFilesTest, OneLookUpGivesTheFileDateOfTheFileClock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Times around the epoch, within a nanosecond of the next millisecond, long ago, and at the
    // edge of what the file clock's 64 bits of nanoseconds hold and past it, where the date is
    // still the one the file system keeps (no text given: the file clock's own).
    const struct { const char* what; time_t seconds; long nanoseconds; const char* text; } times[] = {
        {"the epoch", 0, 0, nullptr},
        {"the last nanosecond of a millisecond", 1'700'000'000, 123'999'999, nullptr},
        {"the last nanosecond of a second", 1, 999'999'999, nullptr},
        {"half a second before the epoch", -1, 500'000'000, nullptr},
        {"a nanosecond into a second before the epoch", -1, 1, nullptr},
        {"a century before the epoch", -3'155'760'000, 250'000'000, nullptr},
        {"the last second the file clock holds", 9'223'372'036, 0, "11/04/2262 23:47:16"},
        {"the first second beyond it", 9'223'372'037, 0, "11/04/2262 23:47:17"},
        {"a year later", 9'223'372'037 + 365 * 86'400, 999'999'999, "11/04/2263 23:47:17"},
    };
    for (const auto& time : times) {
        SCOPED_TRACE(time.what);
        const timespec stamps[2] = {{time.seconds, time.nanoseconds}, {time.seconds, time.nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), stamps, 0), 0);
        struct stat kept {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &kept), 0);
        if (time.text && kept.st_mtim.tv_sec != time.seconds)
            continue; // a file system that keeps no such time (the formatting has its own test)
        const QString expected = time.text ? QString::fromLatin1(time.text) : FileClockText(path);
        EXPECT_EQ(GetFileModifiedText(QFileInfo(path)), expected);
        QString text = QStringLiteral("untouched");
        ASSERT_TRUE(IsRegularFile(path, text));
        EXPECT_EQ(text, expected) << "the look-up that finds the file gives its date too";
    }

    // Whatever is not a regular file gives no date and leaves the text alone.
    const QString link = dir.filePath(QStringLiteral("link.wav"));
    ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    QString linked;
    EXPECT_TRUE(IsRegularFile(link, linked)) << "a link to a regular file counts";
    EXPECT_EQ(linked, GetFileModifiedText(QFileInfo(path)));
    for (const QString& other : {dir.path(), dir.filePath(QStringLiteral("missing.wav")), QString()}) {
        QString text = QStringLiteral("untouched");
        EXPECT_FALSE(IsRegularFile(other, text)) << other.toStdString();
        EXPECT_EQ(text, QStringLiteral("untouched")) << other.toStdString();
    }
}

TEST(RegularFilesTest, AFileIsReadWholeByteForByteWhateverItsSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.svl"));
    // Sizes below a page, at and around page edges, and over the reader's 1 MB steps, so that the
    // pages made ahead of the read start and end mid-block.
    const qsizetype page = 4096;
    for (const qsizetype size : {qsizetype(1), page - 1, page, page + 1, 3 * page + 5, (qsizetype(1) << 20) + 4097,
                                 (qsizetype(3) << 20) + 1}) {
        SCOPED_TRACE("file of " + std::to_string(size) + " bytes");
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + i / 4096) & 0xFF);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), size);
        file.close();
        QByteArray read = "stale";
        ASSERT_TRUE(ReadRegularFile(path, size, read));
        EXPECT_TRUE(read == bytes) << "every byte as the file holds it, none more";
        QByteArray refused = "untouched";
        EXPECT_FALSE(ReadRegularFile(path, size - 1, refused)) << "a file larger than allowed is not read";
        EXPECT_EQ(refused, QByteArray("untouched"));
    }
    QByteArray none = "untouched";
    EXPECT_FALSE(ReadRegularFile(dir.path(), 1 << 20, none)) << "a directory is no regular file";
    EXPECT_EQ(none, QByteArray("untouched"));
}

} // namespace
