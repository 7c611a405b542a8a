/*
 * Turns a file path into a probed source and brings it into the document. CreateSourceFromFile
 * probes the file, AddSourceToPlayMap asks the main frame for a player, and RegisterNewSource
 * appends the source to the document's sources, feeds the frame-image cache and refills the clip
 * list. AddSourceFile and ChooseAndAddSourceFile guard that chain against empty, duplicate and
 * missing paths; the second runs an open-file dialog first. AddImportedClip takes another road:
 * its sources go to an IImportedClipStaging rather than the document, and the clips it builds are
 * handed to that staging by foreign track.
 */
#include "model/sources/SourceAdding.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/RegularFiles.h"
#include "model/file/SourceProbe.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/MovieFrameSize.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/sources/ImportedClipStaging.h"
#include "platform/UiServices.h"


#include <algorithm>
#include <cmath>

namespace {

// Floor for an imported audio level. Any level below it becomes this value, and so does a negative
// one or NaN, because NaN fails the >= test.
constexpr double kMinImportedLevel = 0.01;

// True when either video flag is set in the source's kind mask; sound-only kinds give false.
bool HasVideoStream(const CSrc& source)
{
    return (source.m_nKind & (CSrc::kAlphaVideo | CSrc::kVideo)) != 0;
}

} // namespace

std::unique_ptr<CSrc> CreateSourceFromFile(const QString& path, const QStringList& importExtensions)
{
    // An empty path stops before any source object is built. A failed probe destroys the
    // half-filled source on return, so the caller sees nullptr either way.
    if (path.isEmpty())
        return nullptr;
    auto source = std::make_unique<CSrc>();
    if (!ProbeSourceFile(path, *source, importExtensions))
        return nullptr;
    return source;
}

bool AddSourceToPlayMap(std::unique_ptr<CSrc>& source)
{
    if (!source)
        return false;
    // A live source returns true with the pointer untouched, so it is registered without any
    // play-map entry.
    if (source->IsLive())
        return true;
    // With no frame registered the source passes unchanged; only an explicit refusal by the frame
    // empties the pointer.
    IFrameServices* frame = CViewRegistry::Instance().frame;
    if (frame && !frame->AddSourceToPlayMap(*source)) {
        source.reset();
        return false;
    }
    return true;
}

CSrc* RegisterNewSource(CStrovanderDoc& doc, std::unique_ptr<CSrc> source)
{
    // The null check must come first because AddSourceToPlayMap may reset source. After a refusal
    // nothing has been pushed, so the document's sources are unchanged.
    if (!source || !AddSourceToPlayMap(source))
        return nullptr;
    doc.m_sources.push_back(std::move(source));
    // Read from the owning vector because source itself is empty after the move. The pointer stays
    // valid while the document keeps this unique_ptr.
    CSrc* added = doc.m_sources.back().get();
    if (HasVideoStream(*added)) {
        if (IFrameServices* frame = CViewRegistry::Instance().frame)
            frame->AddFrameImageSource(*added);
    }
    RefreshClipList();
    return added;
}

CSrc* AddSourceFile(CStrovanderDoc& doc, const QString& path)
{
    // FindSource rejects a path already in the collection, so one file is never probed twice.
    // PathExists keeps the probe from being asked about a path where nothing is.
    if (path.isEmpty() || doc.FindSource(path) || !PathExists(path))
        return nullptr;
    return RegisterNewSource(doc, CreateSourceFromFile(path, doc.m_importExtensions));
}

CSrc* ChooseAndAddSourceFile(CStrovanderDoc& doc)
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Open Clip");
    request.filter = doc.GetOpenFileDialogFilter();
    request.filterIndex = doc.m_nLoadSourceFilterIndex;
    // The dialog may write the chosen filter index back into request. Only the first chosen file
    // is used.
    const QStringList chosen = UiServices().GetOpenFileNames(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return nullptr;
    // The remembered index changes only when it lies within 1 to GetOpenFilterCount(), so an index
    // of 0 or one past the last filter never sticks.
    if (request.filterIndex >= 1 && request.filterIndex <= doc.GetOpenFilterCount())
        doc.m_nLoadSourceFilterIndex = request.filterIndex;
    const QString& path = chosen.first();
    // Checked here as well as in AddSourceFile so that the user gets a message for a duplicate;
    // AddSourceFile alone would return nullptr without a word.
    if (doc.FindSource(path)) {
        UiServices().MessageBox(QStringLiteral("File %1 \nwas already opened in Clip Collection").arg(path),
                                QStringLiteral("Open Clip"), MsgIcon::Exclamation, MsgButtons::Ok);
        return nullptr;
    }
    return AddSourceFile(doc, path);
}

