/*
 * Turns a path into a source's facts. ProbeSourceFile checks the extension and that something
 * exists at the path, then fills the file facts. It then passes the kind, duration and size fields
 * to ProbeMovieFile or ProbeStillImage. Each of those makes a media component, opens the file
 * under a wait cursor and reports a failing step through ReportHResult. IsSupportedSourceExtension
 * decides both whether a file is a source and which probe runs, and IsKindOfFile uses the same
 * choice to judge a kind already stored. Besides component errors, a message box refuses a video
 * frame size the project cannot take and a picture over the size limit.
 */
#include "model/file/SourceProbe.h"

#include "components/ComponentFactory.h"
#include "components/MediaLimits.h"
#include "components/Pictavel.h"
#include "components/QelPlayMovie.h"
#include "model/file/RegularFiles.h"
#include "model/panes/FileTexts.h"
#include "model/panes/MovieFrameSize.h"
#include "model/panes/ShellIcons.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "platform/UiServices.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stream flags of the movie player that make a source.
constexpr int kAnyUsableStream = 0x1 | 0x2 | 0x10 | 0x20 | 0x1000;

} // namespace

bool FindExtensionInList(const QString& extension, const QStringList& list)
{
    return list.contains(extension, Qt::CaseInsensitive);
}

bool IsSupportedSourceExtension(const QString& extension, const QStringList& importExtensions, bool& movie)
{
    // Checked before the import list, so "avi" or "wav" listed there still probes as a movie. An
    // empty extension matches nothing.
    if (extension.compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0) {
        movie = true;
        return true;
    }
    if (!extension.isEmpty() && FindExtensionInList(extension, importExtensions)) {
        movie = false;
        return true;
    }
    return false;
}

