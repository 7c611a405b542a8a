/*
 * Reads the bar's values from the settings section and writes them back. Loading starts from the
 * defaults and replaces a value only when it is read and passes its range check, so a damaged
 * entry costs only that value. The pane group and the tree lists go through helpers that change
 * nothing unless every part they need is read.
 */
#include "model/settings/ClipCollectionBarSettings.h"

#include "model/project/TreeNodeInfo.h"
#include "model/settings/RegistryKey.h"
#include "model/settings/SettingsSections.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Bar geometry beyond this is not on any screen.
constexpr int kMaxCoordinate = 32767;

QString Name(const char* text) { return QString::fromLatin1(text); }

// Stored numbers are unsigned, and the cast brings negatives back: a width of -1 saved as
// 0xFFFFFFFF reads as -1 again.
bool ReadNumber(const CRegistryKey& key, const char* name, qint32& value)
{
    quint32 stored = 0;
    if (!key.ReadDWORD(Name(name), stored))
        return false;
    value = qint32(stored);
    return true;
}

// A stored size replaces the default only when both sides lie from 1 to 32767; otherwise size is
// left as it was.
void ReadBarSize(const CRegistryKey& key, const char* name, QSize& size)
{
    QSize stored;
    if (key.ReadSize(Name(name), stored) && stored.width() > 0 && stored.height() > 0
        && stored.width() <= kMaxCoordinate && stored.height() <= kMaxCoordinate)
        size = stored;
}

bool IsPaneFlag(qint32 value) { return value == 0 || value == 1; }
bool IsPaneWidth(qint32 value) { return value >= -1 && value <= kMaxCoordinate; }

// All six values are read into locals and checked before any is stored, so one missing or
// out-of-range value leaves every pane setting at its default.
void ReadPanes(const CRegistryKey& key, ClipCollectionBarSettings& settings)
{
    qint32 checks[3] = {};
    qint32 widths[3] = {};
    if (!ReadNumber(key, "TreePaneCheck", checks[0]) || !ReadNumber(key, "FileViewerPaneCheck", checks[1])
        || !ReadNumber(key, "ClipColPaneCheck", checks[2]) || !ReadNumber(key, "TreePaneWidth", widths[0])
        || !ReadNumber(key, "FileViewerPaneWidth", widths[1]) || !ReadNumber(key, "ClipColPaneWidth", widths[2]))
        return;
    for (int i = 0; i < 3; ++i) {
        if (!IsPaneFlag(checks[i]) || !IsPaneWidth(widths[i]))
            return;
    }
    // The bar never lets the last pane go.
    if (checks[0] + checks[1] + checks[2] == 0)
        return;
    settings.treePaneCheck = checks[0];
    settings.fileViewerPaneCheck = checks[1];
    settings.clipColPaneCheck = checks[2];
    settings.treePaneWidth = widths[0];
    settings.fileViewerPaneWidth = widths[1];
    settings.clipColPaneWidth = widths[2];
}

// A count of zero, or either list missing, leaves both lists empty. Otherwise the shortest of the
// three decides: a count of 5 with 3 paths and 4 expansions keeps 3 of each.
void ReadTreeDirs(const CRegistryKey& key, ClipCollectionBarSettings& settings)
{
    quint32 count = 0;
    if (!key.ReadDWORD(Name("Tree Dirs Number"), count) || count == 0)
        return;
    QStringList paths;
    std::vector<quint32> expansions;
    if (!key.ReadStringArray(Name("TreeDir Paths"), paths) || !key.ReadDWordArray(Name("TreeDir Expansions"), expansions))
        return;
    const quint64 entries = std::min<quint64>({count, quint64(paths.size()), quint64(expansions.size())});
    settings.treeDirPaths = paths.mid(0, qsizetype(entries));
    settings.treeDirExpansions.assign(expansions.begin(), expansions.begin() + qsizetype(entries));
}

} // namespace