bool IsSourceFrameSizeCompatible(const CSrc& source)
{
    // Only a movie with a video stream is measured. A still picture or an audio-only movie passes
    // whatever its width and height.
    if (!source.IsMovie() || !HasVideoStream(source))
        return true;
    return IsFrameSizeCompatible(source.m_nWidth, source.m_nHeight);
}

void ShowFrameSizeRefusal(const QString& caption)
{
    UiServices().MessageBox(QStringLiteral("Can't add clip. Incorrect video frame size!"),
                            caption.isEmpty() ? ApplicationTitle() : caption, MsgIcon::Exclamation, MsgButtons::Ok);
}

bool AddImportedClip(const QString& path, const QString& title, int audioTrack, int videoTrack, double start,
                     double duration, double inPoint, double fadeIn, double fadeOut, double level,
                     const QStringList& importExtensions, IImportedClipStaging& staging)
{
    // A path seen earlier in the same import reuses its staged source, so a file named by many
    // clips is probed once.
    CSrc* source = staging.FindImportedSource(path);
    if (!source) {
        // IsRegularFile keeps directories and other non-regular paths away from the probe; they
        // get the not-found message instead.
        if (!IsRegularFile(path)) {
            UiServices().MessageBox(QStringLiteral("Can't find file: '") + path + QStringLiteral("'"),
                                    ApplicationTitle(), MsgIcon::None, MsgButtons::Ok);
            return false;
        }
        std::unique_ptr<CSrc> made = CreateSourceFromFile(path, importExtensions);
        if (!made)
            return false;
        // Ownership passes to the staging. The raw pointer it returns is what every clip of this
        // file will point to.
        source = staging.AddImportedSource(std::move(made));
        if (!source)
            return false;
    }

    // The checks below look at the snapped values, not the raw ones, so a duration that is short
    // enough can round to nothing and give no clip.
    const double roundedStart = RoundToFrame(start);
    const double roundedDuration = RoundToFrame(duration);
    const double roundedInPoint = RoundToFrame(inPoint);
    // A damaged record gives no clip that the time line could not hold, nor one of no length.
    if (!std::isfinite(roundedStart) || !std::isfinite(roundedDuration) || !std::isfinite(roundedInPoint)
        || !(roundedDuration > 0.0))
        return true;

    // Both clips share the source, title and rounded times, and each starts unselected. They
    // differ only in flags, plus fades and level for audio.
    auto makeClip = [&](quint32 flags) {
        auto clip = std::make_unique<CFilm>(source);
        clip->m_nFlags = flags;
        clip->m_strName = title;
        clip->m_dStart = roundedStart;
        clip->m_dDuration = roundedDuration;
        clip->m_dInPoint = roundedInPoint;
        clip->m_bSelected = false;
        return clip;
    };
    std::unique_ptr<CFilm> audio;
    std::unique_ptr<CFilm> video;
    if (audioTrack >= 0) {
        audio = makeClip(CSrc::kMovie | CSrc::kAudio);
        // A negative, zero or non-finite fade becomes 0; no upper bound is applied here.
        audio->m_dFadeIn = std::isfinite(fadeIn) && fadeIn > 0.0 ? fadeIn : 0.0;
        audio->m_dFadeOut = std::isfinite(fadeOut) && fadeOut > 0.0 ? fadeOut : 0.0;
        // At least 0.01, as a level of 0 would silence the clip for good; at most unity, where the
        // lane's level line, a level drag and the property dialog's volume all end: a louder one
        // would show as unity and be cut to it without a word by the dialog's OK.
        audio->m_dLevel = level >= kMinImportedLevel ? std::min(level, 1.0) : kMinImportedLevel;
    }
    if (videoTrack >= 0)
        video = makeClip(CSrc::kMovie | CSrc::kVideo);
    // The link is made while both clips are still held here, so the staging receives clips that
    // are already tied to each other.
    if (audio && video)
        audio->LinkWith(video.get());
    // True is returned whether or not the staging keeps the clips. The result reports only whether
    // the file gave a source.
    if (audio)
        staging.StageAudioClip(audioTrack, std::move(audio));
    if (video)
        staging.StageVideoClip(videoTrack, std::move(video));
    return true;
}
