#include "fuzz/FuzzEntries.h"

#include "components/ComponentFactory.h"
#include "components/Pictavel.h"
#include "components/PictavelRGBData.h"
#include "model/file/ProjectFile.h"
#include "model/file/ShortCutImpex.h"
#include "model/file/SourceProbe.h"
#include "model/file/TmlProjectReader.h"
#include "model/sources/DragBlock.h"
#include "platform/ArchiveException.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"
#include "platform/SettingsPendingValues.h"
#include "platform/SettingsTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// A copy, so that a read past the data is a read past a heap block the sanitizer watches.
QByteArray Copy(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes the bytes to <scratch>/input.<extension> and returns the path ("" when it cannot).
QString WriteInput(const uint8_t* data, size_t size, const QString& extension)
{
    // Never destroyed: the fuzzer ends the process with exit(), among Qt's own static objects.
    static QTemporaryDir* scratch = [] {
        auto* made = new QTemporaryDir;
        if (made->isValid())
            FuzzEntries::RemoveAtExit(made->path());
        return made;
    }();
    if (!scratch->isValid())
        return QString();
    const QString path = scratch->filePath(QStringLiteral("input.") + extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    if (file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return QString();
    file.close();
    return path;
}

constexpr std::array<FuzzEntries::Target, 8> kTargets = {{
    {"ProjectFileFuzzer", FuzzEntries::ProjectFile},
    {"SettingsTreeFuzzer", FuzzEntries::SettingsTree},
    {"ArchiveFuzzer", FuzzEntries::Archive},
    {"DragBlockFuzzer", FuzzEntries::DragBlock},
    {"ShortCutTableFuzzer", FuzzEntries::ShortCutTable},
    {"TmlProjectFuzzer", FuzzEntries::TmlProject},
    {"MovieProbeFuzzer", FuzzEntries::MovieProbe},
    {"PictureProbeFuzzer", FuzzEntries::PictureProbe},
}};

// Whether each key of the tree, and those below it, answers from lines kept as read as it does
// once its values are made of them.
bool KeysAnswerAsTheirValues(const CSettingsTree::Node& node)
{
    using Answers = std::vector<std::pair<QString, QByteArray>>;
    Answers visited;
    Answers found; // each ASCII name asked for in upper case
    node.ForEachValue([&](const QString& name, const CSettingsValue& value) { visited.emplace_back(name, value.RawBytes()); });
    for (const auto& [name, bytes] : visited) {
        CSettingsValue value;
        if (CSettingsPendingValues::IsAscii(name))
            found.emplace_back(name, node.CopyValue(name.toUpper(), value) ? value.RawBytes() : QByteArray("none"));
    }
    const std::size_t count = node.ValueCount();
    Answers held;
    Answers heldAscii;
    for (const auto& [name, value] : node.Values()) {
        held.emplace_back(name, value.RawBytes());
        if (CSettingsPendingValues::IsAscii(name))
            heldAscii.emplace_back(name, value.RawBytes());
    }
    if (visited != held || found != heldAscii || count != held.size())
        return false;
    return std::all_of(node.subKeys.begin(), node.subKeys.end(),
                       [](const auto& entry) { return KeysAnswerAsTheirValues(*entry.second); });
}

} // namespace

namespace FuzzEntries {

bool ProjectFile(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Copy(data, size);
    ProjectFileContents contents;
    if (!CProjectFile::Read(bytes, contents).Ok())
        return true;
    // What was accepted is a project: its own bytes must read back to the same contents.
    const QByteArray again = CProjectFile::Write(contents);
    ProjectFileContents reread;
    return CProjectFile::Read(again, reread).Ok() && reread == contents;
}

bool SettingsTree(const uint8_t* data, size_t size)
{
    CSettingsTree tree;
    if (!CSettingsTree::FromText(Copy(data, size), tree))
        return true;
    if (!KeysAnswerAsTheirValues(tree.Root()))
        return false;
    const QByteArray text = tree.ToText();
    CSettingsTree again;
    return CSettingsTree::FromText(text, again) && again.ToText() == text;
}

bool Archive(const uint8_t* data, size_t size)
{
    if (size < 1)
        return true;
    const size_t ops = std::min<size_t>(data[0] % 17, size - 1);
    const uint8_t* program = data + 1;
    const QByteArray bytes = Copy(data + 1 + ops, size - 1 - ops);
    CArchiveReader reader(bytes);
    try {
        for (size_t i = 0; i < ops; ++i) {
            const qint64 before = reader.Position();
            switch (program[i] % 10) {
            case 0: reader.ReadInt32(); break;
            case 1: reader.ReadUInt32(); break;
            case 2: reader.ReadUInt16(); break;
            case 3: reader.ReadByte(); break;
            case 4: reader.ReadDouble(); break;
            case 5: reader.ReadBool(); break;
            case 6: reader.ReadString(); break;
            case 7: reader.ReadCount(); break;
            case 8: reader.ReadBytes(program[i] / 10); break;
            case 9: reader.Skip(program[i] / 10); break;
            }
            if (reader.Position() < before || reader.Position() > reader.Size())
                return false;
        }
    } catch (const CArchiveException&) {
        // A refusal is the expected answer to damaged data; the position must still be inside.
        return reader.Position() >= 0 && reader.Position() <= reader.Size();
    }
    return true;
}

bool DragBlock(const uint8_t* data, size_t size)
{
    CDragBlock block;
    if (!CDragBlock::Parse(Copy(data, size), block))
        return true;
    // A block that parsed holds at least one path.
    return !block.m_paths.isEmpty();
}

bool ShortCutTable(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Copy(data, size);
    CShortCutImpex impex;
    try {
        CArchiveReader reader(bytes);
        impex.Deserialize(reader);
    } catch (const CArchiveException&) {
        return true;
    }
    if (impex.IsBadFormat())
        return true;
    CArchiveWriter writer;
    impex.Serialize(writer);
    CShortCutImpex again;
    try {
        CArchiveReader reader(writer.Buffer());
        again.Deserialize(reader);
    } catch (const CArchiveException&) {
        return false;
    }
    return !again.IsBadFormat() && again.Table().size() == impex.Table().size();
}

bool TmlProject(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Copy(data, size);
    CArchiveReader reader(bytes);
    std::vector<CTmlClipNode> clips;
    qint32 scale = 0;
    CTmlClipNode::LevelTable levels {};
    try {
        ReadTmlChunks(reader, QStringLiteral("/nonexistent/"), clips, scale, levels);
    } catch (const CArchiveException&) {
        // Refused as cut short.
    }
    return reader.Position() >= 0 && reader.Position() <= reader.Size();
}

bool MovieProbe(const uint8_t* data, size_t size)
{
    if (size < 1)
        return true;
    const QString path = WriteInput(data + 1, size - 1, (data[0] & 1) ? QStringLiteral("wav") : QStringLiteral("avi"));
    if (path.isEmpty())
        return true;
    quint32 kind = 0;
    double durationMs = 0.0;
    int width = 0;
    int height = 0;
    ProbeMovieFile(path, kind, durationMs, width, height);
    return true;
}

bool PictureProbe(const uint8_t* data, size_t size)
{
    static const std::array<const char*, 8> kExtensions = {"bmp", "jpg", "png", "tga", "tif", "gif", "pcx", "ppm"};
    if (size < 1)
        return true;
    const QString path = WriteInput(data + 1, size - 1, QString::fromLatin1(kExtensions[data[0] % kExtensions.size()]));
    if (path.isEmpty())
        return true;
    int width = 0;
    int height = 0;
    if (!ProbeStillImage(path, width, height))
        return true;
    // A probed picture is decoded where its pixels are needed (TGA through FFmpeg's decoder): a
    // small one is decoded here too, which must refuse or give the size the probe told.
    constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 20;
    if (std::int64_t(width) * height > kMaxDecodedPixels)
        return true;
    std::shared_ptr<IPictavel> loader;
    if (CoCreateInstance(ClassId::Pictavel, loader) != S_OK || loader->LoadFromFile(path, 0) != S_OK)
        return true;
    const auto rgb = std::dynamic_pointer_cast<IPictavelRGBData>(loader);
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (rgb)
        rgb->GetRGBData(pixels.data(), int(pixels.size()));
    return true;
}

std::span<const Target> Targets()
{
    return kTargets;
}

void RemoveAtExit(const QString& directory)
{
    // Removed without Qt, which may be gone by then; by the bytes of the names, so that a name
    // that is not text in the locale goes too.
    static std::vector<std::string>* const directories = [] {
        auto* made = new std::vector<std::string>;
        std::atexit([] {
            for (const std::string& path : *directories) {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        });
        return made;
    }();
    directories->push_back(QFile::encodeName(directory).toStdString());
}

} // namespace FuzzEntries