bool ProbeMovieFile(const QString& path, quint32& kind, double& durationMs, int& width, int& height)
{
    std::shared_ptr<IQelPlayMovie> movie;
    if (!ReportHResult(CoCreateInstance(ClassId::QelPlayMovie, movie), QStringLiteral("CoCreateInstance failed")) || !movie)
        return false;
    HRESULT opened;
    {
        // Opening reads the streams' facts, which takes a while on a large or slow file.
        CWaitCursor wait;
        // The braces end the wait cursor before any error box below can be shown.
        opened = movie->OpenFile(path);
    }
    if (!ReportHResult(opened, QStringLiteral("OpenFile failed")))
        return false;
    int streams = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    double videoSeconds = 0.0;
    double fps = 0.0;
    double audioSeconds = 0.0;
    double sampleRate = 0.0;
    if (!ReportHResult(movie->GetMovieInfo(0, &streams, &frameWidth, &frameHeight, &videoSeconds, &fps, &audioSeconds,
                                           &sampleRate),
                       QStringLiteral("GetMovieInfo failed")))
        return false;
    // Width and height are written before the stream check, so a caller sees the frame size even
    // when the movie is refused.
    width = frameWidth;
    height = frameHeight;
    if ((streams & kAnyUsableStream) == 0)
        return false;

    // Bits 0x1, 0x2 and 0x4 are rebuilt from the streams, and the other bits of kind are kept.
    // Streams 0x1000 alone give 0x4, any of 0x7 give 0x2, and any of 0x30 give 0x1.
    quint32 streamKind = kind & ~quint32(0x7);
    if (streams & 0x1000)
        streamKind |= 0x4;
    if (streams & 0x7)
        streamKind |= 0x2;
    if (streams & 0x30)
        streamKind |= 0x1;

    // A movie without a frame, or a sound without a sample, would make a clip of no length that
    // nothing shows: the facts the player gave are of no use.
    const double seconds = (streamKind & 0x3) ? videoSeconds : audioSeconds;
    // The negated test also refuses NaN. For example, streams of 0x1000 alone pick audioSeconds,
    // and a value of 0 there fails with E_BADFORMAT under the same step name.
    if (!std::isfinite(seconds) || !(seconds > 0.0)) {
        ReportHResult(E_BADFORMAT, QStringLiteral("GetMovieInfo failed"));
        return false;
    }
    // kind is written only after the duration passes, so a movie refused above leaves the caller's
    // bits unchanged. The frame size check comes after this, so that failure does leave the new
    // kind.
    kind = streamKind;
    if ((kind & 0x3) && !IsFrameSizeCompatible(frameWidth, frameHeight)) {
        UiServices().MessageBox(QStringLiteral("Can't add clip. Incorrect video frame size!"), ApplicationTitle(),
                                MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    durationMs = seconds * 1000.0;
    return true;
}

bool ProbeStillImage(const QString& path, int& width, int& height)
{
    std::shared_ptr<IPictavel> loader;
    if (!ReportHResult(CoCreateInstance(ClassId::Pictavel, loader), QStringLiteral("CoCreateInstance failed")) || !loader)
        return false;
    HRESULT loaded;
    {
        // The header is quick to read, but a format that does not tell its size there is decoded.
        CWaitCursor wait;
        loaded = loader->LoadFromFile(path, 0);
    }
    // Handled before ReportHResult, so the user sees the size limit rather than a generic
    // component error.
    if (loaded == E_TOOLARGE) {
        // The loader still tells the size the file states.
        int statedWidth = 0;
        int statedHeight = 0;
        // The return value is not checked. Sizes left at 0 make PictureTooLargeText leave out the
        // stated size.
        loader->GetImageInfo(&statedWidth, &statedHeight);
        UiServices().MessageBox(PictureTooLargeText(statedWidth, statedHeight), QStringLiteral("Error -- Load file failed"),
                                MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    if (!ReportHResult(loaded, QStringLiteral("Load file failed")))
        return false;
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (!ReportHResult(loader->GetImageInfo(&pictureWidth, &pictureHeight), QStringLiteral("Getting image info failed")))
        return false;
    width = pictureWidth;
    height = pictureHeight;
    return true;
}

QString PictureTooLargeText(int width, int height)
{
    // A zero width or height drops the bracketed size. %2 appears twice, so the limit fills both
    // sides of the maximum.
    const QString stated = width > 0 && height > 0 ? QStringLiteral(" (%1 x %2 pixels)").arg(width).arg(height) : QString();
    return QStringLiteral("The picture is too large%1. Pictures of at most %2 x %2 pixels can be added.")
        .arg(stated)
        .arg(MediaLimits::kMaxSide);
}

bool IsKindOfFile(quint32 kind, const QString& path, const QStringList& importExtensions)
{
    // A live source passes whatever its bits are. For clip.avi, kind needs the movie bit and one
    // of video, alpha or sound. For a listed picture, it needs no movie bit and the video bit.
    if (kind & CSrc::kLive)
        return true;
    bool movie = false;
    if (!IsSupportedSourceExtension(GetFileExtension(QFileInfo(path).fileName()), importExtensions, movie))
        return true;
    if (movie)
        return (kind & CSrc::kMovie) && (kind & (CSrc::kAlphaVideo | CSrc::kVideo | CSrc::kAudio));
    return !(kind & CSrc::kMovie) && (kind & CSrc::kVideo);
}

bool ProbeSourceFile(const QString& path, CSrc& source, const QStringList& importExtensions)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    bool movie = false;
    if (!IsSupportedSourceExtension(GetFileExtension(name), importExtensions, movie))
        return false;
    // Nothing there: no message. Anything else there goes to the components, which refuse what is
    // not a regular file (before opening it, so a FIFO never blocks) and say so.
    if (!PathExists(path))
        return false;

    source.m_strPath = path;
    source.m_strName = name;
    // Alpha, movie and live are cleared here and set again by the probe, so a probed source does
    // not keep old ones; the other kind bits stay.
    source.m_nKind &= ~(CSrc::kAlphaVideo | CSrc::kMovie | CSrc::kLive);
    // The file keeps a 32-bit size.
    source.m_nSize = quint32(std::min<qint64>(info.size(), std::numeric_limits<quint32>::max()));
    source.m_strModified = GetFileModifiedText(info);
    if (movie) {
        source.m_nKind |= CSrc::kMovie;
        source.m_nWidth = 0;
        source.m_nHeight = 0;
        if (!ProbeMovieFile(path, source.m_nKind, source.m_dDuration, source.m_nWidth, source.m_nHeight))
            return false;
    } else {
        source.m_nKind |= CSrc::kVideo;
        source.m_dDuration = 0.0;
        if (!ProbeStillImage(path, source.m_nWidth, source.m_nHeight))
            return false;
    }
    // The icon is looked up only once a probe has succeeded.
    source.m_nIcon = GetShellIconIndex(path, kShellIconSmall);
    return true;
}
