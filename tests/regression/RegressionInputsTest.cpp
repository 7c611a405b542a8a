// The inputs kept in tests/regression/<target>/, each fed to the reader entry its fuzz program
// drives (fuzz/FuzzEntries). Every input a fuzz run found crashing, hanging or running out of
// memory is kept there once its fault is mended, with inputs that stand for the damage the
// readers' bounds were written against (counts and lengths beyond the bytes left, records cut
// short). Under the sanitizers a read past the data or a leak-free crash fails here as it would in
// the fuzzer.
#include "fuzz/FuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString RegressionFolder()
{
    return QStringLiteral(STROVANDER_REGRESSION_DIR);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RegressionInputsTest, EveryKeptInputIsReadOrRefusedWithinItsBytes)
{
    for (const FuzzEntries::Target& target : FuzzEntries::Targets()) {
        SCOPED_TRACE(target.name);
        const QDir folder(RegressionFolder() + u'/' + QString::fromLatin1(target.name));
        const QFileInfoList inputs = folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        EXPECT_FALSE(inputs.isEmpty()) << "each reader keeps inputs that show its bounds";
        for (const QFileInfo& input : inputs) {
            SCOPED_TRACE(input.fileName().toStdString());
            const QByteArray bytes = ReadAll(input.absoluteFilePath());
            ASSERT_EQ(bytes.size(), input.size()) << "the kept input could not be read";
            EXPECT_TRUE(target.read(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
                << "the reader accepted the input but broke its round trip";
        }
    }
}

// A folder named after no target would be read by nothing: its inputs would guard nothing.
TEST(RegressionInputsTest, EveryFolderBelongsToAFuzzTarget)
{
    QSet<QString> names;
    for (const FuzzEntries::Target& target : FuzzEntries::Targets())
        names.insert(QString::fromLatin1(target.name));
    const QStringList folders = QDir(RegressionFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders)
        EXPECT_TRUE(names.contains(folder)) << folder.toStdString() << " is no fuzz target's folder";
}

} // namespace