// Replaces both lists with one entry per record, in order, so index i in each list describes
// record i.
void ClipCollectionBarSettings::SetTreeDirs(const std::vector<std::unique_ptr<CTreeNodeInfo>>& treeDirs)
{
    treeDirPaths.clear();
    treeDirExpansions.clear();
    for (const auto& dir : treeDirs) {
        treeDirPaths.append(dir ? dir->m_strPath : QString());
        treeDirExpansions.push_back(dir ? quint32(dir->m_nExpanded) : 0);
    }
}

ClipCollectionBarSettings LoadClipCollectionBarSettings()
{
    ClipCollectionBarSettings settings;
    CRegistryKey key;
    if (!key.OpenSubKey(SettingsSectionPath(kClipCollectionBarSection)))
        return settings;
    quint32 dockState = 0;
    // A state above kHidden is ignored, and the docked default stays.
    if (key.ReadDWORD(Name("Dock State"), dockState) && dockState <= CDockPlateState::kHidden)
        settings.dockState = dockState;
    QPoint position;
    // Negative coordinates are accepted; only magnitudes above 32767 are refused.
    if (key.ReadPoint(Name("TopLeft Pos"), position) && std::abs(position.x()) <= kMaxCoordinate
        && std::abs(position.y()) <= kMaxCoordinate)
        settings.topLeftPos = position;
    ReadBarSize(key, "VrtSZ", settings.vrtSZ);
    ReadBarSize(key, "HrzSZ", settings.hrzSZ);
    ReadBarSize(key, "FloatSZ", settings.floatSZ);
    ReadPanes(key, settings);
    ReadTreeDirs(key, settings);
    return settings;
}

void SaveClipCollectionBarSettings(const ClipCollectionBarSettings& settings)
{
    CRegistryKey key;
    if (!key.Create(SettingsSectionPath(kClipCollectionBarSection)))
        return;
    key.WriteDWORD(Name("Dock State"), settings.dockState);
    key.WritePoint(Name("TopLeft Pos"), settings.topLeftPos.x(), settings.topLeftPos.y());
    key.WriteSize(Name("VrtSZ"), settings.vrtSZ.width(), settings.vrtSZ.height());
    key.WriteSize(Name("HrzSZ"), settings.hrzSZ.width(), settings.hrzSZ.height());
    key.WriteSize(Name("FloatSZ"), settings.floatSZ.width(), settings.floatSZ.height());
    key.WriteDWORD(Name("TreePaneCheck"), quint32(settings.treePaneCheck));
    key.WriteDWORD(Name("FileViewerPaneCheck"), quint32(settings.fileViewerPaneCheck));
    key.WriteDWORD(Name("ClipColPaneCheck"), quint32(settings.clipColPaneCheck));
    // Widths go out as unsigned, so -1 is stored as 0xFFFFFFFF, which ReadNumber turns back into
    // -1.
    key.WriteDWORD(Name("TreePaneWidth"), quint32(settings.treePaneWidth));
    key.WriteDWORD(Name("FileViewerPaneWidth"), quint32(settings.fileViewerPaneWidth));
    key.WriteDWORD(Name("ClipColPaneWidth"), quint32(settings.clipColPaneWidth));
    const qsizetype count = settings.treeDirPaths.size();
    // The count is written even when it is zero, and a zero count makes ReadTreeDirs skip the
    // lists on the next load.
    key.WriteDWORD(Name("Tree Dirs Number"), quint32(count));
    if (count == 0)
        return;
    // The two lists are read back together: write them equally long.
    std::vector<quint32> expansions = settings.treeDirExpansions;
    // Pads missing expansions with 0 or drops extra ones: 3 paths with 2 expansions writes a third
    // expansion of 0.
    expansions.resize(std::size_t(count), 0);
    key.WriteStringArray(Name("TreeDir Paths"), settings.treeDirPaths);
    key.WriteDWordArray(Name("TreeDir Expansions"), expansions);
}
